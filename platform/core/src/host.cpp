// The SDL2 host: window, canvas, clock, input, script player and recorder, screenshots.
#include "core/host.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <string_view>
#include <thread>
#include <utility>

#include "core/ending.h"
#include "core/files.h"
#include "core/keys.h"
#include "core/pad.h"
#include "core/script.h"
#include "core/web.h"

namespace core {

namespace {
constexpr double kMaxRealDelta = 0.1;  // seconds; a stalled window must not jolt the games

// True when the renderer draws through a GL that rasterises on the CPU (Mesa's llvmpipe,
// softpipe or swrast, as on a machine without a GPU).
bool softwareGl(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return false;
  const std::string_view name = info.name;
  if (name.substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* text = getString(kGlRenderer);
  if (!text) return false;
  const std::string_view gl = reinterpret_cast<const char*>(text);
  for (std::string_view soft : {"llvmpipe", "softpipe", "swrast"})
    if (gl.find(soft) != std::string_view::npos) return true;
  return false;
}
}

namespace {
// The renderers drawing into a host's own canvas, and their canvases.
std::vector<std::pair<SDL_Renderer*, SDL_Surface*>>& ownCanvases() {
  static std::vector<std::pair<SDL_Renderer*, SDL_Surface*>> list;
  return list;
}
}  // namespace

SDL_Surface* Host::canvasSurfaceOf(SDL_Renderer* r) {
  for (const auto& [renderer, surface] : ownCanvases())
    if (renderer == r) return surface;
  return nullptr;
}

// Host::Host and Host::~Host are in menu_run.cpp, beside the menu state they own.

bool Host::open(const HostConfig& config, std::string* error) {
  config_ = config;
  if (config_.fps <= 0) config_.fps = 60;

  if (const char* path = std::getenv("PLATFORM_SCRIPT"); path && *path) {
    auto data = readFile(path);
    std::string err;
    auto s = std::make_unique<Script>();
    if (!data) {
      std::fprintf(stderr, "script %s: cannot be read\n", path);
      std::exit(2);
    }
    if (!parseScript(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()),
                     *s, &err)) {
      std::fprintf(stderr, "script %s, %s\n", path, err.c_str());
      std::exit(2);
    }
    script_ = std::move(s);
    const char* draw = std::getenv("PLATFORM_DRAW");
    drawOnlyShots_ = draw && std::string_view(draw) == "shots";
    const char* canvas = std::getenv("PLATFORM_CANVAS");
    windowCanvas_ = canvas && std::string_view(canvas) == "window";
    // What each frame's work costs (from the frame's start to the next one's), a line a frame in
    // ms, as the browser page measures its own: the benchmarks compare the two.
    if (const char* times = std::getenv("PLATFORM_FRAME_TIMES"); times && *times && !frameTimes_) {
      frameTimes_ = std::fopen(times, "w");
      if (!frameTimes_) std::fprintf(stderr, "frame times %s: cannot be created\n", times);
    }
  }

  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  endOnSignals();
  menuLoadSettings();
  // A script run draws in software; the window's own surface must not go through GL either
  // (on the offscreen driver that costs several milliseconds a frame).
  if (script_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef __EMSCRIPTEN__
  // The page is the window, and a browser grants full screen only on a key or click: the game
  // starts in the page, and full screen is the player's (Alt+Enter or the page's button).
  config_.fullscreen = false;
#endif
#ifdef __EMSCRIPTEN__
  // The HTML canvas keeps the game's resolution and the page scales it (letterboxed, by the
  // browser, for nothing): a resizable window would take the canvas's CSS size and have every
  // frame stretched in software.
  Uint32 flags = 0;
#else
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  if (config_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  windowedW_ = config_.width;
  windowedH_ = config_.height;
  // Full screen opens at the desktop's size: without a window manager nothing else would give
  // the window that size, and SDL would draw as if it had it.
  int w = config_.width, h = config_.height;
  SDL_DisplayMode desktop;
  if (config_.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    w = desktop.w;
    h = desktop.h;
  }
  window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             w, h, flags);
  if (!window_) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, std::max(1, config_.width / 4), std::max(1, config_.height / 4));

  // A script run draws in software so that its pictures are the same on every machine.
  if (!script_) {
#ifdef __EMSCRIPTEN__
    // A browser without a GPU runs WebGL on the CPU (SwiftShader), at a fraction of what SDL's
    // software renderer draws. Asked before SDL touches the page's canvas: a canvas that had a
    // WebGL context cannot take the software renderer's 2D one.
    const bool glOnCpu = !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && web::webGlOnCpu();
#else
    const bool glOnCpu = false;
#endif
    if (!glOnCpu)
      renderer_ = SDL_CreateRenderer(window_, -1,
                                     SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                         SDL_RENDERER_TARGETTEXTURE);
    // A GL that rasterises on the CPU costs several times what SDL's own software renderer
    // does for the same frames: take that one instead (unless SDL_RENDER_DRIVER names one).
    if (renderer_ && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && softwareGl(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    // SDL_RENDER_DRIVER=software: the host's own canvas below, as when SDL offers nothing else.
    SDL_RendererInfo given;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &given) == 0 && (given.flags & SDL_RENDERER_SOFTWARE)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    vsync_ = renderer_ != nullptr;
    // The software renderer's window surface must not itself go through GL.
    if (!renderer_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!renderer_) {
#ifdef __EMSCRIPTEN__
    // The page shows the picture from the program's memory as it is (web::showPicture): the
    // game draws in the HTML canvas's byte order (XBGR8888), without alpha.
    if (!script_ || windowCanvas_) canvasFormat_ = SDL_PIXELFORMAT_BGR888;
#else
    // In a real window the canvas is drawn in the window surface's own format: shown without a
    // conversion per pixel.
    if (!script_ || windowCanvas_) {
      canvasFormat_ = SDL_GetWindowPixelFormat(window_);
      if (SDL_ISPIXELFORMAT_ALPHA(canvasFormat_) || SDL_BYTESPERPIXEL(canvasFormat_) != 4)
        canvasFormat_ = SDL_PIXELFORMAT_ARGB8888;
    }
#endif
    // The host keeps the picture itself and shows it in the window's surface: SDL's renderer
    // would copy it there through its generic scaled blit.
    if (makeCanvasSurface(config_.width, config_.height)) renderer_ = SDL_CreateSoftwareRenderer(canvasSurface_);
    if (renderer_) ownCanvases().emplace_back(renderer_, canvasSurface_);
  }
  if (!renderer_) {
    if (error) *error = SDL_GetError();
    close();
    return false;
  }
  // In a real window the software renderer scales the canvas by the nearest pixel: a linear
  // stretch of the whole picture is most of a frame's cost there.
  if (software() && !script_) config_.smoothScaling = false;
  if (!canvasSurface_) canvas_ = makeCanvas(config_.width, config_.height);
  if (!canvas_ && !canvasSurface_) {
    if (error) *error = SDL_GetError();
    close();
    return false;
  }
  bindCanvas();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_ShowCursor(config_.showCursor ? SDL_ENABLE : SDL_DISABLE);
  openControllers();
  menuStart();

  if (const char* rec = std::getenv("PLATFORM_RECORD"); rec && *rec && !script_ && !recorder_.isOpen()) {
    if (!recorder_.open(rec)) std::fprintf(stderr, "record %s: cannot be created\n", rec);
  }
  watchProcessEnd();

  startTicks_ = SDL_GetPerformanceCounter();
  lastFrameTicks_ = startTicks_;
  frames_ = 0;
  clockBaseMs_ = 0;
  clockBaseFrame_ = 0;
  quit_ = false;
  return true;
}

void Host::close() {
  if (frameTimes_) {
    std::fclose(frameTimes_);
    frameTimes_ = nullptr;
    frameResumed_ = 0;
  }
  recorder_.close();
  // In exit() (the display is gone, or the program ends without closing its window) SDL's
  // teardown could wait for ever on a dead display connection: the process's end frees all.
  if (processEnding()) {
    window_ = nullptr;
    renderer_ = nullptr;
    return;
  }
  for (const auto& s : pendingShots_)
    std::fprintf(stderr, "script: shot %s was not taken (the program ended first)\n", s.c_str());
  pendingShots_.clear();
  menuStop();
  closeControllers();
  if (canvas_) SDL_DestroyTexture(canvas_);
  auto& own = ownCanvases();
  own.erase(std::remove_if(own.begin(), own.end(), [this](const auto& p) { return p.first == renderer_; }),
            own.end());
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (canvasSurface_) SDL_FreeSurface(canvasSurface_);
  if (window_) SDL_DestroyWindow(window_);
  canvas_ = nullptr;
  renderer_ = nullptr;
  canvasSurface_ = nullptr;
  canvasPixels_ = {};
  barsOn_ = nullptr;
  window_ = nullptr;
}

double Host::nowMs() const {
  if (script_ || recorder_.isOpen())
    return clockBaseMs_ + static_cast<double>(frames_ - clockBaseFrame_) * 1000.0 / config_.fps;
  return static_cast<double>(SDL_GetPerformanceCounter() - startTicks_) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

bool Host::frame() {
  if (quit_ || !window_) return false;
  events_.clear();
  releaseLatched();
  if (script_) {
    // Virtual time: every frame is one frame period long, or as long as its frame command
    // says; nothing waits.
    const auto& cmds = script_->commands;
    const ScriptCommand* length = nullptr;
    if (scriptPos_ < cmds.size() && cmds[scriptPos_].kind == ScriptCommand::Frame &&
        scriptMs() + 1e-6 >= scriptWaitUntil_)
      length = &cmds[scriptPos_++];
    stepClock(length ? &length->us : nullptr);
    // Waits after a frame of a given length count from its end.
    if (length) scriptWaitUntil_ = std::max(scriptWaitUntil_, scriptMs());
    for (int sc : tapRelease_) injectKey(sc, false);
    tapRelease_.clear();
    for (int b : buttonRelease_) setMouseButton(b, kKeyboard, false);
    buttonRelease_.clear();
    oskFrameStart();
    if (quitAfterFrame_) {
      quit_ = true;
      return false;
    }
    if (frameTimes_ && frameResumed_)
      std::fprintf(frameTimes_, "%.4f\n", double(SDL_GetPerformanceCounter() - frameResumed_) * 1000.0 /
                                             double(SDL_GetPerformanceFrequency()));
    web::frameDone(0);
    if (frameTimes_) frameResumed_ = SDL_GetPerformanceCounter();
    pollSdl();
    applyScript();
    // The script's controller commands become SDL controller events: take them this frame.
    if (padDirty_) {
      padDirty_ = false;
      pollSdl();
    }
    padPointerStep();
    if (menuWanted_) runMenu();
  } else {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double period = 1.0 / config_.fps;
#ifdef __EMSCRIPTEN__
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastFrameTicks_) / freq;
    // The browser runs only while the program waits: always give it the rest of the frame.
    web::frameDone(elapsed < period ? static_cast<int>((period - elapsed) * 1000.0) : 0);
#else
    // Frames are due on an even grid, each one period after the one before was due, so a late
    // wake-up does not shift the frames after it; one more than a frame late starts the grid
    // again from now. The wait is a sleep to the due time (to a fraction of a millisecond).
    const Uint64 periodTicks = static_cast<Uint64>(period * freq);
    const Uint64 before = SDL_GetPerformanceCounter();
    if (dueTicks_ == 0 || before > dueTicks_ + periodTicks) dueTicks_ = before;
    if (before < dueTicks_)
      std::this_thread::sleep_for(std::chrono::nanoseconds(
          static_cast<int64_t>(static_cast<double>(dueTicks_ - before) * 1e9 / freq)));
    dueTicks_ += periodTicks;
#endif
    Uint64 now = SDL_GetPerformanceCounter();
    if (recorder_.isOpen()) {
      // The clock of a recorded run moves by each frame's length in whole microseconds, as
      // written: the replay computes the same times from the same numbers.
      const long long us = std::llround(static_cast<double>(now - lastFrameTicks_) * 1e6 / freq);
      lastFrameTicks_ = now;
      stepClock(&us);
      recorder_.beginFrame(us);
      oskFrameStart();
      pollSdl();
      padPointerStep();
      // The menu's time is no frame of the recording: its clock stands still meanwhile.
      if (menuWanted_) runMenu();
      recorder_.endFrame(quit_);
      return !quit_;
    }
    delta_ = std::min(kMaxRealDelta, static_cast<double>(now - lastFrameTicks_) / freq);
    lastFrameTicks_ = now;
    if (started_) ++frames_;
    started_ = true;
    oskFrameStart();
    pollSdl();
    padPointerStep();
    if (menuWanted_) runMenu();
  }
  return !quit_;
}

void Host::stepClock(const long long* us) {
  const double before = nowMs();
  if (started_) ++frames_;
  started_ = true;
  if (!us) {
    delta_ = 1.0 / config_.fps;
    return;
  }
  clockBaseMs_ = before + static_cast<double>(*us) / 1000.0;
  clockBaseFrame_ = frames_;
  delta_ = std::min(kMaxRealDelta, static_cast<double>(*us) / 1e6);
}

void Host::pollSdl() {
  if (quitSignalled()) quit_ = true;  // as the close button
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (ev.type == SDL_QUIT) {
      quit_ = true;
      continue;
    }
    if (ev.type == SDL_WINDOWEVENT) {
      barsOn_ = nullptr;  // the window surface may be new, or shown afresh: paint the bars again
      Event e;
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (script_) break;  // a script's own focus commands are the only ones
          e.type = EventType::FocusLost;
          events_.push_back(e);
          record(e);
          if (!script_ && !menuActive_ && settings().pauseOnFocusLoss) menuWanted_ = true;
          // Controller events stop while the window is in the background: let go of what the
          // controllers held rather than keep a key down whose release will never arrive.
          if (!script_ && !SDL_GetHintBoolean(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, SDL_FALSE)) {
            for (SDL_GameController* gc : controllers_)
              pad_.removed(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)), padChanges_);
            applyPadChanges();
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (script_) break;
          e.type = EventType::FocusGained;
          events_.push_back(e);
          record(e);
          break;
        case SDL_WINDOWEVENT_ENTER: if (!script_) mouseIn_ = true; break;
        case SDL_WINDOWEVENT_LEAVE: if (!script_) mouseIn_ = false; break;
        default: break;
      }
      continue;
    }
    if (menuActive_ && menuEvent(ev)) continue;
    switch (ev.type) {
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        padEvent(ev);
        continue;
      case SDL_JOYDEVICEADDED:
        if (!script_ && padsOn_ && !SDL_IsGameController(ev.jdevice.which)) {
          const char* name = SDL_JoystickNameForIndex(ev.jdevice.which);
          std::fprintf(stderr, "controller '%s' has no known mapping; give it one in SDL_GAMECONTROLLERCONFIG\n",
                       name ? name : "?");
        }
        continue;
      default:
        break;
    }
    if (script_) continue;  // a playing script is the only input
    Event e;
    switch (ev.type) {
      case SDL_KEYDOWN: {
        bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
        if (alt && (ev.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                    ev.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
          if (!ev.key.repeat) setFullscreen(!fullscreen());
          continue;
        }
        keyboardKey(ev.key.keysym.scancode, true, ev.key.repeat != 0);
        continue;
      }
      case SDL_KEYUP:
        keyboardKey(ev.key.keysym.scancode, false, false);
        continue;
      case SDL_TEXTINPUT:
        e.type = EventType::Text;
        e.text = ev.text.text;
        break;
      case SDL_MOUSEMOTION:
        // The system cursor following the controller's pointer is no move of the mouse.
        if (ev.motion.x == warpX_ && ev.motion.y == warpY_) {
          warpX_ = warpY_ = -1;
          continue;
        }
        e.type = EventType::MouseMove;
        windowToGame(ev.motion.x, ev.motion.y, mouseX_, mouseY_);
        mouseIn_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button < 1 || ev.button.button > 3) continue;
        e.type = ev.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
        e.button = ev.button.button;
        windowToGame(ev.button.x, ev.button.y, mouseX_, mouseY_);
        e.x = mouseX_;
        e.y = mouseY_;
        record(e);
        setMouseButton(e.button, kKeyboard, e.type == EventType::MouseDown);
        continue;
      case SDL_MOUSEWHEEL:
        e.type = EventType::Wheel;
        e.wheel = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        if (e.wheel == 0) continue;
        break;
      default:
        continue;
    }
    e.x = mouseX_;
    e.y = mouseY_;
    events_.push_back(e);
    record(e);
  }
  recordPadAxes();
}

void Host::injectKey(int scancode, bool down) { keyboardKey(scancode, down, false); }

bool Host::setKey(int scancode, Source from, bool down, bool repeat) {
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return false;
  uint8_t& h = held_[static_cast<size_t>(scancode)];
  const bool other = (h & kHolders & ~from) != 0;
  // A key this source holds already goes down again only by repeating.
  if (down && (h & from)) repeat = true;
  if (down) {
    h = static_cast<uint8_t>(h | from);
    // Pressed again before a latched release was seen: held throughout, as it was.
    if (other && from != kLatch) h = static_cast<uint8_t>(h & ~kLatch);
  } else {
    h = static_cast<uint8_t>(h & ~from);
  }
  if (down && !repeat && from != kLatch) lastFromPad_ = from == kPad;
  // While another source holds the key, the game sees it held throughout: no new press, no
  // release.
  if (other) return false;
  if (down && !repeat && !(h & kFresh)) {
    h = static_cast<uint8_t>(h | kFresh);
    freshKeys_.push_back(scancode);
  }
  // Released in the frame it was pressed in: held until the next frame, which sees the release.
  if (!down && (h & kFresh)) {
    h = static_cast<uint8_t>(h | kLatch);
    return false;
  }
  Event e;
  e.type = down ? EventType::KeyDown : EventType::KeyUp;
  e.scancode = scancode;
  e.repeat = repeat;
  e.x = mouseX_;
  e.y = mouseY_;
  events_.push_back(e);
  return true;
}

void Host::setMouseButton(int button, Source from, bool down) {
  if (button < 1 || button > 3) return;
  const int bit = 1 << (button - 1);
  int& mine = from == kPad ? padButtons_ : from == kLatch ? mouseLatch_ : mouseButtons_;
  int others = 0;
  for (int* holder : {&mouseButtons_, &padButtons_, &mouseLatch_})
    if (holder != &mine) others |= *holder;
  const bool other = (others & bit) != 0;
  if (down && (mine & bit)) return;  // no second press of a held button
  if (down && from != kLatch) lastFromPad_ = from == kPad;
  mine = down ? (mine | bit) : (mine & ~bit);
  if (other) {
    if (down && from != kLatch) mouseLatch_ &= ~bit;  // pressed again before its release was seen
    return;
  }
  if (down) mouseFresh_ |= bit;
  // Released in the frame it was pressed in: held until the next frame, which sees the release.
  if (!down && (mouseFresh_ & bit)) {
    mouseLatch_ |= bit;
    return;
  }
  Event e;
  e.type = down ? EventType::MouseDown : EventType::MouseUp;
  e.button = button;
  e.x = mouseX_;
  e.y = mouseY_;
  events_.push_back(e);
}

void Host::releaseLatched() {
  for (int sc : freshKeys_) {
    uint8_t& h = held_[static_cast<size_t>(sc)];
    h = static_cast<uint8_t>(h & ~kFresh);
    if (h & kLatch) setKey(sc, kLatch, false);
  }
  freshKeys_.clear();
  mouseFresh_ = 0;
  for (int b = 1; b <= 3; ++b)
    if (mouseLatch_ & (1 << (b - 1))) setMouseButton(b, kLatch, false);
}

void Host::openControllers() {
  if (config_.controllerMap.empty()) return;
  if (script_ && !script_->usesPad()) return;  // nothing would drive a controller
  const std::filesystem::path path = programDir() / config_.controllerMap;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    if (script_) std::fprintf(stderr, "script: controller commands, but %s is missing\n", path.c_str());
    return;
  }
  PadMap map;
  std::string err;
  if (!loadPadMap(path, map, &err)) {
    std::fprintf(stderr, "controller table %s, %s: controllers are off\n", path.c_str(), err.c_str());
    return;
  }
  // A script's controller must work however the headless window's focus is.
  if (script_) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "controllers are off: %s\n", SDL_GetError());
    return;
  }
  padDefaults_ = map;
  pad_.setMap(withPadBindings(std::move(map), settings().pad), padChanges_);
  padChanges_.clear();
  padsOn_ = true;
  if (!script_) return;  // real controllers arrive as SDL_CONTROLLERDEVICEADDED events
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.name = "Script controller";
  virtualPadIndex_ = SDL_JoystickAttachVirtualEx(&d);
  SDL_GameController* gc = virtualPadIndex_ >= 0 ? SDL_GameControllerOpen(virtualPadIndex_) : nullptr;
  if (!gc) {
    std::fprintf(stderr, "script: no virtual controller: %s\n", SDL_GetError());
    return;
  }
  controllers_.push_back(gc);
  virtualPad_ = SDL_GameControllerGetJoystick(gc);
  virtualPadId_ = SDL_JoystickInstanceID(virtualPad_);
  // Its triggers use the whole axis range: at rest they are at its bottom.
  SDL_JoystickSetVirtualAxis(virtualPad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  SDL_JoystickSetVirtualAxis(virtualPad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
}

void Host::closeControllers() {
  if (!padsOn_) return;
  for (SDL_GameController* gc : controllers_) SDL_GameControllerClose(gc);
  controllers_.clear();
  if (virtualPadIndex_ >= 0) SDL_JoystickDetachVirtual(virtualPadIndex_);
  virtualPad_ = nullptr;
  virtualPadIndex_ = virtualPadId_ = -1;
  pad_.setMap(PadMap{}, padChanges_);
  padChanges_.clear();
  padButtons_ = 0;
  for (auto& h : held_) h &= ~kPad;
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  padsOn_ = false;
}

void Host::padEvent(const SDL_Event& ev) {
  if (!padsOn_) return;
  auto known = [&](SDL_JoystickID id) {
    for (SDL_GameController* gc : controllers_)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)) == id) return true;
    return false;
  };
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      if (script_) return;  // the script's own controller is open already; no other counts
      if (known(SDL_JoystickGetDeviceInstanceID(ev.cdevice.which))) return;
      SDL_GameController* gc = SDL_GameControllerOpen(ev.cdevice.which);
      if (!gc) {
        std::fprintf(stderr, "controller cannot be opened: %s\n", SDL_GetError());
        return;
      }
      controllers_.push_back(gc);
      const char* name = SDL_GameControllerName(gc);
      std::fprintf(stderr, "controller '%s' connected\n", name ? name : "?");
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const SDL_JoystickID id = ev.cdevice.which;
      for (size_t i = 0; i < controllers_.size(); ++i) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controllers_[i])) != id) continue;
        if (recorder_.isOpen()) {
          // The replay's controller lets go too.
          std::array<bool, PadMapper::kButtons> buttons{};
          std::array<float, PadMapper::kAxes> axes{};
          if (pad_.padState(id, buttons, axes)) {
            for (int b = 0; b < PadMapper::kButtons; ++b)
              if (buttons[b]) recordLine("pad up " + padButtonName(b));
            for (int a = 0; a < PadMapper::kAxes; ++a)
              if (axes[a] != 0) {
                padAxisNow_[a] = 0;
                recordAxisDue_[a] = true;
              }
          }
        }
        SDL_GameControllerClose(controllers_[i]);
        controllers_.erase(controllers_.begin() + static_cast<std::ptrdiff_t>(i));
        std::fprintf(stderr, "controller disconnected\n");
        break;
      }
      pad_.removed(id, padChanges_);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (script_ && ev.cbutton.which != virtualPadId_) return;
      const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
      if (oskPad(ev.cbutton.button, down)) return;
      // The Guide button is the menu's, never the game's.
      if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_GUIDE) {
        if (down) menuWanted_ = true;
        return;
      }
      if (recorder_.isOpen()) recordLine(std::string(down ? "pad down " : "pad up ") + padButtonName(ev.cbutton.button));
      pad_.button(ev.cbutton.which, ev.cbutton.button, down, padChanges_);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (script_ && ev.caxis.which != virtualPadId_) return;
      const int a = ev.caxis.axis;
      const float v = std::clamp(ev.caxis.value / 32767.0f, padAxisIsTrigger(a) ? 0.0f : -1.0f, 1.0f);
      if (a >= 0 && a < PadMapper::kAxes) {
        padAxisNow_[a] = v;
        recordAxisDue_[a] = true;
      }
      pad_.axis(ev.caxis.which, a, v, padChanges_);
      break;
    }
    default:
      return;
  }
  applyPadChanges();
}

void Host::applyPadChanges() {
  for (const PadChange& c : padChanges_) {
    switch (c.kind) {
      case PadChange::KeyDown: setKey(c.code, kPad, true); break;
      case PadChange::KeyUp: setKey(c.code, kPad, false); break;
      case PadChange::MouseDown: setMouseButton(c.code, kPad, true); break;
      case PadChange::MouseUp: setMouseButton(c.code, kPad, false); break;
    }
  }
  padChanges_.clear();
}

void Host::padPointerStep() {
  if (!padsOn_) return;
  float vx = 0, vy = 0;
  pad_.pointerVelocity(vx, vy);
  if (vx == 0 && vy == 0) return;
  stepPointer(mouseX_, mouseY_, vx, vy, delta_, config_.width, config_.height);
  mouseIn_ = true;
  Event e;
  e.type = EventType::MouseMove;
  e.x = mouseX_;
  e.y = mouseY_;
  events_.push_back(e);
  if (script_ || !window_ || !renderer_) return;
  // Keep the system cursor where the game's pointer is.
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  outputSize(ow, oh);
  SDL_Rect r = letterbox(ow, oh);
  const double px = r.x + (mouseX_ + 0.5) * r.w / config_.width;
  const double py = r.y + (mouseY_ + 0.5) * r.h / config_.height;
  warpX_ = static_cast<int>(px * ww / std::max(1, ow));
  warpY_ = static_cast<int>(py * wh / std::max(1, oh));
  SDL_WarpMouseInWindow(window_, warpX_, warpY_);
}

void Host::recordPadAxes() {
  if (!recorder_.isOpen()) return;
  for (int a = 0; a < PadMapper::kAxes; ++a) {
    if (!recordAxisDue_[a]) continue;
    recordAxisDue_[a] = false;
    if (padAxisNow_[a] == recordAxis_[a]) continue;
    recordAxis_[a] = padAxisNow_[a];
    char value[32];
    std::snprintf(value, sizeof value, "%.5g", static_cast<double>(padAxisNow_[a]));
    recordLine("pad axis " + padAxisName(a) + " " + value);
  }
}

void Host::applyScript() {
  const double now = scriptMs();
  const auto& cmds = script_->commands;
  // Tolerance: frame times are sums of 1000/fps and must not miss a whole-millisecond wait.
  while (scriptPos_ < cmds.size() && now + 1e-6 >= scriptWaitUntil_) {
    // A frame of a given length is the next frame's: its input follows it.
    if (cmds[scriptPos_].kind == ScriptCommand::Frame) return;
    const ScriptCommand& c = cmds[scriptPos_++];
    if (menuActive_ && menuScriptCommand(c)) continue;
    Event e;
    e.x = mouseX_;
    e.y = mouseY_;
    switch (c.kind) {
      case ScriptCommand::Wait: scriptWaitUntil_ += c.ms; break;
      case ScriptCommand::Frame: break;
      case ScriptCommand::FocusLost:
      case ScriptCommand::FocusGained:
        e.type = c.kind == ScriptCommand::FocusLost ? EventType::FocusLost : EventType::FocusGained;
        events_.push_back(e);
        break;
      case ScriptCommand::KeyDown: injectKey(c.scancode, true); break;
      case ScriptCommand::KeyUp: injectKey(c.scancode, false); break;
      case ScriptCommand::KeyTap:
        injectKey(c.scancode, true);
        tapRelease_.push_back(c.scancode);
        break;
      case ScriptCommand::Text:
        e.type = EventType::Text;
        e.text = c.text;
        events_.push_back(e);
        break;
      case ScriptCommand::MouseMove:
        mouseX_ = c.x;
        mouseY_ = c.y;
        mouseIn_ = true;
        e.type = EventType::MouseMove;
        e.x = c.x;
        e.y = c.y;
        events_.push_back(e);
        break;
      case ScriptCommand::MouseDown:
      case ScriptCommand::MouseClick:
      case ScriptCommand::MouseUp:
        if (c.at) {
          // Where the button went down or up, as in the recorded run: no move of its own.
          mouseX_ = c.x;
          mouseY_ = c.y;
          mouseIn_ = true;
        }
        setMouseButton(c.button, kKeyboard, c.kind != ScriptCommand::MouseUp);
        if (c.kind == ScriptCommand::MouseClick) buttonRelease_.push_back(c.button);
        break;
      case ScriptCommand::Wheel:
        e.type = EventType::Wheel;
        e.wheel = c.wheel;
        events_.push_back(e);
        break;
      case ScriptCommand::PadDown:
      case ScriptCommand::PadUp:
        if (virtualPad_) SDL_JoystickSetVirtualButton(virtualPad_, c.button, c.kind == ScriptCommand::PadDown);
        padDirty_ = true;
        break;
      case ScriptCommand::PadAxis:
        if (virtualPad_) {
          // Stick axes are signed; a trigger's 0 .. 1 spans the whole raw range.
          const double raw = padAxisIsTrigger(c.button) ? c.x * 65535.0 - 32768.0 : c.x * 32767.0;
          SDL_JoystickSetVirtualAxis(virtualPad_, c.button,
                                     static_cast<Sint16>(std::clamp(std::lround(raw), -32768L, 32767L)));
        }
        padDirty_ = true;
        break;
      case ScriptCommand::Shot: pendingShots_.push_back(c.text); break;
      case ScriptCommand::Quit: quitAfterFrame_ = true; return;
    }
  }
  // The end of the script acts as quit, after this frame has been drawn.
  if (scriptPos_ >= cmds.size() && now + 1e-6 >= scriptWaitUntil_) quitAfterFrame_ = true;
}

void Host::recordLine(const std::string& line) { recorder_.line(line); }

void Host::record(const Event& e) {
  if (!recorder_.isOpen()) return;
  const char* btn = e.button == 1 ? "left" : e.button == 2 ? "middle" : "right";
  // The pointer's place to the last bit of its float (game pixels have fractions when the
  // window is scaled), as the replay must see it.
  char at[64];
  std::snprintf(at, sizeof at, "%.9g %.9g", static_cast<double>(e.x), static_cast<double>(e.y));
  // A key the script cannot name (no game reads it) stays out: the replay could not be read.
  const bool named = scancodeFromScriptName(scriptKeyName(e.scancode)) == e.scancode;
  // Text with a blank at either end (or a quote first) goes between quotes.
  const bool quote = !e.text.empty() && (e.text.front() == ' ' || e.text.back() == ' ' || e.text.front() == '"' ||
                                          e.text.front() == '\t' || e.text.back() == '\t');
  switch (e.type) {
    // A key's auto-repeat is another down of a held key, which the replay takes as a repeat.
    case EventType::KeyDown: if (named) recordLine("key down " + scriptKeyName(e.scancode)); break;
    case EventType::KeyUp: if (named) recordLine("key up " + scriptKeyName(e.scancode)); break;
    case EventType::Text:
      if (!e.text.empty()) recordLine(quote ? "text \"" + e.text + "\"" : "text " + e.text);
      break;
    case EventType::MouseMove: recordLine(std::string("mouse move ") + at); break;
    case EventType::MouseDown: recordLine(std::string("mouse down ") + btn + " " + at); break;
    case EventType::MouseUp: recordLine(std::string("mouse up ") + btn + " " + at); break;
    case EventType::Wheel: recordLine("wheel " + std::to_string(e.wheel)); break;
    case EventType::FocusLost: recordLine("focus lost"); break;
    case EventType::FocusGained: recordLine("focus gained"); break;
  }
}

void Host::outputSize(int& w, int& h) const {
  if (canvasSurface_) {
    // What the picture is shown in: the window's surface (SDL makes it anew after a resize).
    if (SDL_Surface* ws = window_ ? SDL_GetWindowSurface(window_) : nullptr) {
      w = ws->w;
      h = ws->h;
    }
    return;
  }
  SDL_GetRendererOutputSize(renderer_, &w, &h);
}

SDL_Rect Host::letterbox() const {
  int ow = config_.width, oh = config_.height;
  outputSize(ow, oh);
  return letterbox(ow, oh);
}

SDL_Rect Host::letterbox(int ow, int oh) const {
  double scale = std::min(static_cast<double>(ow) / config_.width,
                          static_cast<double>(oh) / config_.height);
  // Whole multiples only, where the window holds at least the picture itself.
  if (scaling_ == Scaling::Whole && scale >= 1) scale = std::floor(scale);
  if (scale <= 0) scale = 1;
  SDL_Rect r;
  r.w = static_cast<int>(std::lround(config_.width * scale));
  r.h = static_cast<int>(std::lround(config_.height * scale));
  r.x = (ow - r.w) / 2;
  r.y = (oh - r.h) / 2;
  return r;
}

void Host::windowToGame(int wx, int wy, float& gx, float& gy) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  outputSize(ow, oh);
  double px = wx * (static_cast<double>(ow) / std::max(1, ww));
  double py = wy * (static_cast<double>(oh) / std::max(1, wh));
  SDL_Rect r = letterbox(ow, oh);
  double x = (px - r.x) * config_.width / std::max(1, r.w);
  double y = (py - r.y) * config_.height / std::max(1, r.h);
  gx = static_cast<float>(std::clamp(x, 0.0, config_.width - 1.0));
  gy = static_cast<float>(std::clamp(y, 0.0, config_.height - 1.0));
}

void Host::bindCanvas() {
  if (!renderer_) return;
  if (canvasSurface_) {
    // The renderer's own picture: SDL would bring back the clip rectangle it had there, where
    // switching to a canvas texture drops it. Engines are given the same either way.
    if (!SDL_GetRenderTarget(renderer_)) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_SetRenderTarget(renderer_, canvas_);
}

bool Host::saveScreenshot(const std::string& path) {
  if (!renderer_) return false;
  SDL_Texture* prev = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, canvas_);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, config_.width, config_.height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  bool ok = false;
  if (s) {
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0) {
      // The picture is what the player sees: fully opaque.
      auto* px = static_cast<uint32_t*>(s->pixels);
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) px[y * (s->pitch / 4) + x] |= 0xFF000000u;
      ok = IMG_SavePNG(s, path.c_str()) == 0;
    }
    SDL_FreeSurface(s);
  }
  SDL_SetRenderTarget(renderer_, prev);
  return ok;
}

namespace {

// Shows a picture through SDL. In a page SDL would give the browser a turn after showing it;
// the frame's end gives it one already (web::frameDone), and a second turn in mid-frame costs
// the browser's whole round trip. SDL_Delay keeps yielding: the hint is off only meanwhile.
template <typename Show>
void withoutMidFrameYield(Show show) {
#ifdef __EMSCRIPTEN__
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  show();
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "1");
#else
  show();
#endif
}

}  // namespace

void Host::present() {
  if (!renderer_) return;
  for (const auto& shot : pendingShots_)
    if (!saveScriptShot(shot)) std::fprintf(stderr, "script: cannot save shot %s\n", shot.c_str());
  pendingShots_.clear();
  if (canvasSurface_) {
    showCanvasSurface();
    return;
  }
  // A GPU renderer: the canvas texture, letterboxed, over a cleared window.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  const SDL_Rect r = letterbox();
  SDL_RenderClear(renderer_);
  SDL_SetTextureScaleMode(canvas_, smoothFor(r) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_RenderCopy(renderer_, canvas_, nullptr, &r);
  drawHint(nullptr, r);
  withoutMidFrameYield([this] { SDL_RenderPresent(renderer_); });
  bindCanvas();
}

void Host::showCanvasSurface() {
  bindCanvas();
  SDL_RenderFlush(renderer_);
  // As the renderer's own presenting left it: black to draw with, no clip rectangle.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderSetClipRect(renderer_, nullptr);
#ifdef __EMSCRIPTEN__
  // The page's canvas has the game's size (the page scales it): the picture goes there as it is.
  {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww == canvasSurface_->w && wh == canvasSurface_->h && web::showPicture(canvasSurface_)) return;
  }
#endif
  SDL_Surface* ws = SDL_GetWindowSurface(window_);
  if (!ws) return;
  const SDL_Rect r = letterbox(ws->w, ws->h);
  // The window's pixels stay from frame to frame: the bars beside the picture are painted when
  // the surface or the picture's place is new, the picture itself every frame.
  if (barsOn_ != ws || barsW_ != ws->w || barsH_ != ws->h || !SDL_RectEquals(&barsFor_, &r)) {
    const SDL_Rect bars[4] = {{0, 0, ws->w, r.y},
                              {0, r.y + r.h, ws->w, ws->h - r.y - r.h},
                              {0, r.y, r.x, r.h},
                              {r.x + r.w, r.y, ws->w - r.x - r.w, r.h}};
    const Uint32 black = SDL_MapRGBA(ws->format, 0, 0, 0, 255);
    for (const SDL_Rect& b : bars)
      if (b.w > 0 && b.h > 0) SDL_FillRect(ws, &b, black);
    barsOn_ = ws;
    barsW_ = ws->w;
    barsH_ = ws->h;
    barsFor_ = r;
  }
  // A picture shrunk into a small window keeps its thin lines when smoothed.
  SDL_Rect at = r;
  if (!(smoothFor(r) && SDL_SoftStretchLinear(canvasSurface_, nullptr, ws, &at) == 0) &&
      !stretch_.copy(*canvasSurface_, *ws, r))
    SDL_BlitScaled(canvasSurface_, nullptr, ws, &at);
  drawHint(ws, r);
#ifdef __EMSCRIPTEN__
  if (web::showPicture(ws)) return;
#endif
  withoutMidFrameYield([this] { SDL_UpdateWindowSurface(window_); });
}

bool Host::frameWanted() const { return !drawOnlyShots_ || !pendingShots_.empty(); }

bool Host::scancodeHeld(int scancode) const {
  return scancode > 0 && scancode < SDL_NUM_SCANCODES && (held_[scancode] & kHolders) != 0;
}

bool Host::vkHeld(int vk) const {
  if (vk == 1) return mouseHeld(1);
  if (vk == 2) return mouseHeld(3);
  if (vk == 4) return mouseHeld(2);
  int sc[4];
  int n = scancodesForVk(vk, sc, 4);
  for (int i = 0; i < n; ++i)
    if (scancodeHeld(sc[i])) return true;
  return false;
}

bool Host::dikHeld(int dik) const { return scancodeHeld(scancodeForDik(dik)); }

bool Host::mouseHeld(int button) const {
  return button >= 1 && button <= 3 && ((mouseButtons_ | padButtons_ | mouseLatch_) & (1 << (button - 1))) != 0;
}

// startTextInput and stopTextInput are in menu_run.cpp: they bring out the on-screen keyboard.

void Host::setTitle(const std::string& utf8) {
  config_.title = utf8;
  if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
}

bool Host::fullscreen() const {
#ifdef __EMSCRIPTEN__
  // The browser also leaves full screen by itself (Escape, the page's button): SDL's window
  // flags follow the page, and a request not granted yet is no full screen either.
  if (window_) return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
#endif
  return config_.fullscreen;
}

void Host::setFullscreen(bool on) {
  const bool was = fullscreen();
  if (window_ && on && !was) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
  const bool leaving = was && !on;
  config_.fullscreen = on;
  if (!window_) return;
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (leaving) {
    // Back to the window's own size (a window opened full screen has the game's).
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

bool Host::makeCanvasSurface(int width, int height) {
  canvasPixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  canvasSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(canvasPixels_.data(), width, height, 32, width * 4,
                                                      canvasFormat_);
  if (!canvasSurface_) return false;
  // Shown whole, opaque, as the screenshots show it.
  SDL_SetSurfaceBlendMode(canvasSurface_, SDL_BLENDMODE_NONE);
  return true;
}

// A new size for the renderer's own picture. The renderer keeps the surface it was made for
// (and the engines' textures are its), so the surface takes the new pixels in place.
bool Host::setCanvasPixels(int width, int height) {
  std::vector<uint32_t> px;
  try {
    px.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderFlush(renderer_);
  canvasPixels_.swap(px);
  canvasSurface_->pixels = canvasPixels_.data();
  canvasSurface_->w = width;
  canvasSurface_->h = height;
  canvasSurface_->pitch = width * 4;
  SDL_SetClipRect(canvasSurface_, nullptr);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  return true;
}

SDL_Texture* Host::makeCanvas(int width, int height) {
  SDL_Texture* c = SDL_CreateTexture(renderer_, canvasFormat_, SDL_TEXTUREACCESS_TARGET, width, height);
  if (c) SDL_SetTextureScaleMode(c, config_.smoothScaling ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return c;
}

bool Host::resize(int width, int height) {
  if (!renderer_ || width <= 0 || height <= 0) return false;
  if (width == config_.width && height == config_.height) return true;
  if (canvasSurface_) {
    if (width > 16384 || height > 16384 || !setCanvasPixels(width, height)) return false;
  } else {
    SDL_Texture* c = makeCanvas(width, height);
    if (!c) return false;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(canvas_);
    canvas_ = c;
  }
  config_.width = width;
  config_.height = height;
  windowedW_ = width;
  windowedH_ = height;
  if (!fullscreen()) SDL_SetWindowSize(window_, width, height);
  bindCanvas();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  return true;
}

void Host::showCursor(bool on) {
  config_.showCursor = on;
  SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

void Host::setMouseGrab(bool on) {
  if (window_) SDL_SetWindowGrab(window_, on ? SDL_TRUE : SDL_FALSE);
}

}  // namespace core
