// Effects and music on SDL2_mixer; silence whenever the device or a file is missing.
#include "core/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace core {

struct Sound {
  Mix_Chunk* chunk;
};
struct Music {
  Mix_Music* music;
  SDL_RWops* src;  // ours to close after the music: SDL_mixer leaks a stream it was handed on some refusals
};

namespace {
bool g_tried = false;
bool g_ok = false;
// SDL_mixer's WAV music reader takes a format chunk's numbers as they stand (a sample rate near
// 2^32 ends in a division by zero): a RIFF WAVE file must declare 1 to 8 channels, a rate of
// 1 to 384000 Hz and a non-zero block size. Other files go to SDL_mixer as they are.
// What is wrong with a RIFF WAVE file that SDL would mishandle (an impossible format chunk,
// which crashes SDL_mixer's music reader, or a data chunk longer than the file, which SDL
// allocates whole before it reads), or nullptr; anything else is left to SDL_mixer to judge.
const char* waveFault(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;  // SDL_mixer says what is wrong
  uint8_t head[4096];
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return nullptr;
  std::error_code ec;
  const uint64_t fileSize = std::filesystem::file_size(path, ec);
  if (ec) return nullptr;
  auto le = [&](size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | head[at + static_cast<size_t>(i)];
    return v;
  };
  for (size_t at = 12; at + 8 <= n;) {
    const uint32_t len = le(at + 4, 4);
    if (std::memcmp(head + at, "fmt ", 4) == 0) {
      if (len < 16 || at + 24 > n) return "damaged WAV format chunk";
      const uint32_t channels = le(at + 10, 2), rate = le(at + 12, 4), block = le(at + 20, 2);
      if (!(channels >= 1 && channels <= 8 && rate >= 1 && rate <= 384000 && block > 0))
        return "damaged WAV format chunk";
    } else if (std::memcmp(head + at, "data", 4) == 0) {
      return len > fileSize - (at + 8) ? "WAV data chunk longer than the file" : nullptr;
    }
    if (len > n) break;  // the next chunk lies beyond what was read: let SDL_mixer decide
    at += 8 + len + (len & 1);
  }
  return nullptr;
}

// A missing file is silence by design; one that is there but cannot be decoded is said once
// per load, on standard error.
void reportDamaged(const char* what, const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec))
    std::fprintf(stderr, "audio: cannot read %s %s: %s\n", what, path.c_str(), Mix_GetError());
}
int toMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

bool Audio::init() {
  if (g_tried) return g_ok;
  g_tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return g_ok = false;
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return g_ok = false;
  }
  Mix_AllocateChannels(32);
  return g_ok = true;
}

void Audio::shutdown() {
  if (g_ok) {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  g_ok = false;
  g_tried = false;
}

bool Audio::available() { return g_ok; }

Sound* Audio::loadSound(const std::filesystem::path& path) {
  if (!g_ok) return nullptr;
  if (const char* fault = waveFault(path)) {
    std::fprintf(stderr, "audio: cannot read sound %s: %s\n", path.c_str(), fault);
    return nullptr;
  }
  // An effect is decoded whole, so the stream is closed at once, by us: SDL_mixer leaks one it
  // was handed on some refusals.
  SDL_RWops* src = SDL_RWFromFile(path.c_str(), "rb");
  Mix_Chunk* c = src ? Mix_LoadWAV_RW(src, SDL_FALSE) : nullptr;
  if (src) SDL_RWclose(src);
  if (!c) reportDamaged("sound", path);
  return c ? new Sound{c} : nullptr;
}

void Audio::freeSound(Sound* s) {
  if (!s) return;
  if (g_ok) {
    // A chunk must not be freed while a channel still plays it.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
      if (Mix_GetChunk(ch) == s->chunk && Mix_Playing(ch)) Mix_HaltChannel(ch);
    Mix_FreeChunk(s->chunk);
  }
  delete s;
}

int Audio::playSound(Sound* s, float volume, float pan, int loops) {
  if (!g_ok || !s) return -1;
  int ch = Mix_PlayChannel(-1, s->chunk, loops);
  if (ch < 0) return -1;
  Mix_Volume(ch, toMixVolume(volume));
  float p = std::clamp(pan, -1.0f, 1.0f);
  Uint8 left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
  Uint8 right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
  Mix_SetPanning(ch, left, right);
  return ch;
}

void Audio::stopChannel(int channel) {
  if (g_ok && channel >= 0) Mix_HaltChannel(channel);
}

bool Audio::channelPlaying(int channel) { return g_ok && channel >= 0 && Mix_Playing(channel); }

void Audio::setChannelVolume(int channel, float volume) {
  if (g_ok && channel >= 0) Mix_Volume(channel, toMixVolume(volume));
}

Music* Audio::loadMusic(const std::filesystem::path& path) {
  if (!g_ok) return nullptr;
  if (const char* fault = waveFault(path)) {
    std::fprintf(stderr, "audio: cannot read music %s: %s\n", path.c_str(), fault);
    return nullptr;
  }
  SDL_RWops* src = SDL_RWFromFile(path.c_str(), "rb");
  if (!src) {
    reportDamaged("music", path);
    return nullptr;
  }
  Mix_Music* m = Mix_LoadMUS_RW(src, SDL_FALSE);
  if (!m) {
    reportDamaged("music", path);
    SDL_RWclose(src);
    return nullptr;
  }
  return new Music{m, src};
}

void Audio::freeMusic(Music* m) {
  if (!m) return;
  if (g_ok) Mix_FreeMusic(m->music);  // halts it first when it is playing
  SDL_RWclose(m->src);
  delete m;
}

bool Audio::playMusic(Music* m, int loops) {
  if (!g_ok || !m) return false;
  return Mix_PlayMusic(m->music, loops) == 0;
}

void Audio::stopMusic() {
  if (g_ok) Mix_HaltMusic();
}

bool Audio::musicPlaying() { return g_ok && Mix_PlayingMusic(); }

void Audio::setMusicVolume(float volume) {
  if (g_ok) Mix_VolumeMusic(toMixVolume(volume));
}

}  // namespace core
