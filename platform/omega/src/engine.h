// The engine's state, shared by its parts (loop, input, drawing, text, sound, utilities): one
// Engine object for the whole process, created on first use, reset by resetEngine() (tests).
// Relies on platform/core's Host for the window, clock and input.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "OMEGA_api.h"
#include "core/host.h"
#include "core/ini.h"
#include "omega/font.h"

namespace core {
struct Sound;
struct Music;
}  // namespace core

namespace omega {

struct TimerSlot {
  OE_Timer record{};          // the address handed to the game
  OE_Procedure procedure = nullptr;
  double last = 0;            // engine time of the last firing (or of the start), ms
  bool wasActive = false;     // Active as last seen by the engine
  bool dead = false;          // freed; deleted at the end of the frame
};

struct Texture {
  SDL_Surface* surface = nullptr;  // ARGB8888, kept so the texture can be made when needed
  SDL_Texture* texture = nullptr;  // made on first draw with a renderer
  int width = 0, height = 0;
  int frameWidth = 0, frameHeight = 0;  // 0: the whole picture is one frame
  bool smooth = false;
  bool opaque = false;  // every pixel's alpha is 255
  bool plain = false;   // texture is in the canvas's own format, which has no alpha
  // Smooth pictures drawn scaled in SDL's software renderer: the stretches already made, each
  // of a part of the picture to a size in pixels (see drawSprite), the latest used last.
  struct Stretch {
    SDL_Rect src;
    int w, h;
    SDL_Texture* texture;
  };
  std::vector<Stretch> stretches;
  void dropStretches() {
    for (const Stretch& s : stretches) SDL_DestroyTexture(s.texture);
    stretches.clear();
  }
};

struct Font {
  int texture = 0;  // a texture handle owned by the font
  FontLayout layout;
};

struct SoundSlot {
  core::Sound* sound = nullptr;  // null when silent (no device, missing file)
  int buffers = 1;
  std::deque<int> channels;      // channels it is playing on, oldest first
};

// A press (key, button or wheel notch) waiting to be reported once.
struct Pending {
  bool pending = false;
  double time = 0;      // engine time it arrived, ms
  uint64_t readIn = 0;  // the callback that read it (0: not read yet)
  bool asked = false;   // its key's held state was asked meanwhile (Key_Down)
  uint64_t heldAsks = 0;  // Engine::heldAsks when it arrived
};

struct Engine {
  // Screen options, used when the window opens.
  core::HostConfig config;
  bool mouseLock = false;

  std::unique_ptr<core::Host> host;
  bool running = false;  // inside OE_Init
  bool quit = false;     // OE_Quit was called
  std::array<OE_Procedure, 3> procedures{};

  std::vector<std::unique_ptr<TimerSlot>> timers;
  std::vector<std::unique_ptr<OE_Camera2D>> cameras;
  OE_Camera2D* camera = nullptr;

  // Input. Presses are reported once (see input.cpp).
  uint64_t callback = 0;  // id of the registered procedure or timer running now
  std::array<Pending, 256> keyPress{};
  uint64_t heldAsks = 0;  // Key_Down calls so far: the game reads keys on this screen
  std::array<Pending, 4> mousePress{}, mouseClick{};  // by button 1..3
  Pending wheelUp, wheelDown;
  // Keys and buttons that went down since the game last looked: held for Key_Down and
  // Mouse_Down until a frame in which a timer ran has ended (or 50 ms), so a tap released
  // before the next tick is still seen by it.
  std::array<Pending, 256> keyTap{};
  std::array<Pending, 4> mouseTap{};  // by engine button 1..3
  bool timerRan = false;              // a timer procedure ran in this frame
  int lastDown = 0, lastPress = 0;
  bool readingText = false;
  bool hostText = false;  // the host's text input is on (turned off at a frame's end, so a
                          // game that ends and begins reading in one frame keeps it on)
  std::string text;  // Windows-1251
  int maxText = 255;

  // Frame rate.
  std::deque<double> frameTimes;  // ms, the last second's frames
  // Engine time of the frame being made, ms; negative outside the loop (see OE_TimerPhase).
  double frameTime = -1;
  FILE* presentTimes = nullptr;  // OMEGA_PRESENT_TIMES: a line per present

  // Drawing.
  float lineWidth = 1, pixelSize = 1;
  SDL_Texture* white = nullptr;  // 1 x 1 white, for blended shapes; belongs to host's renderer
  // Counts every use of the renderer; with the last opaque filled shape it tells whether an
  // outline comes straight after the fill of the same shape (see drawContour).
  uint64_t drawSerial = 0;
  // The canvas is cleared at the first use of the renderer in a frame (or before presenting),
  // unless the frame begins with an opaque picture over the whole canvas.
  bool clearPending = false;
  bool keepStretches = true;  // false: smooth pictures drawn scaled are stretched each time (tests)
  bool keepShapes = true;     // false: shapes drawn again as they were are built again (tests)
  struct {
    uint64_t serial = 0;
    std::vector<float> points;
    uint32_t rgb = 0;
  } lastFill;
  std::vector<std::unique_ptr<Texture>> textures;  // handle = index + 1
  std::vector<std::unique_ptr<Font>> fonts;        // handle = index + 1

  // Sound.
  bool soundReady = false;
  std::vector<std::unique_ptr<SoundSlot>> sounds;  // handle = index + 1
  core::Music* music = nullptr;
  bool musicRepeat = false;
  int musicVolume = 0;

  core::IniFile ini;

  // Strings handed to the game: a ring, so a few may be in use at once.
  std::array<std::string, 16> strings;
  size_t nextString = 0;

  ~Engine();
};

Engine& engine();
void resetEngine();  // back to the state of a fresh process (tests)
void freeAllResources();  // textures, fonts, sounds, music

// Stores s in the ring and returns its characters.
const char* keepString(std::string s);

// Engine clock, ms (0 before the window opens).
double nowMs();

// Input: called by the loop.
void inputFrameStart();               // this frame's events into presses and text
void inputFrameEnd();                 // drops presses nobody read in time
void setCallback(uint64_t id);

// Drawing: called by the loop.
void beginFrameDrawing();
void endFrameDrawing();               // before presenting
void releaseTextures();               // before the renderer goes away
SDL_Renderer* renderer();      // draws the shapes waiting on the CPU first (cpu_mesh.h)
SDL_Renderer* meshRenderer();  // the same, for shapes that join them
Texture* texture(int32_t handle);
int32_t addTexture(SDL_Surface* argb, bool smooth);  // takes the surface
SDL_Surface* loadPicture(const std::string& windowsName, std::string* error);
SDL_Surface* loadPictureFromMemory(const void* data, int32_t size, std::string* error);
void bleedIntoTransparent(SDL_Surface* argb);  // for linear filtering

// Sound: called when the loop ends.
void stopAllSound();

}  // namespace omega
