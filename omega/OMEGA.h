// The unit OMEGA: binds the OMEGA engine library at run time. One pointer per entry point
// (201, in binding order, see OMEGA_api.h for the signatures and conventions), the load routine,
// the floating-point set-up (done once at program start, before main) and, in Kimbrel's build of
// the unit (target omega_binding_kimbrel), the volume conversion.
//
// Use:
//   if (!LoadOMEGA("omega.dll")) return 1;   // the user has seen "Error while loading OMEGA Engine"
//   OE_SetScreenOptions(640, 480, 32, 0, true, 1);
//   ...
//   OE_Init(16, 0);
//
// Every pointer is empty until LoadOMEGA has run; an entry (or extension, OMEGA_EXTENSIONS)
// the library does not export stays empty (calling it would crash; check with `if (OE_Xxx)` where that matters). A library that
// lacks an entry the games call is refused as one that cannot be loaded.
#pragma once

#include "OMEGA_api.h"

#define OMEGA_DECLARE_POINTER(result, name, params) extern result(*name) params;
OMEGA_ENTRY_POINTS(OMEGA_DECLARE_POINTER)
OMEGA_EXTENSIONS(OMEGA_DECLARE_POINTER)
#undef OMEGA_DECLARE_POINTER

// Loads the engine library and binds all 201 names in order. A Windows name "X.dll" is looked
// for as "libx.so" (lower case) in the program's folder first, then as given. On failure (no
// such library, or one that lacks an entry Vatrel or Kimbrel calls, which are then named on
// standard error) shows the message box "Error while loading OMEGA Engine" (caption "Error",
// error icon; the text also goes to standard error), binds nothing and returns false: the
// program should then end at once with a non-zero exit code, without calling the engine.
bool LoadOMEGA(const char* libraryName);

// Closes the library and empties every pointer (tests; the games never unload).
void UnloadOMEGA();

// True once LoadOMEGA has succeeded.
bool OMEGA_Loaded();

// The name of entry i (0-based, binding order) and the address of its pointer, for checks.
const char* OMEGA_EntryName(int index);
void* OMEGA_EntryValue(int index);

#ifdef OMEGA_VOLUME_CONVERSION
// Kimbrel's volume conversion: a percentage 0..100 to the engine's volume in hundredths of a
// decibel, (100 - percent) * -50: 100 gives 0, 90 gives -500, 0 gives -5000.
int32_t OMEGA_Volume(uint8_t percent);
#endif
