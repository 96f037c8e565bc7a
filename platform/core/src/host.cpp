// The SDL2 host: window, canvas, clock, input, script player and recorder, screenshots.
#include "core/host.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "core/files.h"
#include "core/keys.h"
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

Host::Host() : held_(SDL_NUM_SCANCODES, 0) {}

Host::~Host() { close(); }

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
  }

  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // A script run draws in software; the window's own surface must not go through GL either
  // (on the offscreen driver that costs several milliseconds a frame).
  if (script_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef __EMSCRIPTEN__
  // The page is the window, and a browser grants full screen only on a key or click: the game
  // starts in the page, and full screen is the player's (Alt+Enter or the page's button).
  config_.fullscreen = false;
#endif
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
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
    renderer_ = SDL_CreateRenderer(window_, -1,
                                   SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                       SDL_RENDERER_TARGETTEXTURE);
    // A GL that rasterises on the CPU costs several times what SDL's own software renderer
    // does for the same frames: take that one instead (unless SDL_RENDER_DRIVER names one).
    if (renderer_ && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && softwareGl(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    vsync_ = renderer_ != nullptr;
    // The software renderer's window surface must not itself go through GL.
    if (!renderer_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!renderer_)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) {
    if (error) *error = SDL_GetError();
    close();
    return false;
  }
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  if (software_ && !script_) {
    // In a real window the software renderer shows the canvas in the window surface's own
    // format (no conversion per pixel) and scales it by the nearest pixel: a linear stretch
    // of the whole picture is most of a frame's cost there.
    canvasFormat_ = SDL_GetWindowPixelFormat(window_);
    if (SDL_ISPIXELFORMAT_ALPHA(canvasFormat_) || SDL_BYTESPERPIXEL(canvasFormat_) != 4)
      canvasFormat_ = SDL_PIXELFORMAT_ARGB8888;
    config_.smoothScaling = false;
  }
  canvas_ = makeCanvas(config_.width, config_.height);
  if (!canvas_) {
    if (error) *error = SDL_GetError();
    close();
    return false;
  }
  bindCanvas();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_ShowCursor(config_.showCursor ? SDL_ENABLE : SDL_DISABLE);

  if (const char* rec = std::getenv("PLATFORM_RECORD"); rec && *rec && !script_) {
    recordFile_ = std::fopen(rec, "w");
    if (recordFile_) std::fprintf(recordFile_, "# recorded input\n");
    else std::fprintf(stderr, "record %s: cannot be created\n", rec);
  }

  startTicks_ = SDL_GetPerformanceCounter();
  lastFrameTicks_ = startTicks_;
  frames_ = 0;
  quit_ = false;
  return true;
}

void Host::close() {
  if (recordFile_) {
    double ms = nowMs() - recordLastMs_;
    if (ms >= 1) std::fprintf(recordFile_, "wait %.0f\n", ms);
    std::fclose(recordFile_);
    recordFile_ = nullptr;
  }
  for (const auto& s : pendingShots_)
    std::fprintf(stderr, "script: shot %s was not taken (the program ended first)\n", s.c_str());
  pendingShots_.clear();
  if (canvas_) SDL_DestroyTexture(canvas_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  canvas_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

double Host::nowMs() const {
  if (script_) return static_cast<double>(frames_) * 1000.0 / config_.fps;
  return static_cast<double>(SDL_GetPerformanceCounter() - startTicks_) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

bool Host::frame() {
  if (quit_ || !window_) return false;
  events_.clear();
  if (script_) {
    // Virtual time: every frame is exactly one frame period long, and nothing waits.
    if (started_) ++frames_;
    started_ = true;
    delta_ = 1.0 / config_.fps;
    for (int sc : tapRelease_) injectKey(sc, false);
    tapRelease_.clear();
    for (int b : buttonRelease_) {
      mouseButtons_ &= ~(1 << (b - 1));
      Event e;
      e.type = EventType::MouseUp;
      e.button = b;
      e.x = mouseX_;
      e.y = mouseY_;
      events_.push_back(e);
    }
    buttonRelease_.clear();
    if (quitAfterFrame_) {
      quit_ = true;
      return false;
    }
    web::frameDone(0);
    pollSdl();
    applyScript();
  } else {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double period = 1.0 / config_.fps;
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastFrameTicks_) / freq;
    // Sleep away what is left of the frame; the last millisecond or so is left to the
    // scheduler's granularity rather than spun.
#ifdef __EMSCRIPTEN__
    // The browser runs only while the program waits: always give it the rest of the frame.
    web::frameDone(elapsed < period ? static_cast<int>((period - elapsed) * 1000.0) : 0);
#else
    if (elapsed < period) {
      SDL_Delay(static_cast<Uint32>((period - elapsed) * 1000.0));
    }
#endif
    Uint64 now = SDL_GetPerformanceCounter();
    delta_ = std::min(kMaxRealDelta, static_cast<double>(now - lastFrameTicks_) / freq);
    lastFrameTicks_ = now;
    if (started_) ++frames_;
    started_ = true;
    pollSdl();
  }
  return !quit_;
}

void Host::pollSdl() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (ev.type == SDL_QUIT) {
      quit_ = true;
      continue;
    }
    if (ev.type == SDL_WINDOWEVENT) {
      Event e;
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: e.type = EventType::FocusLost; events_.push_back(e); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = EventType::FocusGained; events_.push_back(e); break;
        case SDL_WINDOWEVENT_ENTER: if (!script_) mouseIn_ = true; break;
        case SDL_WINDOWEVENT_LEAVE: if (!script_) mouseIn_ = false; break;
        default: break;
      }
      continue;
    }
    if (script_) continue;  // a playing script is the only input
    Event e;
    switch (ev.type) {
      case SDL_KEYDOWN: {
        bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
        if (alt && (ev.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                    ev.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
          if (!ev.key.repeat) setFullscreen(!config_.fullscreen);
          continue;
        }
        e.type = EventType::KeyDown;
        e.scancode = ev.key.keysym.scancode;
        e.repeat = ev.key.repeat != 0;
        if (e.scancode >= 0 && e.scancode < SDL_NUM_SCANCODES) held_[e.scancode] = 1;
        break;
      }
      case SDL_KEYUP:
        e.type = EventType::KeyUp;
        e.scancode = ev.key.keysym.scancode;
        if (e.scancode >= 0 && e.scancode < SDL_NUM_SCANCODES) held_[e.scancode] = 0;
        break;
      case SDL_TEXTINPUT:
        e.type = EventType::Text;
        e.text = ev.text.text;
        break;
      case SDL_MOUSEMOTION:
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
        if (e.type == EventType::MouseDown) mouseButtons_ |= 1 << (e.button - 1);
        else mouseButtons_ &= ~(1 << (e.button - 1));
        break;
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
}

void Host::injectKey(int scancode, bool down) {
  Event e;
  e.type = down ? EventType::KeyDown : EventType::KeyUp;
  e.scancode = scancode;
  e.x = mouseX_;
  e.y = mouseY_;
  held_[scancode] = down ? 1 : 0;
  events_.push_back(e);
}

void Host::applyScript() {
  const double now = nowMs();
  const auto& cmds = script_->commands;
  // Tolerance: frame times are sums of 1000/fps and must not miss a whole-millisecond wait.
  while (scriptPos_ < cmds.size() && now + 1e-6 >= scriptWaitUntil_) {
    const ScriptCommand& c = cmds[scriptPos_++];
    Event e;
    e.x = mouseX_;
    e.y = mouseY_;
    switch (c.kind) {
      case ScriptCommand::Wait: scriptWaitUntil_ += c.ms; break;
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
        mouseButtons_ |= 1 << (c.button - 1);
        e.type = EventType::MouseDown;
        e.button = c.button;
        events_.push_back(e);
        if (c.kind == ScriptCommand::MouseClick) buttonRelease_.push_back(c.button);
        break;
      case ScriptCommand::MouseUp:
        mouseButtons_ &= ~(1 << (c.button - 1));
        e.type = EventType::MouseUp;
        e.button = c.button;
        events_.push_back(e);
        break;
      case ScriptCommand::Wheel:
        e.type = EventType::Wheel;
        e.wheel = c.wheel;
        events_.push_back(e);
        break;
      case ScriptCommand::Shot: pendingShots_.push_back(c.text); break;
      case ScriptCommand::Quit: quitAfterFrame_ = true; return;
    }
  }
  // The end of the script acts as quit, after this frame has been drawn.
  if (scriptPos_ >= cmds.size() && now + 1e-6 >= scriptWaitUntil_) quitAfterFrame_ = true;
}

void Host::record(const Event& e) {
  if (!recordFile_) return;
  if (e.type == EventType::KeyDown && e.repeat) return;
  double now = nowMs();
  double ms = std::floor(now - recordLastMs_);
  if (ms >= 1) {
    std::fprintf(recordFile_, "wait %.0f\n", ms);
    recordLastMs_ += ms;
  }
  const char* btn = e.button == 1 ? "left" : e.button == 2 ? "middle" : "right";
  switch (e.type) {
    case EventType::KeyDown: std::fprintf(recordFile_, "key down %s\n", scriptKeyName(e.scancode).c_str()); break;
    case EventType::KeyUp: std::fprintf(recordFile_, "key up %s\n", scriptKeyName(e.scancode).c_str()); break;
    case EventType::Text: std::fprintf(recordFile_, "text %s\n", e.text.c_str()); break;
    case EventType::MouseMove: std::fprintf(recordFile_, "mouse move %.0f %.0f\n", e.x, e.y); break;
    case EventType::MouseDown: std::fprintf(recordFile_, "mouse move %.0f %.0f\nmouse down %s\n", e.x, e.y, btn); break;
    case EventType::MouseUp: std::fprintf(recordFile_, "mouse up %s\n", btn); break;
    case EventType::Wheel: std::fprintf(recordFile_, "wheel %d\n", e.wheel); break;
    default: break;
  }
  std::fflush(recordFile_);
}

SDL_Rect Host::letterbox() const {
  int ow = config_.width, oh = config_.height;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  double scale = std::min(static_cast<double>(ow) / config_.width,
                          static_cast<double>(oh) / config_.height);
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
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  double px = wx * (static_cast<double>(ow) / std::max(1, ww));
  double py = wy * (static_cast<double>(oh) / std::max(1, wh));
  SDL_Rect r = letterbox();
  double x = (px - r.x) * config_.width / std::max(1, r.w);
  double y = (py - r.y) * config_.height / std::max(1, r.h);
  gx = static_cast<float>(std::clamp(x, 0.0, config_.width - 1.0));
  gy = static_cast<float>(std::clamp(y, 0.0, config_.height - 1.0));
}

void Host::bindCanvas() {
  if (renderer_) SDL_SetRenderTarget(renderer_, canvas_);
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

void Host::present() {
  if (!renderer_) return;
  for (const auto& shot : pendingShots_)
    if (!saveScreenshot(shot)) std::fprintf(stderr, "script: cannot save shot %s\n", shot.c_str());
  pendingShots_.clear();
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_Rect r = letterbox();
  if (software_) {
    // The software renderer keeps the window's pixels from frame to frame: only the bars
    // beside the picture are painted, not the window under it.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const SDL_Rect bars[4] = {{0, 0, ow, r.y},
                              {0, r.y + r.h, ow, oh - r.y - r.h},
                              {0, r.y, r.x, r.h},
                              {r.x + r.w, r.y, ow - r.x - r.w, r.h}};
    SDL_BlendMode blend;
    SDL_GetRenderDrawBlendMode(renderer_, &blend);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    for (const SDL_Rect& b : bars)
      if (b.w > 0 && b.h > 0) SDL_RenderFillRect(renderer_, &b);
    SDL_SetRenderDrawBlendMode(renderer_, blend);
  } else {
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, canvas_, nullptr, &r);
  SDL_RenderPresent(renderer_);
  bindCanvas();
}

bool Host::frameWanted() const { return !drawOnlyShots_ || !pendingShots_.empty(); }

bool Host::scancodeHeld(int scancode) const {
  return scancode > 0 && scancode < SDL_NUM_SCANCODES && held_[scancode];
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
  return button >= 1 && button <= 3 && (mouseButtons_ & (1 << (button - 1))) != 0;
}

void Host::startTextInput() { SDL_StartTextInput(); }
void Host::stopTextInput() { SDL_StopTextInput(); }

void Host::setTitle(const std::string& utf8) {
  config_.title = utf8;
  if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
}

void Host::setFullscreen(bool on) {
  if (window_ && on && !config_.fullscreen) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
  const bool leaving = config_.fullscreen && !on;
  config_.fullscreen = on;
  if (!window_) return;
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (leaving) {
    // Back to the window's own size (a window opened full screen has the game's).
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

SDL_Texture* Host::makeCanvas(int width, int height) {
  SDL_Texture* c = SDL_CreateTexture(renderer_, canvasFormat_, SDL_TEXTUREACCESS_TARGET, width, height);
  if (c) SDL_SetTextureScaleMode(c, config_.smoothScaling ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return c;
}

bool Host::resize(int width, int height) {
  if (!renderer_ || width <= 0 || height <= 0) return false;
  if (width == config_.width && height == config_.height) return true;
  SDL_Texture* c = makeCanvas(width, height);
  if (!c) return false;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_DestroyTexture(canvas_);
  canvas_ = c;
  config_.width = width;
  config_.height = height;
  windowedW_ = width;
  windowedH_ = height;
  if (!config_.fullscreen) SDL_SetWindowSize(window_, width, height);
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
