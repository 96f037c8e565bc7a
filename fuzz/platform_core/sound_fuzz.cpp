// Sound files are data a player can replace: any bytes are loaded as an effect (decoded whole)
// and opened as music through the audio layer, on SDL's dummy device, as each of the formats a
// name can give (the memory file has no name of its own).
#include <cstdint>
#include <cstdlib>

#include "../memory_file.h"
#include "core/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    return core::Audio::init();
  }();
  if (!ready) std::abort();  // the dummy device always opens; without it nothing is tested
  MemoryFile file(data, size);
  if (file.path().empty()) return 0;
  for (core::SoundFormat format :
       {core::SoundFormat::Wav, core::SoundFormat::Mp3, core::SoundFormat::Ogg}) {
    if (core::Sound* s = core::Audio::loadSound(file.path(), format)) {
      core::Audio::stopChannel(core::Audio::playSound(s, 0.5f, -0.5f));
      core::Audio::freeSound(s);
    }
    core::Audio::freeMusic(core::Audio::loadMusic(file.path(), format));
  }
  return 0;
}
