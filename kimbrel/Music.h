// Music goes through here: the full build plays the tracks, the build without music makes no
// call to the engine's media player at all (the choice is made when the program is linked).
#pragma once

// Plays "music\<name>" through the engine; `repeat` loops it. Does nothing in the build without
// music.
void PlayMusic(const char* file, bool repeat);

// True in the full build.
bool MusicBuild();
