// The process's end as the host sees it (see core/ending.h).
#include "core/ending.h"

#include <atomic>
#include <cstdlib>

namespace core {

namespace {
std::atomic<bool> ending{false};
void markEnding() { ending = true; }
}  // namespace

void watchProcessEnd() {
  // Registered after the static objects that hold hosts were made, so it runs before their
  // destructors do.
  static const bool registered = std::atexit(markEnding) == 0;
  (void)registered;
}

bool processEnding() { return ending; }

}  // namespace core
