// Effects and music on SDL2_mixer, each file read only as the format its name gives; silence
// whenever the device or a file is missing or refused (the file is then named on standard error).
#include "core/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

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

const char* formatName(SoundFormat f) {
  switch (f) {
    case SoundFormat::Wav:
      return "WAV";
    case SoundFormat::Mp3:
      return "MP3";
    case SoundFormat::Ogg:
      return "Ogg";
  }
  return "?";
}

uint32_t le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// An MPEG audio layer III frame header (what an .mp3 file holds after its tags).
bool mp3Frame(const uint8_t* p) {
  const int version = (p[1] >> 3) & 3, layer = (p[1] >> 1) & 3;
  const int bitrate = p[2] >> 4, rate = (p[2] >> 2) & 3;
  return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && version != 1 && layer == 1 && bitrate != 15 &&
         rate != 3;
}

// What the bytes look like when they are not the format asked for, for the message.
std::string lookOf(const uint8_t* d, size_t n) {
  if (n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WAVE", 4) == 0)
    return "it holds a WAV file";
  if (n >= 4 && std::memcmp(d, "MThd", 4) == 0) return "it holds a MIDI file";
  if (n >= 4 && std::memcmp(d, "OggS", 4) == 0) return "it holds an Ogg file";
  if (n >= 4 && std::memcmp(d, "fLaC", 4) == 0) return "it holds a FLAC file";
  if ((n >= 3 && std::memcmp(d, "ID3", 3) == 0) || (n >= 4 && mp3Frame(d)))
    return "it holds an MP3 file";
  std::string text = "it begins";
  for (size_t i = 0; i < n && i < 8; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", d[i]);
    text += hex;
  }
  return text;
}

// SDL_mixer's WAV readers take a format chunk's numbers as they stand (a sample rate near 2^32
// ends in a division by zero), and SDL allocates a data chunk's declared length whole before it
// reads: a format chunk must declare 1 to 8 channels, a rate of 1 to 384000 Hz and a non-zero
// block size, and the data chunk must lie within the file.
const char* waveFault(const uint8_t* head, size_t n, uint64_t fileSize) {
  for (size_t at = 12; at + 8 <= n;) {
    const uint32_t len = le(head + at + 4, 4);
    if (std::memcmp(head + at, "fmt ", 4) == 0) {
      if (len < 16 || at + 24 > n) return "damaged WAV format chunk";
      const uint32_t channels = le(head + at + 10, 2), rate = le(head + at + 12, 4),
                     block = le(head + at + 20, 2);
      if (!(channels >= 1 && channels <= 8 && rate >= 1 && rate <= 384000 && block > 0))
        return "damaged WAV format chunk";
    } else if (std::memcmp(head + at, "data", 4) == 0) {
      return len > fileSize - (at + 8) ? "WAV data chunk longer than the file" : nullptr;
    }
    if (len > n) break;  // the next chunk lies beyond what was read: let SDL decide
    at += 8 + len + (len & 1);
  }
  return nullptr;
}

// Why the file at `path` is not to be handed to SDL_mixer as `format`, or an empty string: it
// is missing or unreadable, or its header is not of that format (SDL_mixer would otherwise pick
// a decoder by the bytes, whatever the name says).
std::string fileFault(const std::filesystem::path& path, SoundFormat format) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    const int e = errno;
    return e == ENOENT || e == ENOTDIR
               ? "the file is missing"
               : std::string("the file cannot be opened (") + std::strerror(e) + ")";
  }
  uint8_t head[4096];
  const size_t n = std::fread(head, 1, sizeof head, f);
  const bool readFailed = std::ferror(f) != 0;
  const int readErr = errno;
  struct stat st {};
  const uint64_t fileSize = ::fstat(::fileno(f), &st) == 0 ? static_cast<uint64_t>(st.st_size) : n;
  std::string why;
  if (readFailed) {
    why = std::string("the file cannot be read (") + std::strerror(readErr) + ")";
  } else if (n == 0) {
    why = "the file is empty";
  } else {
    const uint8_t* d = head;
    const std::string notIt = std::string(format == SoundFormat::Wav ? "not a " : "not an ") +
                              formatName(format) + " file (";
    switch (format) {
      case SoundFormat::Wav:
        if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
          why = notIt + lookOf(d, n) + ")";
        else if (const char* fault = waveFault(d, n, fileSize))
          why = fault;
        break;
      case SoundFormat::Ogg:
        if (n < 5 || std::memcmp(d, "OggS", 4) != 0 || d[4] != 0) why = notIt + lookOf(d, n) + ")";
        break;
      case SoundFormat::Mp3: {
        // An ID3v2 tag (its size in 7-bit bytes, a footer when flag 0x10 is set) may come
        // first, then zero padding; then the first frame.
        uint64_t at = 0;
        if (n >= 10 && std::memcmp(d, "ID3", 3) == 0 && d[3] != 0xFF && d[4] != 0xFF &&
            (d[6] | d[7] | d[8] | d[9]) < 0x80) {
          at = 10 + (uint64_t{d[6]} << 21 | uint64_t{d[7]} << 14 | uint64_t{d[8]} << 7 | d[9]) +
               ((d[5] & 0x10) ? 10 : 0);
        }
        uint8_t frame[4] = {};
        bool found = false;
        if (at + 4 <= n) {
          size_t i = static_cast<size_t>(at);
          while (i + 4 <= n && at > 0 && d[i] == 0) ++i;
          if (i + 4 <= n) {
            std::memcpy(frame, d + i, 4);
            found = mp3Frame(frame);
          }
        } else if (at > 0 && at + 4 <= fileSize &&
                   std::fseek(f, static_cast<long>(at), SEEK_SET) == 0) {
          found = std::fread(frame, 1, 4, f) == 4 && mp3Frame(frame);
        }
        if (!found)
          why = at > 0 ? "damaged MP3 file (no MPEG audio frame after its ID3 tag)"
                       : notIt + lookOf(d, n) + ")";
        break;
      }
    }
  }
  std::fclose(f);
  return why;
}

void report(const char* what, const std::filesystem::path& path, const std::string& why) {
  std::fprintf(stderr, "audio: cannot read %s %s: %s; it stays silent\n", what, path.c_str(),
               why.c_str());
}

int toMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

namespace {
float g_musicGame = 1;   // the game's own music volume
float g_musicScale = 1;  // the player's, on top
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
  Mix_VolumeMusic(toMixVolume(g_musicGame * g_musicScale));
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

std::optional<SoundFormat> soundFormatOfName(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".wav") return SoundFormat::Wav;
  if (ext == ".mp3") return SoundFormat::Mp3;
  if (ext == ".ogg") return SoundFormat::Ogg;
  return std::nullopt;
}

namespace {
constexpr const char* kNoFormat = "its name gives no sound format (.wav, .mp3 or .ogg)";
}

Sound* Audio::loadSound(const std::filesystem::path& path) {
  if (!g_ok) return nullptr;
  const auto format = soundFormatOfName(path);
  if (!format) {
    report("sound", path, kNoFormat);
    return nullptr;
  }
  return loadSound(path, *format);
}

Sound* Audio::loadSound(const std::filesystem::path& path, SoundFormat format) {
  if (!g_ok) return nullptr;
  if (const std::string why = fileFault(path, format); !why.empty()) {
    report("sound", path, why);
    return nullptr;
  }
  // An effect is decoded whole, so the stream is closed at once, by us: SDL_mixer leaks one it
  // was handed on some refusals. SDL_mixer picks the decoder by the first bytes, which the check
  // above has found to be of the named format.
  SDL_RWops* src = SDL_RWFromFile(path.c_str(), "rb");
  Mix_Chunk* c = src ? Mix_LoadWAV_RW(src, SDL_FALSE) : nullptr;
  if (src) SDL_RWclose(src);
  if (!c) report("sound", path, std::string("it cannot be decoded (") + Mix_GetError() + ")");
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
  const auto format = soundFormatOfName(path);
  if (!format) {
    report("music", path, kNoFormat);
    return nullptr;
  }
  return loadMusic(path, *format);
}

Music* Audio::loadMusic(const std::filesystem::path& path, SoundFormat format) {
  if (!g_ok) return nullptr;
  if (const std::string why = fileFault(path, format); !why.empty()) {
    report("music", path, why);
    return nullptr;
  }
  SDL_RWops* src = SDL_RWFromFile(path.c_str(), "rb");
  if (!src) {
    report("music", path, std::string("the file cannot be opened (") + SDL_GetError() + ")");
    return nullptr;
  }
  const Mix_MusicType type = format == SoundFormat::Wav   ? MUS_WAV
                             : format == SoundFormat::Mp3 ? MUS_MP3
                                                          : MUS_OGG;
  Mix_Music* m = Mix_LoadMUSType_RW(src, type, SDL_FALSE);
  if (!m) {
    report("music", path, std::string("it cannot be decoded (") + Mix_GetError() + ")");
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

void Audio::setMusicScale(float scale) {
  g_musicScale = std::clamp(scale, 0.0f, 1.0f);
  if (g_ok) Mix_VolumeMusic(toMixVolume(g_musicGame * g_musicScale));
}

void Audio::setMusicVolume(float volume) {
  g_musicGame = std::clamp(volume, 0.0f, 1.0f);
  if (g_ok) Mix_VolumeMusic(toMixVolume(g_musicGame * g_musicScale));
}

}  // namespace core
