// Sounds: loads the effects and starts the music at start-up, frees them at shutdown.
#include "Sounds.h"

#include "OMEGA.h"

SoundsState sounds;

void SoundsReset() { sounds = SoundsState{}; }

void SoundsStart() {
  struct Entry {
    Sound sound;
    const char* file;
    int buffers;
  };
  static const Entry kEntries[] = {
      {Sound::Bounce, "Media\\Bounce.wav", 2},     {Sound::Checkpoint, "Media\\Checkpoint.wav", 1},
      {Sound::Completion, "Media\\Complete.wav", 1}, {Sound::Click, "Media\\Click.wav", 2},
      {Sound::Destruction, "Media\\Destroy.wav", 1}, {Sound::NoFuel, "Media\\NoFuel.wav", 1},
      {Sound::Pause, "Media\\Pause.wav", 2},       {Sound::Engine, "Media\\Engine.wav", 1},
  };
  Snd_Init();
  for (const auto& e : kEntries) sounds.Handles[static_cast<int>(e.sound)] = Snd_LoadFromFile(e.file, e.buffers);
  Media_Play("Media\\Music.mp3", 1);
  sounds.Started = true;
}

void PlaySound(Sound s) {
  // Before start-up has loaded them (and in tests) there is nothing to play.
  if (!sounds.Started) return;
  Snd_Play(sounds.Handles[static_cast<int>(s)], 0, 0, 0, 0);
}

void SoundsStop() {
  if (!sounds.Started) return;
  Media_Stop();
  Snd_StopAll();
  Snd_FreeAll();
  sounds.Started = false;
}
