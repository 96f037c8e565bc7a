// Sounds: the eight sound effects and the music loop under "Media\", through the engine.
#pragma once

enum class Sound { Bounce, Checkpoint, Completion, Click, Destruction, NoFuel, Pause, Engine, Count };

struct SoundsState {
  int Handles[static_cast<int>(Sound::Count)] = {};
  bool Started = false;
};
extern SoundsState sounds;

void SoundsReset();
void SoundsStart();
void PlaySound(Sound s);
void SoundsStop();
