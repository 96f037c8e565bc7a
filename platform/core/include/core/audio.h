// Sound effects and music on SDL2_mixer. Without an audio device, or with a missing file,
// everything is silent: loads return null, plays do nothing; nothing fails. A file that is
// there but cannot be decoded is also silence, and is named on standard error.
#pragma once

#include <filesystem>

namespace core {

struct Sound;  // a loaded effect
struct Music;  // a loaded music track

class Audio {
 public:
  static bool init();      // opens the device once; false means silence from now on
  static void shutdown();
  static bool available();

  static Sound* loadSound(const std::filesystem::path& path);  // WAV/OGG/MP3 effect
  static void freeSound(Sound* s);
  // volume 0..1, pan -1 (left) .. 1 (right); loops: extra repeats (-1 forever).
  // Returns the channel, or -1.
  static int playSound(Sound* s, float volume = 1, float pan = 0, int loops = 0);
  static void stopChannel(int channel);
  static bool channelPlaying(int channel);
  static void setChannelVolume(int channel, float volume);

  static Music* loadMusic(const std::filesystem::path& path);
  static void freeMusic(Music* m);
  static bool playMusic(Music* m, int loops = -1);  // -1 repeats forever
  static void stopMusic();
  static bool musicPlaying();
  static void setMusicVolume(float volume);  // 0..1
};

}  // namespace core
