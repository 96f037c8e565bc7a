// soundgen: synthesises Kimbrel's four shot sounds (16-bit mono WAV) and its three music tracks
// (stereo MP3 through LAME): a logo sting as long as the logo, a calm menu loop and a driving
// game loop. Deterministic: the same build writes the same bytes.
//
//   soundgen OUT_FOLDER      writes sounds/o1.wav .. o4.wav and music/logo.mp3, mainmenu.mp3,
//                            game.mp3 under OUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "../../common/synth.h"

namespace {

using namespace synth;

struct Noise {
  uint32_t state = 0x2545F491u;
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return double(state) / 2147483648.0 - 1.0;
  }
};

// A falling tone with a noisy attack: `from` to `to` Hz over `seconds`.
Samples Zap(double seconds, double from, double to, double noise, double square, uint32_t seed) {
  Samples s(size_t(seconds * kRate));
  Noise n;
  n.state += seed;
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate, k = t / seconds;
    const double f = from * std::pow(to / from, k);
    phase += kTau * f / kRate;
    const double tone = std::sin(phase) * (1 - square) + (std::sin(phase) > 0 ? 1 : -1) * square * 0.6;
    const double env = std::min(1.0, t / 0.003) * std::pow(1 - k, 2);
    const double hiss = n.next() * noise * std::exp(-t / (seconds * 0.25));
    s[i] = (tone + hiss) * env;
  }
  Normalise(s, 0.8);
  return s;
}

// A low thump with a crackle: the heavy gun.
Samples Boom(double seconds) {
  Samples s(size_t(seconds * kRate));
  Noise n;
  double phase = 0, low = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    phase += kTau * (140 * std::exp(-t * 9) + 45) / kRate;
    low += (n.next() - low) * 0.12;
    s[i] = (std::sin(phase) * 0.9 + low * 1.6) * std::min(1.0, t / 0.004) * std::exp(-t * 5.5);
  }
  Normalise(s, 0.85);
  return s;
}

// ---- music ------------------------------------------------------------------------------------

struct Track {
  Samples left, right;
  explicit Track(double seconds) : left(size_t(seconds * kMusicRate)), right(left.size()) {}
  // Adds a voice from `start` for `length` seconds; pan -1 left .. 1 right.
  template <class Voice>
  void Add(double start, double length, double gain, double pan, Voice voice) {
    const size_t a = size_t(start * kMusicRate), n = size_t(length * kMusicRate);
    for (size_t i = 0; i < n; ++i) {
      const size_t at = (a + i) % left.size();  // notes past the end wrap: the loop is seamless
      const double v = voice(double(i) / kMusicRate) * gain;
      left[at] += v * (1 - pan) * 0.5;
      right[at] += v * (1 + pan) * 0.5;
    }
  }
};

double Hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Voices: t is the time since the note began.
auto Pad(double f, double length) {
  return [=](double t) {
    const double env = std::min(1.0, t / 0.6) * std::min(1.0, (length - t) / 0.8);
    return env * (std::sin(kTau * f * t) + 0.5 * std::sin(kTau * f * 2.003 * t) +
                  0.25 * std::sin(kTau * f * 0.5 * t));
  };
}
auto Pluck(double f, double decay) {
  return [=](double t) {
    return std::min(1.0, t / 0.004) * std::exp(-t / decay) *
           (std::sin(kTau * f * t) + 0.35 * std::sin(kTau * 3 * f * t) * std::exp(-t * 8));
  };
}
auto Bass(double f, double length) {
  return [=](double t) {
    const double saw = 2 * (f * t - std::floor(f * t + 0.5));
    return std::min(1.0, t / 0.005) * std::min(1.0, (length - t) / 0.02) * (0.6 * saw + 0.6 * std::sin(kTau * f * t));
  };
}
auto Kick() {
  return [](double t) { return std::sin(kTau * (50 * t + 60 * (1 - std::exp(-t * 30)) / 30)) * std::exp(-t * 9); };
}
auto Hat(uint32_t seed) {
  return [n = Noise{seed}](double t) mutable { return n.next() * std::exp(-t * 60); };
}
auto Snare(uint32_t seed) {
  return [n = Noise{seed}](double t) mutable {
    return (n.next() * 0.8 + 0.5 * std::sin(kTau * 190 * t)) * std::exp(-t * 18);
  };
}

void WriteMp3(const std::filesystem::path& path, const Track& track) {
  synth::WriteMp3(path, track.left, track.right, 0.85);
}

// The logo sting: a rising swell and a bright chord, as long as the logo's fade (about 7.9 s).
Track LogoSting() {
  Track t(7.9);
  const int chord[4] = {50, 57, 62, 66};  // D major with the ninth above
  for (int i = 0; i < 4; ++i) t.Add(0.2 * i, 6.8 - 0.2 * i, 0.25, -0.6 + 0.4 * i, Pad(Hz(chord[i]), 6.8 - 0.2 * i));
  const int arp[8] = {62, 66, 69, 74, 78, 81, 86, 90};
  for (int i = 0; i < 8; ++i) t.Add(2.4 + 0.18 * i, 2.5, 0.22, i % 2 ? 0.5 : -0.5, Pluck(Hz(arp[i]), 0.5));
  t.Add(3.9, 3.5, 0.5, 0, Kick());
  for (int i = 0; i < 4; ++i) t.Add(3.9, 3.9, 0.18, -0.5 + i / 3.0, Pluck(Hz(chord[i] + 12), 1.1));
  return t;
}

// The menu loop: slow pads over a soft arpeggio, 16 bars of 1 s, A minor.
Track MenuLoop() {
  Track t(16);
  const int roots[4] = {57, 53, 60, 55};  // Am F C G
  for (int bar = 0; bar < 16; ++bar) {
    const int root = roots[(bar / 4) % 4];
    if (bar % 4 == 0)
      for (int k : {0, 7, 12, 16}) t.Add(bar, 4.2, 0.12, k % 2 ? 0.4 : -0.4, Pad(Hz(root + k - (k == 16 && root == 57 ? 1 : 0)), 4.2));
    const int pattern[4] = {12, 19, 24, 19};
    for (int i = 0; i < 4; ++i) t.Add(bar + 0.25 * i, 1.2, 0.10, i % 2 ? 0.6 : -0.6, Pluck(Hz(root + pattern[i]), 0.45));
    t.Add(bar, 1.0, 0.22, 0, Bass(Hz(root - 24), 0.95));
  }
  return t;
}

// The game loop: kick, snare and hats at 128 beats a minute under a pumping bass and a riff.
Track GameLoop() {
  const double beat = 60.0 / 128;
  Track t(beat * 32);  // eight bars
  const int roots[8] = {45, 45, 48, 43, 45, 45, 41, 43};
  uint32_t seed = 1;
  for (int b = 0; b < 32; ++b) {
    const double at = b * beat;
    t.Add(at, 0.4, 0.9, 0, Kick());
    if (b % 2 == 1) t.Add(at, 0.3, 0.45, 0.1, Snare(seed++));
    for (int h = 0; h < 2; ++h) t.Add(at + h * beat / 2, 0.08, 0.16, 0.4, Hat(seed++));
    const int root = roots[b / 4];
    for (int e = 0; e < 2; ++e) t.Add(at + e * beat / 2, beat / 2 * 0.9, 0.35, 0, Bass(Hz(root - 12 + (e ? 12 : 0)), beat / 2 * 0.9));
    const int riff[4] = {12, 15, 19, 17};
    if (b % 4 != 3) t.Add(at + beat / 2, beat, 0.14, b % 2 ? 0.5 : -0.5, Pluck(Hz(root + riff[b % 4] + 12), 0.18));
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Die("usage: soundgen OUT_FOLDER");
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out / "sounds");
  std::filesystem::create_directories(out / "music");
  WriteWav(out / "sounds" / "o1.wav", Zap(0.22, 1800, 300, 0.5, 0.3, 1));  // rifle
  WriteWav(out / "sounds" / "o2.wav", Zap(0.08, 2600, 900, 0.8, 0.6, 2));  // rapid fire
  WriteWav(out / "sounds" / "o3.wav", Boom(0.7));                          // heavy gun
  WriteWav(out / "sounds" / "o4.wav", Zap(0.12, 900, 2400, 0.2, 0.8, 4));  // starship gun
  Track logo = LogoSting(), menu = MenuLoop(), game = GameLoop();
  WriteMp3(out / "music" / "logo.mp3", logo);
  WriteMp3(out / "music" / "mainmenu.mp3", menu);
  WriteMp3(out / "music" / "game.mp3", game);
  return 0;
}
