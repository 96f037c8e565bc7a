// Sound effects and music on SDL2_mixer. Without an audio device, or with a missing file,
// everything is silent: loads return null, plays do nothing; nothing fails. A file is read only
// as the format its name gives (.wav, .mp3, .ogg) and only when its header is of that format,
// so SDL_mixer never guesses another decoder from the bytes (a MIDI header in a .mp3 file once
// hung the game in the synthesizer). A missing file, or one that is refused or cannot be
// decoded, is silence and is named on standard error with the reason.
#pragma once

#include <filesystem>
#include <optional>

namespace core {

enum class SoundFormat { Wav, Mp3, Ogg };

// The format a file's name gives by its extension (any case), or nullopt for any other name.
std::optional<SoundFormat> soundFormatOfName(const std::filesystem::path& path);

struct Sound;  // a loaded effect
struct Music;  // a loaded music track

class Audio {
 public:
  static bool init();      // opens the device once; false means silence from now on
  static void shutdown();
  static bool available();

  // An effect, decoded whole, in the format of its name (WAV, MP3 or OGG).
  static Sound* loadSound(const std::filesystem::path& path);
  static Sound* loadSound(const std::filesystem::path& path, SoundFormat format);
  static void freeSound(Sound* s);
  // volume 0..1, pan -1 (left) .. 1 (right); loops: extra repeats (-1 forever).
  // Returns the channel, or -1.
  static int playSound(Sound* s, float volume = 1, float pan = 0, int loops = 0);
  static void stopChannel(int channel);
  static bool channelPlaying(int channel);
  static void setChannelVolume(int channel, float volume);

  // Music, streamed from the file, in the format of its name (WAV, MP3 or OGG).
  static Music* loadMusic(const std::filesystem::path& path);
  static Music* loadMusic(const std::filesystem::path& path, SoundFormat format);
  static void freeMusic(Music* m);
  static bool playMusic(Music* m, int loops = -1);  // -1 repeats forever
  static void stopMusic();
  static bool musicPlaying();
  static void setMusicVolume(float volume);  // 0..1
  // The player's music volume (0..1), on top of what the game sets with setMusicVolume.
  static void setMusicScale(float scale);
};

}  // namespace core
