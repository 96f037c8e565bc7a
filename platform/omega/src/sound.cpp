// Sound effects and music on platform/core's audio. Volumes are hundredths of a decibel (0
// loudest); each sound may sound on at most its buffer count of channels at once, a new play
// beyond that restarts its oldest copy. Without a device everything is silent.
#include <algorithm>
#include <cmath>

#include "core/audio.h"
#include "core/files.h"
#include "engine.h"
#include "exports.h"

namespace omega {
namespace {

float gainOf(int32_t volume) {
  volume = std::clamp<int32_t>(volume, -10000, 0);
  if (volume <= -10000) return 0;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

SoundSlot* slot(int32_t handle) {
  auto& ss = engine().sounds;
  if (handle <= 0 || static_cast<size_t>(handle) > ss.size()) return nullptr;
  return ss[static_cast<size_t>(handle - 1)].get();
}

void forget(SoundSlot& s) {
  std::erase_if(s.channels, [](int ch) { return !core::Audio::channelPlaying(ch); });
}

int play(int32_t handle, bool loop, int32_t volume, int32_t pan) {
  SoundSlot* s = slot(handle);
  if (!s || !s->sound) return -1;
  forget(*s);
  // A channel may have been taken over by another sound since; only stop it if it is ours.
  while (static_cast<int>(s->channels.size()) >= s->buffers) {
    core::Audio::stopChannel(s->channels.front());
    s->channels.pop_front();
  }
  float p = std::clamp<int32_t>(pan, -10000, 10000) / 10000.0f;
  int ch = core::Audio::playSound(s->sound, gainOf(volume), p, loop ? -1 : 0);
  if (ch < 0) return -1;
  // The mixer reuses free channels: drop the channel from any other sound's list.
  for (auto& other : engine().sounds)
    if (other) std::erase(other->channels, ch);
  s->channels.push_back(ch);
  return ch;
}

}  // namespace

void stopAllSound() {
  Engine& e = engine();
  for (auto& s : e.sounds)
    if (s) {
      for (int ch : s->channels) core::Audio::stopChannel(ch);
      s->channels.clear();
    }
  if (e.music) core::Audio::stopMusic();
}

}  // namespace omega

using namespace omega;

extern "C" {

bool Snd_Init() {
  Engine& e = engine();
  e.soundReady = true;
  core::Audio::init();
  return true;
}

bool Snd_Active() { return core::Audio::available(); }

int32_t Snd_LoadFromFile(const char* fileName, int32_t buffers) {
  Engine& e = engine();
  if (!e.soundReady) Snd_Init();
  auto s = std::make_unique<SoundSlot>();
  s->buffers = std::clamp<int32_t>(buffers, 1, 32);
  if (fileName) s->sound = core::Audio::loadSound(core::mapWindowsPath(fileName, true));
  e.sounds.push_back(std::move(s));
  return static_cast<int32_t>(e.sounds.size());
}

void Snd_Free(int32_t* handle) {
  if (!handle) return;
  if (SoundSlot* s = slot(*handle)) {
    for (int ch : s->channels) core::Audio::stopChannel(ch);
    core::Audio::freeSound(s->sound);
    engine().sounds[static_cast<size_t>(*handle - 1)].reset();
  }
  *handle = 0;
}

void Snd_FreeAll() {
  auto& ss = engine().sounds;
  for (size_t i = 0; i < ss.size(); ++i) {
    int32_t h = static_cast<int32_t>(i + 1);
    Snd_Free(&h);
  }
}

void Snd_SetBuffersCount(int32_t handle, int32_t buffers) {
  if (SoundSlot* s = slot(handle)) s->buffers = std::clamp<int32_t>(buffers, 1, 32);
}

// The frequency is not changed by this engine: sounds play at their own rate.
void Snd_Play(int32_t sound, bool loop, int32_t volume, int32_t pan, int32_t) {
  play(sound, loop, volume, pan);
}

int32_t Snd_PlayID(int32_t sound, bool loop, int32_t volume, int32_t pan, int32_t) {
  int ch = play(sound, loop, volume, pan);
  return ch < 0 ? 0 : ch + 1;
}

void Snd_Stop(int32_t handle) {
  if (SoundSlot* s = slot(handle)) {
    for (int ch : s->channels) core::Audio::stopChannel(ch);
    s->channels.clear();
  }
}

void Snd_StopID(int32_t id) {
  for (auto& s : engine().sounds)
    if (s && std::find(s->channels.begin(), s->channels.end(), id - 1) != s->channels.end()) {
      core::Audio::stopChannel(id - 1);
      std::erase(s->channels, id - 1);
    }
}

void Snd_StopAll() {
  for (auto& s : engine().sounds)
    if (s) {
      for (int ch : s->channels) core::Audio::stopChannel(ch);
      s->channels.clear();
    }
}

void Snd_ChangeParam(int32_t id, int32_t volume, int32_t, int32_t) {
  for (auto& s : engine().sounds)
    if (s && std::find(s->channels.begin(), s->channels.end(), id - 1) != s->channels.end())
      core::Audio::setChannelVolume(id - 1, gainOf(volume));
}

void Media_Play(const char* fileName, bool repeat) {
  Engine& e = engine();
  core::Audio::init();
  if (e.music) {
    core::Audio::freeMusic(e.music);
    e.music = nullptr;
  }
  if (!fileName) return;
  e.music = core::Audio::loadMusic(core::mapWindowsPath(fileName, true));
  e.musicRepeat = repeat;
  if (e.music) {
    core::Audio::setMusicVolume(gainOf(e.musicVolume));
    core::Audio::playMusic(e.music, repeat ? -1 : 1);
  }
}

void Media_Replay() {
  Engine& e = engine();
  if (e.music) core::Audio::playMusic(e.music, e.musicRepeat ? -1 : 1);
}

void Media_Stop() {
  if (engine().music) core::Audio::stopMusic();
}

void Media_SetVolume(int32_t volume) {
  Engine& e = engine();
  e.musicVolume = std::clamp<int32_t>(volume, -10000, 0);
  core::Audio::setMusicVolume(gainOf(e.musicVolume));
}

}  // extern "C"
