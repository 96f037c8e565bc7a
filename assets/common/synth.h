// What the games' sound generators (assets/*/tools/soundgen.cpp) share: sample buffers, the
// sample rates, level normalising, 16-bit mono WAV output for effects and stereo MP3 output
// (through LAME) for music. Deterministic: the same samples give the same bytes.
#pragma once

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 22050;       // effects
constexpr int kMusicRate = 44100;  // music
constexpr double kTau = 2 * std::numbers::pi;

using Samples = std::vector<double>;

[[noreturn]] inline void Die(const std::string& what) {
  std::fprintf(stderr, "soundgen: %s\n", what.c_str());
  std::exit(1);
}

// Scales `s` so that its loudest sample is `peak`.
inline void Normalise(Samples& s, double peak) {
  double m = 1e-9;
  for (double v : s) m = std::max(m, std::fabs(v));
  for (double& v : s) v *= peak / m;
}

// An effect as a 16-bit mono WAV at kRate; samples beyond -1..1 are clipped.
inline void WriteWav(const std::string& path, const Samples& s) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = uint32_t(s.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (double v : s) u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
  if (!out) Die("cannot write " + path);
}

// A stereo piece of music at kMusicRate as a 128 kbit/s MP3, its loudest sample at `level` of
// full scale.
inline void WriteMp3(const std::string& path, const Samples& left, const Samples& right,
                     double level) {
  const size_t frames = std::min(left.size(), right.size());
  double peak = 1e-9;
  for (size_t i = 0; i < frames; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  std::vector<short> l(frames), r(frames);
  for (size_t i = 0; i < frames; ++i) {
    l[i] = short(std::lround(left[i] / peak * level * 32767));
    r[i] = short(std::lround(right[i] / peak * level * 32767));
  }
  lame_global_flags* lame = lame_init();
  if (!lame) Die("LAME did not start");
  lame_set_in_samplerate(lame, kMusicRate);
  lame_set_num_channels(lame, 2);
  lame_set_brate(lame, 128);
  lame_set_quality(lame, 5);
  if (lame_init_params(lame) < 0) Die("LAME refused its settings");
  // LAME's own bound for one call's output, and room for what the flush adds.
  std::vector<unsigned char> mp3(frames * 5 / 4 + 7200 + 16384);
  const int n =
      lame_encode_buffer(lame, l.data(), r.data(), int(frames), mp3.data(), int(mp3.size()));
  if (n < 0) Die("LAME failed");
  const int tail = lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n);
  lame_close(lame);
  if (tail < 0) Die("LAME failed at the end");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(mp3.data()), n + tail);
  if (!out) Die("cannot write " + path);
}

}  // namespace synth
