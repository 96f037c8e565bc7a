/*
 * Passes music requests to the engine's Media_Play only when KIMBREL_MUSIC is 1, and otherwise
 * drops them.
 */
#include "Music.h"

#include "OMEGA.h"

#ifndef KIMBREL_MUSIC
#error "KIMBREL_MUSIC must be 0 or 1"
#endif

void PlayMusic(const char* file, bool repeat) {
#if KIMBREL_MUSIC
  Media_Play(file, repeat);
#else
  (void)file;
  (void)repeat;
#endif
}

bool MusicBuild() { return KIMBREL_MUSIC != 0; }
