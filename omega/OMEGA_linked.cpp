// The linked engine's entry table. Compiled with omega_linked_names.h forced in, so each name
// below is the engine's renamed function; each is declared weak, so an entry the engine does not
// define links as null, as dlsym finds nothing for it in the library.
#include "OMEGA_linked.h"

#include "OMEGA_api.h"

#define OMEGA_WEAK_FUNCTION(result, name, params) extern "C" __attribute__((weak)) result name params;
OMEGA_ENTRY_POINTS(OMEGA_WEAK_FUNCTION)
OMEGA_EXTENSIONS(OMEGA_WEAK_FUNCTION)
#undef OMEGA_WEAK_FUNCTION

#include <cstring>

namespace {

#define OMEGA_LINKED_ROW(result, name, params) reinterpret_cast<void*>(&name),
void* const kLinked[] = {OMEGA_ENTRY_POINTS(OMEGA_LINKED_ROW)};
#undef OMEGA_LINKED_ROW
constexpr int kLinkedCount = static_cast<int>(sizeof(kLinked) / sizeof(kLinked[0]));
static_assert(kLinkedCount == OMEGA_ENTRY_COUNT, "the engine has 201 entry points");

struct Extension {
  const char* name;
  void* function;
};
// #name is the name as the list spells it; &name, the engine's renamed function.
#define OMEGA_LINKED_EXTENSION(result, name, params) {#name, reinterpret_cast<void*>(&name)},
const Extension kExtensions[] = {OMEGA_EXTENSIONS(OMEGA_LINKED_EXTENSION)};
#undef OMEGA_LINKED_EXTENSION

int gEngine = 0;

}  // namespace

void* OMEGA_LinkedEntry(int index) {
  return index >= 0 && index < kLinkedCount ? kLinked[index] : nullptr;
}

void* OMEGA_LinkedEngine() { return &gEngine; }

void* OMEGA_LinkedExtension(const char* name) {
  for (const Extension& e : kExtensions)
    if (name && std::strcmp(e.name, name) == 0) return e.function;
  return nullptr;
}
