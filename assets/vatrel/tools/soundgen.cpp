// soundgen: synthesises Vatrel's eight sound effects as 16-bit mono WAV files and its music
// loop as an MP3 (encoded with LAME). Deterministic: the same build writes the same bytes.
//
//   soundgen OUT_FOLDER     writes Bounce.wav Checkpoint.wav Complete.wav Click.wav Destroy.wav
//                           NoFuel.wav Pause.wav Engine.wav Music.mp3 into OUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "../../common/synth.h"

namespace {

using namespace synth;

// A small deterministic noise source.
struct Noise {
  uint32_t state = 0x1234567u;
  double next() {
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 23) - 1.0;
  }
};

Samples Silence(double seconds, int rate = kRate) { return Samples(size_t(seconds * rate), 0.0); }

// Attack-decay envelope: linear rise over `attack` seconds, then exponential fall.
double Env(double t, double attack, double decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Short fades at both ends so no effect starts or stops with a click.
void Fade(Samples& s, double seconds, int rate = kRate) {
  const size_t n = std::min(s.size() / 2, size_t(seconds * rate));
  for (size_t i = 0; i < n; ++i) {
    const double g = double(i) / double(n);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

// A one-pole low-pass filter run over a signal; `cutoff` in Hz may vary per sample.
struct LowPass {
  double y = 0;
  double step(double x, double cutoff, int rate) {
    const double a = 1 - std::exp(-kTau * cutoff / rate);
    y += a * (x - y);
    return y;
  }
};

Samples Bounce() {
  Samples s = Silence(0.16);
  Noise n;
  LowPass lp;
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    phase += kTau * (170 - 500 * t) / kRate;
    s[i] = std::sin(phase) * Env(t, 0.002, 0.045) + lp.step(n.next(), 1800, kRate) * Env(t, 0.001, 0.012) * 1.5;
  }
  Normalise(s, 0.8);
  Fade(s, 0.004);
  return s;
}

Samples Chime(const std::vector<std::pair<double, double>>& notes, double length, double decay) {
  Samples s = Silence(length);
  for (auto [start, freq] : notes)
    for (size_t i = size_t(start * kRate); i < s.size(); ++i) {
      const double t = double(i) / kRate - start;
      const double e = Env(t, 0.004, decay);
      s[i] += e * (std::sin(kTau * freq * t) + 0.35 * std::sin(kTau * 2 * freq * t) +
                   0.12 * std::sin(kTau * 3.01 * freq * t));
    }
  Normalise(s, 0.7);
  Fade(s, 0.01);
  return s;
}

Samples Click() {
  Samples s = Silence(0.03);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    s[i] = std::sin(kTau * 2400 * t) * Env(t, 0.0005, 0.004) + 0.5 * std::sin(kTau * 1200 * t) * Env(t, 0.0005, 0.006);
  }
  Normalise(s, 0.6);
  Fade(s, 0.001);
  return s;
}

Samples Destroy() {
  Samples s = Silence(1.2);
  Noise n;
  LowPass lp1, lp2;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const double cutoff = 3000 * std::exp(-t / 0.25) + 120;
    const double crackle = n.next();
    s[i] = lp2.step(lp1.step(crackle, cutoff, kRate), cutoff, kRate) * Env(t, 0.003, 0.35) +
           0.5 * std::sin(kTau * (55 - 20 * t) * t) * Env(t, 0.01, 0.4);
  }
  Normalise(s, 0.9);
  Fade(s, 0.02);
  return s;
}

Samples NoFuel() {
  Samples s = Silence(0.09);
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const double square = std::sin(kTau * 140 * t) > 0 ? 1.0 : -1.0;
    s[i] = lp.step(square, 900, kRate) * Env(t, 0.005, 0.05);
  }
  Normalise(s, 0.45);
  Fade(s, 0.005);
  return s;
}

// A soft, steady rumble. The game starts it again every tick (25 ms) while a thruster fires, so
// it starts at full level with the filters already settled (no attack to be heard again and
// again) and fades out only at its end, which is heard when the thrust stops.
Samples Engine() {
  Samples s = Silence(0.22);
  Noise n;
  LowPass lp1, lp2;
  for (int i = 0; i < kRate / 10; ++i) lp2.step(lp1.step(n.next(), 420, kRate), 420, kRate);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const double x = lp2.step(lp1.step(n.next(), 420, kRate), 420, kRate);
    s[i] = x * (1 + 0.25 * std::sin(kTau * 31 * t));
  }
  Normalise(s, 0.35);
  const size_t tail = size_t(0.08 * kRate);
  for (size_t i = 0; i < tail; ++i) s[s.size() - 1 - i] *= double(i) / double(tail);
  return s;
}

// ---- Music: a slow, spacious loop of 16 bars in A minor ---------------------------------------

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

void WriteMusic(const std::string& path) {
  const double bpm = 84, beat = 60 / bpm;
  const int bars = 8;
  const double length = bars * 4 * beat;
  const size_t frames = size_t(length * kMusicRate);
  Samples left(frames, 0.0), right(frames, 0.0);

  // Chords (root note, minor or major third) one bar each.
  const int roots[bars] = {57, 53, 48, 55, 57, 53, 50, 52};      // A F C G A F D E
  const bool minor[bars] = {true, false, false, false, true, false, true, false};
  auto add = [&](double start, double dur, double freq, double gain, double pan, double attack,
                 double release, bool soft) {
    const size_t a = size_t(start * kMusicRate);
    const size_t b = std::min(frames, size_t((start + dur + release) * kMusicRate));
    for (size_t i = a; i < b; ++i) {
      const double t = double(i - a) / kMusicRate;
      double e = t < attack ? t / attack : 1.0;
      if (t > dur) e *= std::exp(-(t - dur) / (release / 4));
      double v = std::sin(kTau * freq * t);
      if (soft) v += 0.3 * std::sin(kTau * freq * 2.003 * t) + 0.15 * std::sin(kTau * freq * 0.5 * t);
      else v = v * std::exp(-t / 0.5) + 0.2 * std::sin(kTau * freq * 3 * t) * std::exp(-t / 0.15);
      // Wrap around so the loop's tail sounds at its start.
      const size_t j = i % frames;
      left[j] += v * e * gain * (1 - pan);
      right[j] += v * e * gain * (1 + pan);
    }
  };
  for (int bar = 0; bar < bars; ++bar) {
    const double t0 = bar * 4 * beat;
    const int r = roots[bar];
    const int third = r + (minor[bar] ? 3 : 4), fifth = r + 7;
    for (int note : {r - 12, third, fifth}) add(t0, 4 * beat, Midi(note), 0.10, 0.0, 0.8, 1.5, true);
    // A quiet arpeggio above, eighth notes, panned from side to side.
    const int pattern[8] = {r + 12, fifth + 12, third + 12, fifth + 12, r + 24, fifth + 12, third + 12, fifth};
    for (int k = 0; k < 8; ++k)
      add(t0 + k * beat / 2, beat / 2, Midi(pattern[k]), 0.05, k % 2 ? 0.4 : -0.4, 0.005, 0.6, false);
  }
  // A slow echo for space.
  const size_t delay = size_t(beat * 0.75 * kMusicRate);
  for (size_t i = 0; i < frames; ++i) {
    const size_t j = (i + frames - delay) % frames;
    left[i] += 0.35 * right[j];
    right[i] += 0.35 * left[j];
  }
  synth::WriteMp3(path, left, right, 0.6);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Die("usage: soundgen OUT_FOLDER");
  const std::string dir = std::string(argv[1]) + "/";
  WriteWav(dir + "Bounce.wav", Bounce());
  WriteWav(dir + "Checkpoint.wav", Chime({{0, Midi(81)}, {0.09, Midi(88)}}, 0.6, 0.15));
  WriteWav(dir + "Complete.wav", Chime({{0, Midi(72)}, {0.12, Midi(76)}, {0.24, Midi(79)}, {0.36, Midi(84)}}, 1.4, 0.35));
  WriteWav(dir + "Click.wav", Click());
  WriteWav(dir + "Destroy.wav", Destroy());
  WriteWav(dir + "NoFuel.wav", NoFuel());
  WriteWav(dir + "Pause.wav", Chime({{0, Midi(76)}, {0.07, Midi(69)}}, 0.25, 0.05));
  WriteWav(dir + "Engine.wav", Engine());
  WriteMusic(dir + "Music.mp3");
  return 0;
}
