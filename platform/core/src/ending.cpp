// The process's end as the host sees it (see core/ending.h).
#include "core/ending.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <sys/time.h>
#endif

namespace core {

namespace {
std::atomic<bool> ending{false};
void markEnding() { ending = true; }

#ifndef __EMSCRIPTEN__
constexpr long kGraceMs = 1500;  // how long a quit may take after a signal
volatile std::sig_atomic_t signalled = 0;

void onSignal(int sig) {
  if (signalled) {
    // A second signal: the default action, now.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  signalled = sig;
  // SIGALRM's default action ends the process if the quit has not by then.
  itimerval limit{};
  limit.it_value.tv_sec = kGraceMs / 1000;
  limit.it_value.tv_usec = (kGraceMs % 1000) * 1000;
  setitimer(ITIMER_REAL, &limit, nullptr);
}

void take(int sig) {
  struct sigaction now {};
  if (sigaction(sig, nullptr, &now) != 0) return;
  // Ignored (a background job's SIGINT) stays ignored; another program's handler stays too.
  if (now.sa_handler == SIG_IGN || (now.sa_flags & SA_SIGINFO)) return;
  struct sigaction mine {};
  mine.sa_handler = onSignal;
  sigemptyset(&mine.sa_mask);
  mine.sa_flags = SA_RESTART;
  sigaction(sig, &mine, nullptr);
}
#endif
}  // namespace

void watchProcessEnd() {
  // Registered after the static objects that hold hosts were made, so it runs before their
  // destructors do.
  static const bool registered = std::atexit(markEnding) == 0;
  (void)registered;
}

bool processEnding() { return ending; }

void endOnSignals() {
#ifndef __EMSCRIPTEN__
  take(SIGTERM);
  take(SIGINT);
#endif
}

bool quitSignalled() {
#ifndef __EMSCRIPTEN__
  return signalled != 0;
#else
  return false;
#endif
}

}  // namespace core
