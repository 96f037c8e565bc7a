// platform/core: the SDL2 host every engine stand-in (hge, omega, asphyre) is built on.
// Offers one window with the game's fixed resolution letterboxed and scaled, a frame clock
// (real and paced, or virtual when a script plays), input as events plus held state in game
// pixels, the script player and recorder, PNG screenshots. Relies on SDL2 and SDL2_image.
//
// Contract for engines:
//  - Create one Host, call open(). Every frame: frame() (paces, advances the clock, gathers
//    input; false means quit was asked: window closed, script ended or said quit), then draw
//    with renderer() into the game-sized canvas, then present().
//  - Always draw at game resolution; the canvas is the render target between frame() and
//    present(). An engine that renders into its own texture targets must restore the canvas with
//    bindCanvas() before drawing to the screen again.
//  - With SDL's software renderer (no GPU, and every script run) the host owns the canvas's
//    pixels: the renderer draws into canvasSurface() as its default target, and present()
//    stretches that picture into the window's own surface. With a GPU the canvas is a target
//    texture, canvas(), shown by the renderer.
//  - Input is read from events() (this frame's events, in order) and the held-state queries.
//    With a script playing, real input is ignored and the script's input is all there is.
//  - No press is lost between two frames: a key or button pressed and released before the game
//    looks again is held for that one frame (its press among the events), and its release
//    comes at the start of the next frame.
//  - Game controllers: when the program's folder holds "controller.txt" (a mapping table, see
//    core/pad.h), every controller SDL knows (its database plus SDL_GAMECONTROLLERCONFIG) is
//    opened, also when plugged in later, and its buttons and sticks arrive as the table's keys,
//    mouse buttons and pointer moves: the same events and held state as the keyboard and mouse.
//    A script's pad commands drive a virtual controller through the same path.
//  - nowMs() is the program clock: virtual (starts at 0, exactly 1000/fps per frame, or the
//    lengths a script's frame commands give) with a script; recorded (starts at 0, advanced by
//    each frame's measured length, constant within a frame) while PLATFORM_RECORD records, so
//    that the recording replays the same run; else real time since open().
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/pad.h"
#include "core/recorder.h"
#include "core/settings.h"
#include "core/stretch.h"

namespace core {

enum class EventType {
  KeyDown,      // scancode; repeat set for auto-repeat
  KeyUp,        // scancode
  Text,         // text: UTF-8 characters typed
  MouseMove,    // x, y in game pixels
  MouseDown,    // button (1 left, 2 middle, 3 right), x, y
  MouseUp,      // button, x, y
  Wheel,        // wheel: notches, positive away from the user
  FocusLost,
  FocusGained,
};

struct Event {
  EventType type = EventType::KeyDown;
  int scancode = 0;  // SDL_Scancode
  bool repeat = false;
  int button = 0;
  float x = 0, y = 0;  // game pixels
  int wheel = 0;
  std::string text;
};

struct HostConfig {
  std::string title = "Game";
  std::string controllerMap = "controller.txt";  // in programDir(); empty: no controllers
  int width = 800;   // game resolution, pixels
  int height = 600;
  bool fullscreen = false;  // desktop full screen, letterboxed
  int fps = 60;             // frame rate cap (and the virtual clock's frame length)
  bool showCursor = true;   // system cursor over the window
  bool smoothScaling = true;  // linear filtering when the canvas is scaled to the window (not
                              // with the software renderer in a real window: nearest there)
};

class Script;
struct ScriptCommand;

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Opens the window and renderer. Reads PLATFORM_SCRIPT and PLATFORM_RECORD. A script that
  // cannot be read or parsed is reported on stderr with its line, and the process exits with
  // code 2. Returns false (with *error filled) when no window or renderer can be made.
  bool open(const HostConfig& config, std::string* error = nullptr);
  void close();
  bool isOpen() const { return window_ != nullptr; }

  // One frame: waits for the frame's time (sleeping), advances the clock, collects events.
  // Returns false once quit has been requested (stays false afterwards).
  bool frame();
  // Shows the canvas letterboxed in the window; takes a pending script screenshot first.
  void present();

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  // SDL's software renderer draws (always into the host's own canvas: see canvasSurface()).
  bool software() const { return canvasSurface_ != nullptr; }
  SDL_Texture* canvas() const { return canvas_; }  // null when the host owns the pixels
  // The canvas's pixels when the host owns them (software renderer), else null. An engine that
  // writes them itself first runs what SDL has queued (SDL_RenderFlush); its size follows
  // resize(), its format is canvasFormat().
  SDL_Surface* canvasSurface() const { return canvasSurface_; }
  Uint32 canvasFormat() const { return canvasFormat_; }
  // The host's own canvas drawn by this renderer (its default target), or null: for code that
  // is handed only a renderer.
  static SDL_Surface* canvasSurfaceOf(SDL_Renderer* r);
  void bindCanvas();  // makes the canvas the render target again
  int width() const { return config_.width; }
  int height() const { return config_.height; }

  // Clock.
  double nowMs() const;          // program time in milliseconds
  double frameDeltaSeconds() const { return delta_; }  // time the last frame() advanced
  // The clock moves only from frame to frame (a script plays, or live play is recorded): the
  // same run gives the same times. Engines then treat every picture shown as a frame.
  bool virtualClock() const { return script_ != nullptr || recorder_.isOpen(); }
  uint64_t frameCount() const { return frames_; }

  // Input.
  const std::vector<Event>& events() const { return events_; }
  bool scancodeHeld(int scancode) const;
  bool vkHeld(int vk) const;   // Windows virtual-key code (1, 2, 4 are the mouse buttons)
  bool dikHeld(int dik) const; // DirectInput key code
  float mouseX() const { return mouseX_; }
  float mouseY() const { return mouseY_; }
  bool mouseHeld(int button) const;  // 1 left, 2 middle, 3 right
  bool mouseInWindow() const { return mouseIn_; }
  int controllerCount() const { return static_cast<int>(controllers_.size()); }
  void startTextInput();
  void stopTextInput();

  // Window.
  void setTitle(const std::string& utf8);
  void setFullscreen(bool on);
  // Changes the game resolution of the open host: a new (black) canvas of that size, and a
  // window of that size when windowed. False if the canvas cannot be made (the old one stays).
  bool resize(int width, int height);
  bool fullscreen() const;
  void showCursor(bool on);
  void setMouseGrab(bool on);
  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // False when this frame need not be drawn: a script is playing with PLATFORM_DRAW=shots and
  // no shot is due. Engines whose games only draw in their draw step may then skip drawing and
  // presenting; the run is otherwise the same, only faster.
  bool frameWanted() const;

  // Saves the canvas as it is now (at game resolution) as PNG. False on failure.
  bool saveScreenshot(const std::string& path);

  // The player's menu (core/menu.h; menu_run.cpp). F1, the controller's Guide button and, with
  // the setting on, the window's losing focus open it; so does openMenu() (an engine's Escape
  // that the game gives no meaning). It opens inside the next frame(), which returns only once
  // it is closed: the game's clock (nowMs), input and sound stand still meanwhile, and the game
  // goes on from the same frame. The player's settings ($XDG_CONFIG_HOME/tarvost/<Game>/
  // settings.ini, none under a script) and the key table (keys.txt beside the program) are
  // read in open().
  void openMenu() { menuWanted_ = true; }
  bool menuActive() const { return menuActive_; }
  const Settings& settings() const;

 private:
  void pollSdl();
  void applyScript();
  // The menu's part of the host (menu_run.cpp).
  struct MenuState;
  void menuLoadSettings();
  void menuStart();
  void menuStop();
  void keyboardKey(int scancode, bool down, bool repeat);
  bool menuEvent(const SDL_Event& ev);
  bool menuScriptCommand(const ScriptCommand& c);
  void menuAfterInput();
  void runMenu();
  void drawMenuFrame();
  void drawHint(SDL_Surface* ws, const SDL_Rect& r);
  void applyMenuSettings(unsigned changes);
  void resyncPads();
  bool oskPad(int button, bool down);  // true: the on-screen keyboard took the button
  void oskFrameStart();
  bool saveScriptShot(const std::string& path);  // the canvas, with the on-screen keyboard when out
  bool smoothFor(const SDL_Rect& r) const;
  double scriptMs() const;
  void record(const Event& e);
  void injectKey(int scancode, bool down);
  // Advances the frame clock (virtual or recorded) by one frame: `us` microseconds when given,
  // else 1000/fps ms. The one computation for recording and replay, so that both agree exactly.
  void stepClock(const long long* us);
  // Held-state sources of a key or mouse button: the keyboard (or a script's keys) and the
  // controllers. An event goes out when the merged state changes. kLatch holds a key whose
  // press and release came in the same frame until the next one; kFresh marks a press of this
  // frame.
  enum Source : uint8_t { kKeyboard = 1, kPad = 2, kLatch = 4, kFresh = 8 };
  static constexpr uint8_t kHolders = kKeyboard | kPad | kLatch;
  bool setKey(int scancode, Source from, bool down, bool repeat = false);
  void setMouseButton(int button, Source from, bool down);
  // At a frame's start: what was latched in the last frame is let go, with its release events.
  void releaseLatched();
  void openControllers();
  void closeControllers();
  void padEvent(const SDL_Event& ev);
  void applyPadChanges();
  void padPointerStep();
  void recordPadAxes();
  void recordLine(const std::string& line);
  void windowToGame(int wx, int wy, float& gx, float& gy) const;
  SDL_Rect letterbox() const;
  SDL_Rect letterbox(int ow, int oh) const;  // in an output of ow x oh pixels
  void outputSize(int& w, int& h) const;     // the window's drawable size in pixels
  SDL_Texture* makeCanvas(int width, int height);
  bool makeCanvasSurface(int width, int height);
  bool setCanvasPixels(int width, int height);
  void showCanvasSurface();

  HostConfig config_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* canvas_ = nullptr;
  SDL_Surface* canvasSurface_ = nullptr;  // the software renderer's picture (its pixels below)
  std::vector<uint32_t> canvasPixels_;
  NearestStretch stretch_;
  // The window surface whose bars were painted last, and where the picture lay in it.
  SDL_Surface* barsOn_ = nullptr;
  SDL_Rect barsFor_{0, 0, 0, 0};
  int barsW_ = 0, barsH_ = 0;
  std::vector<Event> events_;
  std::vector<uint8_t> held_;  // by scancode: Source bits
  std::vector<int> freshKeys_;  // scancodes marked kFresh this frame
  int mouseButtons_ = 0;       // bit (button - 1): the mouse or a script
  int padButtons_ = 0;         // bit (button - 1): the controllers
  int mouseLatch_ = 0;         // bit (button - 1): pressed and released within the last frame
  int mouseFresh_ = 0;         // bit (button - 1): pressed in this frame
  float mouseX_ = 0, mouseY_ = 0;
  bool mouseIn_ = false;
  bool quit_ = false;
  bool quitAfterFrame_ = false;  // script ended: this frame is drawn, the next one quits
  bool started_ = false;
  bool drawOnlyShots_ = false;  // PLATFORM_DRAW=shots under a script
  FILE* frameTimes_ = nullptr;  // PLATFORM_FRAME_TIMES under a script: each frame's work, ms
  Uint64 frameResumed_ = 0;     // when the frame's work began (performance counter)
  uint64_t frames_ = 0;
  double delta_ = 0;
  // The frame clock: nowMs() is clockBaseMs_ plus 1000/fps for each frame since clockBaseFrame_
  // (a frame of a given length sets a new base).
  double clockBaseMs_ = 0;
  uint64_t clockBaseFrame_ = 0;
  uint64_t startTicks_ = 0;    // SDL performance counter at open
  uint64_t lastFrameTicks_ = 0;
  uint64_t dueTicks_ = 0;      // when the next real-time frame is due (performance counter)
  bool vsync_ = false;
  int windowedW_ = 0, windowedH_ = 0;  // the window's size out of full screen
  Uint32 canvasFormat_ = SDL_PIXELFORMAT_ARGB8888;
  std::unique_ptr<Script> script_;
  // PLATFORM_CANVAS=window: a script run draws on the canvas a real window gets (its format,
  // without alpha) instead of the one every machine shares, to measure what a player's frame costs.
  bool windowCanvas_ = false;
  size_t scriptPos_ = 0;
  double scriptWaitUntil_ = 0;  // ms of virtual time
  std::vector<int> tapRelease_;  // scancodes to release on the next frame
  std::vector<int> buttonRelease_;
  std::vector<std::string> pendingShots_;
  Recorder recorder_;  // PLATFORM_RECORD

  // Controllers.
  bool padsOn_ = false;                 // the controller subsystem is up and a table loaded
  PadMapper pad_;
  std::vector<PadChange> padChanges_;
  std::vector<SDL_GameController*> controllers_;
  SDL_Joystick* virtualPad_ = nullptr;  // the script's controller
  int virtualPadIndex_ = -1;
  int virtualPadId_ = -1;               // its instance id
  std::array<float, PadMapper::kAxes> recordAxis_{};  // last axis values recorded
  std::array<bool, PadMapper::kAxes> recordAxisDue_{};
  std::array<float, PadMapper::kAxes> padAxisNow_{};  // latest values this frame (recorder)
  int warpX_ = -1, warpY_ = -1;         // where the pointer warped the system cursor
  bool padDirty_ = false;               // the script moved its controller this frame

  // The menu.
  std::unique_ptr<MenuState> menu_;
  bool menuWanted_ = false;   // opens at the end of this frame()
  bool menuActive_ = false;   // open: input goes to it
  uint64_t menuFrames_ = 0;   // frames it was open under a script (script time, not game time)
  Scaling scaling_ = Scaling::Auto;
  KeyRemap remap_;
  PadMap padDefaults_;        // the controller table as shipped, before the player's bindings
  bool textActive_ = false;   // the game takes typed text (startTextInput)
  bool lastFromPad_ = false;  // the last press came from a controller
  std::vector<int> oskRelease_;  // keys the on-screen keyboard pressed, let go next frame
};

}  // namespace core
