// The engine loop and window: screen options, registered procedures, timers, OE_Init's frame
// loop, the frame rate. Timers fire once per elapsed interval of the engine clock (virtual time
// when a script plays), in time order, re-reading their record before every firing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/audio.h"
#include "core/files.h"
#include "core/message.h"
#include "cpu_mesh.h"
#include "engine.h"
#include "exports.h"

namespace omega {

namespace {
std::unique_ptr<Engine> gEngine;

constexpr double kMaxBacklogMs = 250;        // a stalled real clock drops older ticks
constexpr int kMaxFiringsPerFrame = 100000;  // no timer set-up can hang a frame
constexpr double kEpsilon = 1e-6;

void runProcedure(int kind) {
  Engine& e = engine();
  if (OE_Procedure p = e.procedures[static_cast<size_t>(kind)]) {
    setCallback(++e.callback);
    p();
  }
}

// Timers switched on since the engine last looked start their interval at `when`.
void noticeStarts(double when) {
  for (auto& t : engine().timers) {
    bool active = t->record.Active != 0 && !t->dead;
    if (active && !t->wasActive) t->last = when;
    t->wasActive = active;
  }
}

void runTimers(double now) {
  Engine& e = engine();
  double when = now;
  noticeStarts(now);
  for (auto& t : e.timers)
    if (t->wasActive && now - t->last > kMaxBacklogMs + std::max<int32_t>(1, t->record.Interval))
      t->last = now - std::max<int32_t>(1, t->record.Interval);
  for (int n = 0; n < kMaxFiringsPerFrame && !e.quit; ++n) {
    TimerSlot* next = nullptr;
    double due = 0;
    for (auto& t : e.timers) {
      if (t->dead || !t->wasActive || !t->procedure) continue;
      double d = t->last + std::max<int32_t>(1, t->record.Interval);
      if (d <= now + kEpsilon && (!next || d < due - kEpsilon)) {
        next = t.get();
        due = d;
      }
    }
    if (!next) break;
    when = due;
    next->last = due;
    e.timerRan = true;
    setCallback(++e.callback);
    next->procedure();
    noticeStarts(when);
  }
}

void dropDeadTimers() {
  auto& ts = engine().timers;
  ts.erase(std::remove_if(ts.begin(), ts.end(), [](const auto& t) { return t->dead; }), ts.end());
}

}  // namespace

Engine::~Engine() = default;

Engine& engine() {
  if (!gEngine) {
    gEngine = std::make_unique<Engine>();
    gEngine->config.title = "OMEGA";
    gEngine->config.width = 800;
    gEngine->config.height = 600;
    gEngine->config.fps = 60;
  }
  return *gEngine;
}

void freeAllResources() {
  Snd_FreeAll();
  Media_Stop();
  Engine& e = engine();
  if (e.music) core::Audio::freeMusic(e.music);
  e.music = nullptr;
  Text_FreeFontAll();
  Tex_FreeAll();
}

void resetEngine() {
  if (gEngine) freeAllResources();
  dropMesh();  // its renderer goes with the host
  gEngine.reset();
}

const char* keepString(std::string s) {
  Engine& e = engine();
  std::string& slot = e.strings[e.nextString];
  e.nextString = (e.nextString + 1) % e.strings.size();
  slot = std::move(s);
  return slot.c_str();
}

double nowMs() {
  Engine& e = engine();
  return e.host && e.host->isOpen() ? e.host->nowMs() : 0;
}

}  // namespace omega

using namespace omega;

extern "C" {

void OE_Init(int32_t, int32_t) {
  Engine& e = engine();
  if (e.running) return;
  e.host = std::make_unique<core::Host>();
  e.white = nullptr;
  dropMesh();
  std::string error;
  if (!e.host->open(e.config, &error)) {
    core::messageBox("Error", "OMEGA Engine: the window cannot be opened (" + error + ")");
    e.host.reset();
    // The games end as soon as OE_Init returns and have no way to learn that it failed: the
    // engine ends the program itself, with a failure code, as nothing more can be done.
    std::fflush(nullptr);
    std::exit(EXIT_FAILURE);
  }
  e.running = true;
  e.hostText = false;
  e.quit = false;
  SDL_SetRenderDrawBlendMode(e.host->renderer(), SDL_BLENDMODE_BLEND);
  if (e.mouseLock) e.host->setMouseGrab(true);
  for (auto& t : e.timers) {
    t->last = 0;
    t->wasActive = t->record.Active != 0;
  }

  // OMEGA_PRESENT_TIMES=FILE: the time of every present, ms, a line each (to measure pacing).
  if (const char* file = std::getenv("OMEGA_PRESENT_TIMES"); file && *file && !e.presentTimes)
    e.presentTimes = std::fopen(file, "w");
  runProcedure(OMEGA_PROC_START);
  // Loading in the start-up procedure takes no game time: timers count from its end.
  for (auto& t : e.timers) t->last = e.host->nowMs();
  while (!e.quit && e.host->frame()) {
    double now = e.host->nowMs();
    e.frameTime = now;
    e.frameTimes.push_back(now);
    while (!e.frameTimes.empty() && e.frameTimes.front() <= now - 1000 + kEpsilon)
      e.frameTimes.pop_front();
    inputFrameStart();
    runTimers(now);
    if (e.quit) break;
    if (e.host->frameWanted()) {
      beginFrameDrawing();
      runProcedure(OMEGA_PROC_DRAW);
      endFrameDrawing();
      e.host->present();
      if (e.presentTimes)
        std::fprintf(e.presentTimes, "%.3f %.3f\n", now, e.host->nowMs());
    }
    inputFrameEnd();
    dropDeadTimers();
  }
  e.frameTime = -1;
  if (e.presentTimes) std::fclose(e.presentTimes);
  e.presentTimes = nullptr;
  runProcedure(OMEGA_PROC_END);

  // What the game did not free, the engine frees as it ends (Kimbrel relies on it). Timer and
  // camera records stay valid: the game may still hold their addresses.
  freeAllResources();
  dropMesh();
  e.host->close();
  e.host.reset();
  e.running = false;
  e.camera = nullptr;
}

void OE_Quit() { engine().quit = true; }

void OE_RegProcedure(int32_t kind, OE_Procedure procedure) {
  if (kind >= 0 && kind <= 2) engine().procedures[static_cast<size_t>(kind)] = procedure;
}

void OE_UnRegProcedure(int32_t kind) { OE_RegProcedure(kind, nullptr); }

OE_Timer* Timer_Create(OE_Procedure procedure, int32_t interval, int32_t active) {
  Engine& e = engine();
  auto t = std::make_unique<TimerSlot>();
  t->procedure = procedure;
  t->record.Active = active ? 1 : 0;
  t->record.Interval = interval;
  t->last = nowMs();
  t->wasActive = t->record.Active != 0;
  e.timers.push_back(std::move(t));
  return &e.timers.back()->record;
}

void Timer_Free(OE_Timer* timer) {
  for (auto& t : engine().timers)
    if (&t->record == timer) t->dead = true;
  if (!engine().running) dropDeadTimers();
}

void Timer_FreeAll() {
  for (auto& t : engine().timers) t->dead = true;
  if (!engine().running) dropDeadTimers();
}

void OE_SetWndName(const char* caption) {
  Engine& e = engine();
  e.config.title = core::cp1251ToUtf8(caption ? caption : "");
  if (e.host) e.host->setTitle(e.config.title);
}

void OE_ShowCursor(bool show) {
  Engine& e = engine();
  e.config.showCursor = show;
  if (e.host) e.host->showCursor(show);
}

// The colour depth, refresh rate and vsync hint do not matter to this engine: it always draws
// in 32 bits and paces frames itself.
void OE_SetScreenOptions(int32_t width, int32_t height, int32_t, int32_t, bool fullScreen,
                         int32_t) {
  Engine& e = engine();
  if (width > 0 && height > 0 && width <= 16384 && height <= 16384) {
    e.config.width = width;
    e.config.height = height;
  }
  e.config.fullscreen = fullScreen;
  if (e.host) {
    e.host->resize(e.config.width, e.config.height);
    e.host->setFullscreen(fullScreen);
  }
}

void OE_SetAdvancedOptions(int32_t, int32_t, int32_t) {}

int32_t OE_GetFPS() { return static_cast<int32_t>(engine().frameTimes.size()); }

float OE_TimerPhase(const OE_Timer* timer) {
  const Engine& e = engine();
  if (!timer || e.frameTime < 0) return 1;
  for (const auto& t : e.timers) {
    if (&t->record != timer) continue;
    if (t->dead || !t->wasActive || t->record.Active == 0) return 1;
    const double share = (e.frameTime - t->last) / std::max<int32_t>(1, t->record.Interval);
    return static_cast<float>(std::clamp(share, 0.0, 1.0));
  }
  return 1;
}

uint32_t U_GetTime() { return static_cast<uint32_t>(nowMs()); }

}  // extern "C"
