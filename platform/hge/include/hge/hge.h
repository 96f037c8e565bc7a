// platform/hge: the 2D engine rozidiz runs on, reached through hgeCreate(HGE_VERSION).
// Offers one engine object behind a table of operations (window and main loop, scene manager,
// log, settings file, resource pack, random numbers, timer, sound, input, drawing), counted
// references to it, and wide-character (std::wstring, one UTF-16 unit per wchar_t) strings.
// Built on platform/core (SDL2 window, clock, scripts, input), SDL2 rendering and PhysFS.
//
// Conventions callers rely on:
//  - every hgeCreate(HGE_VERSION) returns the same engine and adds a reference; Release drops it;
//  - callbacks run on the caller's thread inside System_Start;
//  - per frame the engine: gathers input, calls the frame callback, runs the current scene's
//    Frame (a result of -1 ends the loop), then opens drawing on the screen, renders the current
//    scene, calls the render callback and presents;
//  - a scene made current by Scene_Set or Scene_Push gets Enter before its first Frame;
//  - closing the window (or the end of a script) calls the exit callback and the current
//    scene's Exit, then ends the loop;
//  - log formats follow the Windows wide-printf rule: %s is a wide string, %S a narrow one
//    (%c wide character, %C narrow);
//  - colours are 0xAARRGGBB; Resource_MakePath returns a buffer valid until the next call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define HGE_VERSION 0x180

// Opaque handles; 0 is "none".
using HTEXTURE = uintptr_t;
using HTARGET = uintptr_t;
using HEFFECT = uintptr_t;
using HMUSIC = uintptr_t;
using HSTREAM = uintptr_t;
using HCHANNEL = uintptr_t;

// Blend flags (sprites, quads, meshes, fonts).
enum : int {
  BLEND_COLORMUL = 0,
  BLEND_COLORADD = 1,
  BLEND_ALPHAADD = 0,
  BLEND_ALPHABLEND = 2,
  BLEND_NOZWRITE = 0,
  BLEND_ZWRITE = 4,
  BLEND_DEFAULT = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE,
  BLEND_DEFAULT_Z = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE,
};

// State identifiers of System_SetState / System_GetState.
enum hgeBoolState {
  HGE_WINDOWED = 10,       // default true
  HGE_ZBUFFER = 20,        // accepted, no effect (drawing order is call order)
  HGE_TEXTUREFILTER = 30,  // linear filtering of scaled textures; default true
  HGE_USESOUND = 40,       // open the audio device at System_Initiate; default true
  HGE_DONTSUSPEND = 50,    // keep running while the window has no focus; default false
  HGE_HIDEMOUSE = 60,      // hide the system cursor over the window; default true
  HGE_SHOWSPLASH = 70,     // accepted, no splash exists
};

using hgeCallback = bool (*)();

enum hgeFuncState {
  HGE_FRAMEFUNC = 80,       // true stops the main loop
  HGE_RENDERFUNC = 90,
  HGE_FOCUSLOSTFUNC = 100,
  HGE_FOCUSGAINFUNC = 110,
  HGE_GFXRESTOREFUNC = 120,
  HGE_EXITFUNC = 130,       // asked when quit comes; see the loop rules above
};

enum hgeIntState {
  HGE_SCREENWIDTH = 170,   // default 800
  HGE_SCREENHEIGHT = 180,  // default 600
  HGE_SCREENBPP = 190,     // default 32
  HGE_SAMPLERATE = 200,
  HGE_FXVOLUME = 210,      // 0..100, default 100
  HGE_MUSVOLUME = 220,     // 0..100, default 100
  HGE_FPS = 230,           // frame rate cap, default 60
};

enum hgeStringState {
  HGE_ICON = 250,     // icon resource name (accepted; the window keeps the desktop's icon)
  HGE_TITLE = 260,    // window title
  HGE_INIFILE = 270,  // settings file (full path, or relative to the program's folder)
  HGE_LOGFILE = 280,  // log file (full path, or relative to the program's folder)
};

enum hgePointerState {
  HGE_APPPOINTER = 290,  // the application object, for callbacks to find it
};

// Input event types and flags.
enum : int {
  INPUT_KEYDOWN = 1,
  INPUT_KEYUP = 2,
  INPUT_MBUTTONDOWN = 3,
  INPUT_MBUTTONUP = 4,
  INPUT_MOUSEMOVE = 5,
  INPUT_MOUSEWHEEL = 6,
};
enum : int {
  HGEINP_SHIFT = 1,
  HGEINP_CTRL = 2,
  HGEINP_ALT = 4,
  HGEINP_CAPSLOCK = 8,
  HGEINP_SCROLLLOCK = 16,
  HGEINP_NUMLOCK = 32,
  HGEINP_REPEAT = 64,
};

// Key codes are Windows virtual-key codes; the mouse buttons are keys 1, 2 and 4.
enum : int {
  HGEK_LBUTTON = 0x01, HGEK_RBUTTON = 0x02, HGEK_MBUTTON = 0x04,
  HGEK_BACKSPACE = 0x08, HGEK_TAB = 0x09, HGEK_ENTER = 0x0D, HGEK_SHIFT = 0x10,
  HGEK_CTRL = 0x11, HGEK_ALT = 0x12, HGEK_PAUSE = 0x13, HGEK_ESCAPE = 0x1B,
  HGEK_SPACE = 0x20, HGEK_PGUP = 0x21, HGEK_PGDN = 0x22, HGEK_END = 0x23, HGEK_HOME = 0x24,
  HGEK_LEFT = 0x25, HGEK_UP = 0x26, HGEK_RIGHT = 0x27, HGEK_DOWN = 0x28,
  HGEK_INSERT = 0x2D, HGEK_DELETE = 0x2E,
  HGEK_0 = 0x30, HGEK_A = 0x41, HGEK_Z = 0x5A,
  HGEK_F1 = 0x70, HGEK_F5 = 0x74, HGEK_F12 = 0x7B,
};

// One input event. chr is the typed character (a UTF-16 unit) or 0; a typed character that
// comes without a key press (script text, input methods) arrives as a key-down with key 0.
struct hgeInputEvent {
  int type = 0;     // INPUT_*
  int key = 0;      // virtual-key code (mouse buttons 1, 2, 4)
  int flags = 0;    // HGEINP_*
  int chr = 0;      // character
  int wheel = 0;    // notches, positive away from the user
  float x = 0, y = 0;  // mouse position, game pixels
};

struct hgeVertex {
  float x = 0, y = 0;   // screen position
  float z = 0.5f;       // 0..1, kept for callers; drawing order is call order
  uint32_t col = 0xFFFFFFFF;
  float tx = 0, ty = 0;  // texture coordinates, 0..1 over the texture
};

struct hgeTriple {
  hgeVertex v[3];
  HTEXTURE tex = 0;
  int blend = BLEND_DEFAULT;
};

// Corners in order top-left, top-right, bottom-right, bottom-left.
struct hgeQuad {
  hgeVertex v[4];
  HTEXTURE tex = 0;
  int blend = BLEND_DEFAULT;
};

class hgeScene;

// The engine's table of operations.
class HGE {
 public:
  virtual void Release() = 0;

  virtual bool System_Initiate() = 0;
  virtual void System_Shutdown() = 0;
  virtual bool System_Start() = 0;
  virtual std::wstring System_GetErrorMessage() = 0;

  // Scene manager (the engine keeps references, never owns the scenes).
  virtual void Scene_Set(hgeScene* scene, int enter = 1) = 0;   // enter != 0: call Enter
  virtual void Scene_Push(hgeScene* scene, int enter = 1) = 0;  // keeps the current beneath
  virtual void Scene_Close(hgeScene* scene) = 0;  // removes scene if current; the one beneath returns
  virtual void Scene_Clear() = 0;                 // drops every covered scene
  virtual void Scene_RenderCurrent() = 0;         // draws the current scene into the open target
  virtual hgeScene* Scene_GetCurrent() = 0;

  virtual void System_Log(const wchar_t* format, ...) = 0;
  virtual bool System_Launch(const wchar_t* url) = 0;  // refuses (logs); nothing is launched
  // Saves a PNG of the screen; no name: the next free "shotNNN.png" in the log file's folder.
  virtual void System_Snapshot(const wchar_t* filename = nullptr, int reserved = 0) = 0;

  virtual void System_SetState(hgeBoolState state, bool value) = 0;
  virtual void System_SetState(hgeFuncState state, hgeCallback value) = 0;
  virtual void System_SetState(hgeIntState state, int value) = 0;
  virtual void System_SetState(hgeStringState state, const wchar_t* value) = 0;
  virtual void System_SetState(hgePointerState state, void* value) = 0;
  virtual bool System_GetState(hgeBoolState state) = 0;
  virtual hgeCallback System_GetState(hgeFuncState state) = 0;
  virtual int System_GetState(hgeIntState state) = 0;
  virtual const wchar_t* System_GetState(hgeStringState state) = 0;
  virtual void* System_GetState(hgePointerState state) = 0;

  // Resources: attached zip packs first (newest first), then the disk beside the program.
  // Resource_Load returns a buffer to give back with Resource_Free, or null.
  virtual void* Resource_Load(const wchar_t* filename, uint32_t* size = nullptr) = 0;
  virtual void Resource_Free(void* res) = 0;
  virtual bool Resource_AttachPack(const wchar_t* filename, const wchar_t* password = nullptr) = 0;
  virtual void Resource_RemovePack(const wchar_t* filename) = 0;
  virtual void Resource_RemoveAllPacks() = 0;
  // Full path of a name relative to the program's folder ("\" and "/" both separate).
  virtual const wchar_t* Resource_MakePath(const wchar_t* filename = nullptr) = 0;

  // Settings file (HGE_INIFILE); each set writes the file at once, crash-safely.
  virtual void Ini_SetInt(const wchar_t* section, const wchar_t* name, int value) = 0;
  virtual int Ini_GetInt(const wchar_t* section, const wchar_t* name, int def_val) = 0;
  virtual void Ini_SetFloat(const wchar_t* section, const wchar_t* name, float value) = 0;
  virtual float Ini_GetFloat(const wchar_t* section, const wchar_t* name, float def_val) = 0;
  virtual void Ini_SetString(const wchar_t* section, const wchar_t* name, const wchar_t* value) = 0;
  // Returns a buffer valid until the next Ini_GetString.
  virtual const wchar_t* Ini_GetString(const wchar_t* section, const wchar_t* name,
                                       const wchar_t* def_val) = 0;

  // Random numbers; seed 0 seeds from the program clock (virtual under a script).
  virtual void Random_Seed(int seed = 0) = 0;
  virtual int Random_Int(int min, int max) = 0;          // [min, max]
  virtual float Random_Float(float min, float max) = 0;  // [min, max)

  virtual float Timer_GetTime() = 0;   // seconds since System_Initiate
  virtual float Timer_GetDelta() = 0;  // seconds of the current frame
  virtual int Timer_GetFPS() = 0;      // frames in the last second

  // Sound; silent (handles 0) without a device or with sound off.
  virtual HEFFECT Effect_Load(const wchar_t* filename, uint32_t size = 0) = 0;
  virtual void Effect_Free(HEFFECT eff) = 0;
  virtual HCHANNEL Effect_Play(HEFFECT eff) = 0;
  virtual HCHANNEL Effect_PlayEx(HEFFECT eff, int volume = 100, int pan = 0, float pitch = 1.0f,
                                 bool loop = false) = 0;
  virtual HMUSIC Music_Load(const wchar_t* filename, uint32_t size = 0) = 0;
  virtual void Music_Free(HMUSIC mus) = 0;
  virtual HCHANNEL Music_Play(HMUSIC mus, bool loop, int volume = 100) = 0;
  virtual void Music_SetAmplification(HMUSIC music, int ampl) = 0;
  virtual int Music_GetAmplification(HMUSIC music) = 0;
  virtual HSTREAM Stream_Load(const wchar_t* filename, uint32_t size = 0) = 0;
  virtual void Stream_Free(HSTREAM stream) = 0;
  virtual HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) = 0;
  virtual void Channel_Stop(HCHANNEL chn) = 0;
  virtual void Channel_StopAll() = 0;
  virtual bool Channel_IsPlaying(HCHANNEL chn) = 0;

  // Input. KeyDown/KeyUp: went down/up this frame; GetKeyState: held now.
  virtual void Input_GetMousePos(float* x, float* y) = 0;
  virtual void Input_SetMousePos(float x, float y) = 0;
  virtual int Input_GetMouseWheel() = 0;  // notches this frame
  virtual bool Input_IsMouseOver() = 0;
  virtual bool Input_KeyDown(int key) = 0;
  virtual bool Input_KeyUp(int key) = 0;
  virtual bool Input_GetKeyState(int key) = 0;
  virtual const wchar_t* Input_GetKeyName(int key) = 0;
  virtual int Input_GetKey() = 0;   // last key pressed this frame, 0 if none
  virtual int Input_GetChar() = 0;  // last character typed this frame, 0 if none
  // Takes the oldest waiting event. Events wait from frame to frame (consecutive mouse moves
  // are merged), so an event not taken this frame is taken in a later one.
  virtual bool Input_GetEvent(hgeInputEvent* event) = 0;
  // Every key-down event of this frame, in order, whether or not taken by Input_GetEvent
  // (the GUI container sends each to the focused control).
  virtual const std::vector<hgeInputEvent>& Input_GetFrameKeys() = 0;

  // Drawing. Gfx_BeginScene(0) draws on the screen; Gfx_EndScene on the screen presents it.
  virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
  virtual void Gfx_EndScene() = 0;
  virtual void Gfx_Clear(uint32_t color) = 0;
  virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color = 0xFFFFFFFF,
                              float z = 0.5f) = 0;
  virtual void Gfx_RenderTriple(const hgeTriple* triple) = 0;
  virtual void Gfx_RenderQuad(const hgeQuad* quad) = 0;
  virtual void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) = 0;  // all 0: none

  // Render targets are opaque pictures (no alpha channel); a quad drawing one blends it by
  // the vertex alpha. zbuffer is accepted and has no effect.
  virtual HTARGET Target_Create(int width, int height, bool zbuffer) = 0;
  virtual void Target_Free(HTARGET target) = 0;
  virtual HTEXTURE Target_GetTexture(HTARGET target) = 0;

  virtual HTEXTURE Texture_Create(int width, int height) = 0;  // transparent black
  // Loads a picture file (BMP, PNG, JPG, ...) through Resource_Load. size is unused (0).
  virtual HTEXTURE Texture_Load(const wchar_t* filename, uint32_t size = 0, bool mipmap = false) = 0;
  virtual HTEXTURE Texture_LoadFromMemory(const void* data, uint32_t size) = 0;
  virtual void Texture_Free(HTEXTURE tex) = 0;
  virtual int Texture_GetWidth(HTEXTURE tex, bool original = false) = 0;
  virtual int Texture_GetHeight(HTEXTURE tex, bool original = false) = 0;
  // Replaces the pixels (ARGB, width x height, row by row); false for targets or bad sizes.
  virtual bool Texture_Update(HTEXTURE tex, const uint32_t* argb) = 0;

 protected:
  virtual ~HGE() = default;
};

// The engine for version HGE_VERSION (another version gives null), one more reference.
HGE* hgeCreate(int ver);

// A scene: the engine calls these on the current scene. Base behaviour: nothing, Frame 0,
// Exit true. Frame result -1 ends the main loop.
class hgeScene {
 public:
  virtual ~hgeScene() = default;
  virtual void Enter() {}
  virtual void Notify() {}  // the scene covering this one was closed
  virtual void Leave() {}   // no longer current (set over it, or closed)
  virtual int Frame(float delta) { (void)delta; return 0; }
  virtual void Render() {}
  virtual void FocusLost() {}
  virtual void FocusGained() {}
  virtual void GraphicsRestored() {}
  virtual bool Exit() { return true; }
};
