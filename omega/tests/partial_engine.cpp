// A library named like the engine that is not all of it: it exports only a few of the entries
// the games call, as a damaged copy or another program's library of the same name might. The
// binding must refuse it rather than leave the games to call empty pointers.
#include <cstdint>

#define PARTIAL_EXPORT extern "C" __attribute__((visibility("default")))

PARTIAL_EXPORT void OE_Init(int32_t, int32_t) {}
PARTIAL_EXPORT void OE_Quit() {}
PARTIAL_EXPORT void OE_SetWndName(const char*) {}
