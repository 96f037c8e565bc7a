// The host's side of the player's menu: reading the settings and the key table, the key remap
// on the keyboard's path, and the menu's own loop inside frame(): while it runs the game's
// clock, input and sound stand still, and what the player lets go of meanwhile reaches the
// game when the menu closes. Relies on host.cpp for the window, the canvas and the script.
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/audio.h"
#include "core/files.h"
#include "core/host.h"
#include "core/menu.h"
#include "core/menu_canvas.h"
#include "core/script.h"
#include "core/web.h"

namespace core {

namespace {
constexpr double kHintMs = 5000;      // how long the start hint shows
constexpr double kHintFadeMs = 1000;  // its fading out, at the end of that
}  // namespace

struct Host::MenuState {
  Menu menu;
  OnScreenKeyboard osk;
  std::string oskDrawn;                // the key chosen when it was last drawn (GPU texture)
  SDL_Texture* oskTex = nullptr;
  std::filesystem::path settingsFile;  // empty: settings are not kept (a script run)
  bool dirty = true;                   // the menu's picture must be drawn again
  SDL_Surface* drawnOn = nullptr;      // the window surface it was drawn on
  int drawnW = 0, drawnH = 0;
  std::vector<int> releaseOnClose;     // keys let go while it was open
  int mouseReleaseOnClose = 0;         // bits (button - 1)
  bool bindingsChanged = false;
  std::pair<float, float> lastPointer{-1, -1};  // a script's pointer, in the window's pixels
  std::vector<std::pair<int, bool>> pausedChannels;  // channels it paused
  bool pausedMusic = false;
  Uint64 hintStart = 0;                // performance counter at open; 0: no hint
  // GPU renderer: the menu and the hint as textures over the canvas.
  SDL_Surface* dimmed = nullptr;       // the paused game's picture, shaded (software)
  SDL_Surface* overlay = nullptr;
  SDL_Texture* overlayTex = nullptr;
  SDL_Texture* hintTex = nullptr;
  int hintW = 0, hintH = 0;
  void freeTextures() {
    if (dimmed) SDL_FreeSurface(dimmed);
    dimmed = nullptr;
    if (overlayTex) SDL_DestroyTexture(overlayTex);
    if (hintTex) SDL_DestroyTexture(hintTex);
    if (oskTex) SDL_DestroyTexture(oskTex);
    if (overlay) SDL_FreeSurface(overlay);
    overlayTex = hintTex = oskTex = nullptr;
    oskDrawn.clear();
    overlay = nullptr;
  }
};

Host::Host() : held_(SDL_NUM_SCANCODES, 0), menu_(std::make_unique<MenuState>()) {}

Host::~Host() { close(); }

const Settings& Host::settings() const { return menu_->menu.settings(); }

// Script time: the game's clock and the frames the menu was open, which only the script counts.
double Host::scriptMs() const { return nowMs() + static_cast<double>(menuFrames_) * 1000.0 / config_.fps; }

void Host::menuLoadSettings() {
  MenuState& m = *menu_;
  KeyTable table;
  const std::filesystem::path tablePath = programDir() / "keys.txt";
  std::error_code ec;
  if (std::filesystem::exists(tablePath, ec)) {
    std::string err;
    if (!loadKeyTable(tablePath, table, &err))
      std::fprintf(stderr, "key table %s, %s: the menu lists no keys\n", tablePath.c_str(), err.c_str());
  }
  if (table.game.empty()) {
    // Without a table the program's own name stands for the game ("vatrel" -> "Vatrel").
    std::string name = config_.title.empty() ? "Game" : config_.title;
    table.game = name;
  }
  Settings s;
  // A script run is the same on every machine: the player's settings are neither read nor
  // written then, and the menu works on the defaults.
  m.settingsFile = script_ ? std::filesystem::path() : settingsPath(table.game);
  if (!m.settingsFile.empty()) {
    std::string message;
    s = loadSettings(m.settingsFile, &message);
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  }
  if (s.fullscreen >= 0) config_.fullscreen = s.fullscreen == 1;
  scaling_ = s.scaling;
  remap_.setBindings(s.keys);
  m.menu.setup(std::move(table), PadMap{}, std::move(s));
  m.dirty = true;
  m.hintStart = 0;
}

void Host::menuStart() {
  MenuState& m = *menu_;
  // The controller table as shipped is what the menu's reset goes back to.
  m.menu.setup(m.menu.keyTable(), padDefaults_, m.menu.settings());
  applyMenuSettings(Menu::kVolume | Menu::kPacing);
  if (!script_) m.hintStart = SDL_GetPerformanceCounter();
}

void Host::menuStop() {
  MenuState& m = *menu_;
  m.freeTextures();
  m.drawnOn = nullptr;
  SurfaceMenuCanvas::releaseFonts();
}

void Host::applyMenuSettings(unsigned changes) {
  const Settings& s = settings();
  if (changes & Menu::kVolume) {
    Mix_MasterVolume(s.soundVolume * MIX_MAX_VOLUME / 100);
    Audio::setMusicScale(static_cast<float>(s.musicVolume) / 100.0f);
  }
  if ((changes & Menu::kScreen) && s.fullscreen >= 0 && window_) setFullscreen(s.fullscreen == 1);
  if (changes & Menu::kScaling) {
    scaling_ = s.scaling;
    barsOn_ = nullptr;  // the picture's place may change
  }
  // With the display's refresh the GPU renderer waits for it when presenting; with the game's
  // own rate only the host's timer paces.
  if ((changes & Menu::kPacing) && renderer_ && !canvasSurface_)
    SDL_RenderSetVSync(renderer_, s.pacing == Pacing::Display ? 1 : 0);
  if (changes & Menu::kBindings) menu_->bindingsChanged = true;
}

bool Host::smoothFor(const SDL_Rect& r) const {
  switch (scaling_) {
    case Scaling::Smooth: return true;
    case Scaling::Sharp:
    case Scaling::Whole: return false;
    default:
      // Shrunk, nearest pixels would drop whole lines of the picture.
      if (r.w < config_.width || r.h < config_.height) return true;
      return config_.smoothScaling;
  }
}

void Host::keyboardKey(int scancode, bool down, bool repeat) {
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return;
  if (menuActive_) {
    MenuState& m = *menu_;
    auto& rel = m.releaseOnClose;
    if (down) {
      rel.erase(std::remove(rel.begin(), rel.end(), scancode), rel.end());
      m.menu.key(scancode, repeat);
      menuAfterInput();
    } else if (remap_.pressed(scancode) && std::find(rel.begin(), rel.end(), scancode) == rel.end()) {
      rel.push_back(scancode);
    }
    return;
  }
  if (down && !repeat) lastFromPad_ = false;
  if (scancode == SDL_SCANCODE_F1) {
    // The menu's key: the game never sees it, pressed or let go.
    if (down && !repeat) menuWanted_ = true;
    return;
  }
  Event e;
  e.x = mouseX_;
  e.y = mouseY_;
  if (down && repeat) {
    if (!remap_.pressed(scancode)) return;
    for (int g : remap_.targets(scancode)) setKey(g, kKeyboard, true, true);
    return;
  }
  for (int g : down ? remap_.press(scancode) : remap_.release(scancode)) {
    e.type = down ? EventType::KeyDown : EventType::KeyUp;
    e.scancode = g;
    record(e);  // the game's keys, so that a replay needs no settings
    setKey(g, kKeyboard, down);
  }
}

void Host::menuAfterInput() {
  MenuState& m = *menu_;
  m.dirty = true;
  if (const unsigned ch = m.menu.takeChanges()) {
    applyMenuSettings(ch);
    if (!m.settingsFile.empty()) {
      std::string err;
      if (!saveSettings(m.settingsFile, settings(), &err))
        std::fprintf(stderr, "settings %s cannot be saved: %s\n", m.settingsFile.c_str(), err.c_str());
    }
  }
  switch (m.menu.takeAction()) {
    case Menu::Action::Close: menuActive_ = false; break;
    case Menu::Action::Quit:
      menuActive_ = false;
      quit_ = true;
      break;
    default: break;
  }
}

namespace {
// A point of the window (in its own coordinates) in the drawable's pixels, where the menu is
// drawn.
void toOutput(SDL_Window* w, int ow, int oh, int x, int y, float& px, float& py) {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(w, &ww, &wh);
  px = static_cast<float>(x) * ow / std::max(1, ww);
  py = static_cast<float>(y) * oh / std::max(1, wh);
}
}  // namespace

bool Host::menuEvent(const SDL_Event& ev) {
  MenuState& m = *menu_;
  int ow = 1, oh = 1;
  outputSize(ow, oh);
  float x = 0, y = 0;
  const bool padEventType = ev.type == SDL_CONTROLLERBUTTONDOWN || ev.type == SDL_CONTROLLERBUTTONUP ||
                            ev.type == SDL_CONTROLLERAXISMOTION;
  if (script_ && !padEventType) return ev.type != SDL_CONTROLLERDEVICEADDED && ev.type != SDL_CONTROLLERDEVICEREMOVED &&
                                       ev.type != SDL_JOYDEVICEADDED;
  switch (ev.type) {
    case SDL_KEYDOWN:
      if ((ev.key.keysym.mod & KMOD_ALT) && (ev.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                                             ev.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
        if (!ev.key.repeat) setFullscreen(!fullscreen());
        m.dirty = true;
        return true;
      }
      keyboardKey(ev.key.keysym.scancode, true, ev.key.repeat != 0);
      return true;
    case SDL_KEYUP:
      keyboardKey(ev.key.keysym.scancode, false, false);
      return true;
    case SDL_TEXTINPUT:
      return true;
    case SDL_MOUSEMOTION:
      toOutput(window_, ow, oh, ev.motion.x, ev.motion.y, x, y);
      m.menu.pointer(x, y);
      m.dirty = true;
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button == SDL_BUTTON_LEFT) {
        toOutput(window_, ow, oh, ev.button.x, ev.button.y, x, y);
        m.menu.click(x, y);
        menuAfterInput();
      }
      return true;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button >= 1 && ev.button.button <= 3 && (mouseButtons_ & (1 << (ev.button.button - 1))))
        m.mouseReleaseOnClose |= 1 << (ev.button.button - 1);
      return true;
    case SDL_MOUSEWHEEL: {
      const int n = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
      m.menu.wheel(n);
      menuAfterInput();
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      if (script_ && ev.cbutton.which != virtualPadId_) return true;
      m.menu.padButton(ev.cbutton.button);
      menuAfterInput();
      return true;
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return true;  // the controllers' state is taken afresh when the menu closes
    default:
      return false;
  }
}

bool Host::menuScriptCommand(const ScriptCommand& c) {
  MenuState& m = *menu_;
  int ow = 1, oh = 1;
  outputSize(ow, oh);
  const SDL_Rect r = letterbox(ow, oh);
  // The script's pointer is in game pixels: where that lies on the window.
  auto out = [&](float gx, float gy, float& x, float& y) {
    x = r.x + (gx + 0.5f) * r.w / config_.width;
    y = r.y + (gy + 0.5f) * r.h / config_.height;
  };
  float x = 0, y = 0;
  switch (c.kind) {
    case ScriptCommand::Text: return true;
    case ScriptCommand::MouseMove:
      out(c.x, c.y, x, y);
      m.menu.pointer(x, y);
      m.lastPointer = {x, y};
      m.dirty = true;
      return true;
    case ScriptCommand::MouseDown:
    case ScriptCommand::MouseClick:
      if (c.button == 1) {
        m.menu.click(m.lastPointer.first, m.lastPointer.second);
        menuAfterInput();
      }
      return true;
    case ScriptCommand::MouseUp:
      if (c.button >= 1 && c.button <= 3 && (mouseButtons_ & (1 << (c.button - 1))))
        m.mouseReleaseOnClose |= 1 << (c.button - 1);
      return true;
    case ScriptCommand::Wheel:
      m.menu.wheel(c.wheel);
      menuAfterInput();
      return true;
    default:
      return false;
  }
}

void Host::resyncPads() {
  if (!padsOn_) return;
  if (menu_->bindingsChanged) {
    PadMap map = withPadBindings(padDefaults_, settings().pad);
    pad_.setMap(std::move(map), padChanges_);
  }
  // What the controllers hold now, as if it had just happened: the mapper reports only what
  // differs from what the game was last told.
  for (SDL_GameController* gc : controllers_) {
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    for (int b = 0; b < PadMapper::kButtons; ++b)
      if (b != SDL_CONTROLLER_BUTTON_GUIDE)
        pad_.button(id, b, SDL_GameControllerGetButton(gc, static_cast<SDL_GameControllerButton>(b)) != 0, padChanges_);
    for (int a = 0; a < PadMapper::kAxes; ++a) {
      const float v = SDL_GameControllerGetAxis(gc, static_cast<SDL_GameControllerAxis>(a)) / 32767.0f;
      pad_.axis(id, a, std::clamp(v, padAxisIsTrigger(a) ? 0.0f : -1.0f, 1.0f), padChanges_);
    }
  }
  applyPadChanges();
}

void Host::startTextInput() {
  SDL_StartTextInput();
  // A player on a controller gets the on-screen keyboard.
  if (!textActive_ && lastFromPad_ && !menu_->osk.isOpen()) menu_->osk.open();
  textActive_ = true;
}

// The keyboard goes away at the next frame if text input stays off: a game may stop and start
// reading again within a frame to look at what was typed (Kimbrel's prompt does).
void Host::stopTextInput() {
  SDL_StopTextInput();
  textActive_ = false;
}

bool Host::oskPad(int button, bool down) {
  if (down) lastFromPad_ = true;
  MenuState& m = *menu_;
  if (!m.osk.isOpen() || menuActive_ || button == SDL_CONTROLLER_BUTTON_GUIDE) return false;
  // Releases still reach the table's mapper: it may hold a press from before the keyboard.
  if (!down) return false;
  std::string text;
  Event e;
  e.x = mouseX_;
  e.y = mouseY_;
  auto tap = [&](int sc) {
    e.type = EventType::KeyDown;
    e.scancode = sc;
    record(e);
    if (setKey(sc, kPad, true)) oskRelease_.push_back(sc);
  };
  switch (m.osk.padButton(button, &text)) {
    case OnScreenKeyboard::Out::Text:
      // The same text input the game reads from the keyboard.
      e.type = EventType::Text;
      e.text = text;
      events_.push_back(e);
      record(e);
      break;
    case OnScreenKeyboard::Out::Backspace: tap(SDL_SCANCODE_BACKSPACE); break;
    case OnScreenKeyboard::Out::Enter: tap(SDL_SCANCODE_RETURN); break;
    default: break;
  }
  return true;
}

bool Host::saveScriptShot(const std::string& path) {
  MenuState& m = *menu_;
  if (!m.osk.isOpen() || !canvasSurface_) return saveScreenshot(path);
  // What the player sees: the keyboard over the picture.
  SDL_RenderFlush(renderer_);
  SDL_Surface* s = SDL_ConvertSurfaceFormat(canvasSurface_, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!s) return false;
  SurfaceMenuCanvas c(s, nullptr, true);
  m.osk.draw(c);
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int i = 0; i < s->w * s->h; ++i) px[i] |= 0xFF000000u;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

void Host::oskFrameStart() {
  if (!textActive_ && menu_->osk.isOpen()) menu_->osk.close();
  Event e;
  for (int sc : oskRelease_) {
    e.type = EventType::KeyUp;
    e.scancode = sc;
    record(e);
    setKey(sc, kPad, false);
  }
  oskRelease_.clear();
}

void Host::runMenu() {
  menuWanted_ = false;
  if (!window_ || !renderer_ || quit_ || menuActive_) return;
  MenuState& m = *menu_;
  m.menu.open();
  menuActive_ = true;
  m.dirty = true;
  m.releaseOnClose.clear();
  m.mouseReleaseOnClose = 0;
  m.bindingsChanged = false;
  m.hintStart = 0;  // the player has found the menu
  // This frame's input stays the game's; what arrives while the menu is open is the menu's.
  std::vector<Event> gameEvents;
  gameEvents.swap(events_);
  if (Audio::available()) {
    m.pausedChannels.clear();
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
      if (Mix_Playing(ch) && !Mix_Paused(ch)) {
        Mix_Pause(ch);
        m.pausedChannels.emplace_back(ch, true);
      }
    m.pausedMusic = Mix_PlayingMusic() && !Mix_PausedMusic();
    if (m.pausedMusic) Mix_PauseMusic();
  }
  if (canvasSurface_) {
    // The game's picture stands still: shaded once here, not at every drawing of the menu.
    if (m.dimmed) SDL_FreeSurface(m.dimmed);
    SDL_RenderFlush(renderer_);
    m.dimmed = SDL_ConvertSurface(canvasSurface_, canvasSurface_->format, 0);
    if (m.dimmed) {
      SDL_SetSurfaceBlendMode(m.dimmed, SDL_BLENDMODE_NONE);
      SurfaceMenuCanvas c(m.dimmed, nullptr, true);
      Menu::shade(c);
    }
  }
  const Uint64 opened = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = opened;
  while (menuActive_ && !quit_) {
    drawMenuFrame();
    if (script_) {
      // Script time runs on (its waits count the menu's frames), game time does not. Releases
      // of taps and clicks given before the menu opened wait for the game's next frame.
      ++menuFrames_;
      if (quitAfterFrame_) {
        quit_ = true;
        break;
      }
      web::frameDone(0);
      pollSdl();
      applyScript();
      if (padDirty_) {
        padDirty_ = false;
        pollSdl();
      }
    } else {
      const double period = 1.0 / 60;
      const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
#ifdef __EMSCRIPTEN__
      web::frameDone(elapsed < period ? static_cast<int>((period - elapsed) * 1000.0) : 0);
#else
      if (elapsed < period) SDL_Delay(static_cast<Uint32>((period - elapsed) * 1000.0));
#endif
      last = SDL_GetPerformanceCounter();
      pollSdl();
    }
  }
  menuActive_ = false;
  // Back to the game: its clock goes on from where it stood.
  const Uint64 closed = SDL_GetPerformanceCounter();
  startTicks_ += closed - opened;
  lastFrameTicks_ += closed - opened;
  if (frameResumed_) frameResumed_ = closed;
  if (Audio::available()) {
    for (const auto& [ch, on] : m.pausedChannels)
      if (on) Mix_Resume(ch);
    m.pausedChannels.clear();
    if (m.pausedMusic) Mix_ResumeMusic();
  }
  std::vector<Event> menuTime;
  menuTime.swap(events_);
  events_ = std::move(gameEvents);
  // Focus changes and what the controllers let go of on a focus loss still concern the game.
  for (const Event& e : menuTime) events_.push_back(e);
  Event e;
  if (m.bindingsChanged) {
    // Keys held through a change of bindings are let go under the old ones.
    for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
      if (remap_.pressed(sc))
        for (int g : remap_.release(sc)) setKey(g, kKeyboard, false);
    remap_.setBindings(settings().keys);
  } else {
    for (int sc : m.releaseOnClose) {
      for (int g : remap_.release(sc)) {
        e.type = EventType::KeyUp;
        e.scancode = g;
        record(e);
        setKey(g, kKeyboard, false);
      }
    }
  }
  m.releaseOnClose.clear();
  for (int b = 1; b <= 3; ++b)
    if (m.mouseReleaseOnClose & (1 << (b - 1))) setMouseButton(b, kKeyboard, false);
  m.mouseReleaseOnClose = 0;
  if (!script_) {
    // Keys and buttons let go while the window was away never came as events.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
      if (remap_.pressed(sc) && !keys[sc])
        for (int g : remap_.release(sc)) setKey(g, kKeyboard, false);
    int wx = 0, wy = 0;
    const Uint32 buttons = SDL_GetMouseState(&wx, &wy);
    for (int b = 1; b <= 3; ++b)
      if ((mouseButtons_ & (1 << (b - 1))) && !(buttons & SDL_BUTTON(b))) setMouseButton(b, kKeyboard, false);
    float gx = mouseX_, gy = mouseY_;
    windowToGame(wx, wy, gx, gy);
    if (gx != mouseX_ || gy != mouseY_) {
      mouseX_ = gx;
      mouseY_ = gy;
      e.type = EventType::MouseMove;
      e.x = gx;
      e.y = gy;
      events_.push_back(e);
    }
  }
  resyncPads();
  m.bindingsChanged = false;
  if (m.dimmed) SDL_FreeSurface(m.dimmed);
  m.dimmed = nullptr;
  barsOn_ = nullptr;
}

void Host::drawMenuFrame() {
  MenuState& m = *menu_;
  if (canvasSurface_) {
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    if (!ws) return;
    if (m.dirty || ws != m.drawnOn || ws->w != m.drawnW || ws->h != m.drawnH) {
      SDL_Rect r = letterbox(ws->w, ws->h);
      const SDL_Rect bars[4] = {{0, 0, ws->w, r.y},
                                {0, r.y + r.h, ws->w, ws->h - r.y - r.h},
                                {0, r.y, r.x, r.h},
                                {r.x + r.w, r.y, ws->w - r.x - r.w, r.h}};
      for (const SDL_Rect& b : bars)
        if (b.w > 0 && b.h > 0) SDL_FillRect(ws, &b, SDL_MapRGB(ws->format, 0, 0, 0));
      SDL_Surface* picture = m.dimmed ? m.dimmed : canvasSurface_;
      if (!(smoothFor(r) && SDL_SoftStretchLinear(picture, nullptr, ws, &r) == 0) && !stretch_.copy(*picture, *ws, r))
        SDL_BlitScaled(picture, nullptr, ws, &r);
      SurfaceMenuCanvas c(ws);
      m.menu.draw(c, !m.dimmed);
      m.dirty = false;
      m.drawnOn = ws;
      m.drawnW = ws->w;
      m.drawnH = ws->h;
    }
    // A script's shots show what the player sees: the menu over the game, at game size.
    for (const auto& shot : pendingShots_) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, config_.width, config_.height, 32, SDL_PIXELFORMAT_ARGB8888);
      bool ok = false;
      if (s) {
        SDL_SetSurfaceBlendMode(ws, SDL_BLENDMODE_NONE);
        ok = (ws->w == s->w && ws->h == s->h ? SDL_BlitSurface(ws, nullptr, s, nullptr)
                                             : SDL_BlitScaled(ws, nullptr, s, nullptr)) == 0;
        auto* px = static_cast<uint32_t*>(s->pixels);
        for (int i = 0; i < s->w * s->h; ++i) px[i] |= 0xFF000000u;
        ok = ok && IMG_SavePNG(s, shot.c_str()) == 0;
        SDL_FreeSurface(s);
      }
      if (!ok) std::fprintf(stderr, "script: cannot save shot %s\n", shot.c_str());
    }
    pendingShots_.clear();
#ifdef __EMSCRIPTEN__
    if (web::showPicture(ws)) return;
#endif
    SDL_UpdateWindowSurface(window_);
    return;
  }
  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  if (!m.overlay || m.overlay->w != ow || m.overlay->h != oh) {
    m.freeTextures();
    m.overlay = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    m.overlayTex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ow, oh);
    if (m.overlayTex) SDL_SetTextureBlendMode(m.overlayTex, SDL_BLENDMODE_BLEND);
    m.dirty = true;
  }
  if (m.dirty && m.overlay && m.overlayTex) {
    SDL_FillRect(m.overlay, nullptr, 0);
    SurfaceMenuCanvas c(m.overlay);
    m.menu.draw(c);
    SDL_UpdateTexture(m.overlayTex, nullptr, m.overlay->pixels, m.overlay->pitch);
    m.dirty = false;
  }
  for (const auto& shot : pendingShots_)
    if (!saveScreenshot(shot)) std::fprintf(stderr, "script: cannot save shot %s\n", shot.c_str());
  pendingShots_.clear();
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect r = letterbox(ow, oh);
  SDL_SetTextureScaleMode(canvas_, smoothFor(r) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_RenderCopy(renderer_, canvas_, nullptr, &r);
  if (m.overlayTex) SDL_RenderCopy(renderer_, m.overlayTex, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  bindCanvas();
}

void Host::drawHint(SDL_Surface* ws, const SDL_Rect& r) {
  MenuState& m = *menu_;
  // The on-screen keyboard, over the picture, while it is out.
  if (m.osk.isOpen()) {
    if (ws) {
      SurfaceMenuCanvas c(ws, &r);
      m.osk.draw(c);
    } else {
      if (!m.oskTex || m.oskDrawn != m.osk.chosen()) {
        if (m.oskTex) SDL_DestroyTexture(m.oskTex);
        m.oskTex = nullptr;
        if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_ARGB8888)) {
          SDL_FillRect(s, nullptr, 0);
          SurfaceMenuCanvas c(s);
          m.osk.draw(c);
          m.oskTex = SDL_CreateTextureFromSurface(renderer_, s);
          if (m.oskTex) SDL_SetTextureBlendMode(m.oskTex, SDL_BLENDMODE_BLEND);
          SDL_FreeSurface(s);
        }
        m.oskDrawn = m.osk.chosen();
      }
      if (m.oskTex) SDL_RenderCopy(renderer_, m.oskTex, nullptr, &r);
    }
  }
  if (!m.hintStart || script_) return;
  const double ms = static_cast<double>(SDL_GetPerformanceCounter() - m.hintStart) * 1000.0 /
                    static_cast<double>(SDL_GetPerformanceFrequency());
  if (ms >= kHintMs) {
    m.hintStart = 0;
    if (m.hintTex) SDL_DestroyTexture(m.hintTex);
    m.hintTex = nullptr;
    return;
  }
  const float alpha = ms < kHintMs - kHintFadeMs ? 1.0f : static_cast<float>((kHintMs - ms) / kHintFadeMs);
  if (ws) {
    SurfaceMenuCanvas c(ws, &r);
    Menu::drawHint(c, alpha);
    return;
  }
  // A GPU renderer: the hint drawn once into a texture the width of the picture.
  const int h = Menu::textSize(std::min(r.h, r.w * 3 / 4)) * 2;
  if (!m.hintTex || m.hintW != r.w || m.hintH != h) {
    if (m.hintTex) SDL_DestroyTexture(m.hintTex);
    m.hintTex = nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_FillRect(s, nullptr, 0);
    SDL_Rect area{0, 0, r.w, r.h};
    SurfaceMenuCanvas c(s, &area);
    Menu::drawHint(c, 1.0f);
    m.hintTex = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (!m.hintTex) return;
    SDL_SetTextureBlendMode(m.hintTex, SDL_BLENDMODE_BLEND);
    m.hintW = r.w;
    m.hintH = h;
  }
  SDL_SetTextureAlphaMod(m.hintTex, static_cast<Uint8>(alpha * 255));
  const SDL_Rect at{r.x, r.y, m.hintW, m.hintH};
  SDL_RenderCopy(renderer_, m.hintTex, nullptr, &at);
}

}  // namespace core
