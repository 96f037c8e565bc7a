// Declarations of every engine entry point as a plain C function, from the shared list, so each
// definition in this library is checked against the signature the binding expects. Only the
// entries (and extensions) defined here are exported from libomega.so; the rest stay undefined (and unexported).
#pragma once

#include "OMEGA_api.h"

#define OMEGA_EXPORT __attribute__((visibility("default")))

#define OMEGA_DECLARE_FUNCTION(result, name, params) extern "C" OMEGA_EXPORT result name params;
OMEGA_ENTRY_POINTS(OMEGA_DECLARE_FUNCTION)
OMEGA_EXTENSIONS(OMEGA_DECLARE_FUNCTION)
#undef OMEGA_DECLARE_FUNCTION
