// The recording stand-in for the engine (see FakeOmega.h).
#include "FakeOmega.h"

#include <core/ini.h>

#include <algorithm>
#include <cmath>

#include "OMEGA.h"
#include "Sounds.h"
#include "Motion.h"
#include "Vatrel.h"

namespace fake {

Engine engine;

namespace {

core::IniFile currentIni;
// INI_ReadKeyStr hands out iniString's buffer, so the text it returns is valid only until the next
// read.
std::string iniString;

void Record(const char* kind, std::vector<float> args, uint32_t color, int alpha, int flags,
            const char* text = nullptr) {
  // With record false nothing is kept, and a null text is stored as empty.
  if (!engine.record) return;
  engine.draws.push_back(DrawCall{kind, std::move(args), color, alpha, flags, text ? text : ""});
}

// Twice the signed area of a, b, c: positive for one turn direction, negative for the other, zero
// when the three are collinear.
double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Only a bounding-box check, which suffices because it is asked only for a point already found
// collinear with the segment.
bool OnSegment(double ax, double ay, double bx, double by, double px, double py) {
  return std::min(ax, bx) <= px && px <= std::max(ax, bx) && std::min(ay, by) <= py &&
         py <= std::max(ay, by);
}

}  // namespace

bool SegmentsMeet(float ax1, float ay1, float ax2, float ay2, float bx1, float by1, float bx2,
                  float by2) {
  // For (0,0)-(2,2) against (0,2)-(2,0), d1 and d2 are -4 and 4, d3 and d4 are 4 and -4: each
  // segment's ends lie on opposite sides of the other, so they cross.
  const double d1 = Cross(bx1, by1, bx2, by2, ax1, ay1), d2 = Cross(bx1, by1, bx2, by2, ax2, ay2);
  const double d3 = Cross(ax1, ay1, ax2, ay2, bx1, by1), d4 = Cross(ax1, ay1, ax2, ay2, bx2, by2);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  // Otherwise they meet only where an end lies on the other segment, as with two segments sharing
  // an endpoint.
  return (d1 == 0 && OnSegment(bx1, by1, bx2, by2, ax1, ay1)) ||
         (d2 == 0 && OnSegment(bx1, by1, bx2, by2, ax2, ay2)) ||
         (d3 == 0 && OnSegment(ax1, ay1, ax2, ay2, bx1, by1)) ||
         (d4 == 0 && OnSegment(ax1, ay1, ax2, ay2, bx2, by2));
}

void Install() {
  // Every pointer is rebound and the in-memory engine state, files included, is cleared, so each
  // call starts from an empty engine.
  engine = Engine{};
  currentIni = core::IniFile{};
  OE_Quit = [] { engine.quit = true; };
  OE_GetFPS = [] { return int32_t(60); };
  OE_SetScreenOptions = [](int32_t w, int32_t h, int32_t bpp, int32_t rate, bool full, int32_t vs) {
    engine.screenOptions.push_back({w, h, bpp, rate, full ? 1 : 0, vs});
  };
  OE_SetWndName = [](const char* c) { engine.caption = c; };
  OE_SetAdvancedOptions = [](int32_t, int32_t, int32_t) {};
  OE_RegProcedure = [](int32_t, OE_Procedure) {};
  static OE_Timer tickTimer;
  // Every Timer_Create gets the same static timer.
  Timer_Create = [](OE_Procedure, int32_t, int32_t) -> OE_Timer* { return &tickTimer; };
  OE_TimerPhase = [](const OE_Timer*) { return engine.phase; };
  U_GetTime = [] { return uint32_t(0); };
  Key_Down = [](int32_t k) { return engine.held.count(k) > 0; };
  Key_Press = [](int32_t k) { return engine.pressed.count(k) > 0; };
  Mouse_X = [] { return int32_t(engine.mouseX); };
  Mouse_Y = [] { return int32_t(engine.mouseY); };
  Mouse_Click = [](int32_t b) { return b == 1 && engine.click; };
  Mouse_Lock = [] {};
  // The parsed file is cleared first, so a missing name leaves no keys from an earlier file; true
  // only for a known name whose text parses.
  INI_LoadFromFile = [](const char* name) {
    currentIni = core::IniFile{};
    auto it = engine.iniFiles.find(name);
    return it != engine.iniFiles.end() && currentIni.loadFromMemory(it->second);
  };
  INI_ReadKeyStr = [](const char* s, const char* k) {
    iniString = currentIni.getString(s, k);
    return iniString.c_str();
  };
  INI_ReadKeyInt = [](const char* s, const char* k) { return int32_t(currentIni.getInt(s, k)); };
  Text_LoadFontFromFile = [](const char*, const char*, uint32_t, int32_t) { return int32_t(1); };
  Text_FreeFont = [](int32_t* f) { *f = 0; };
  Text_GetWidth = [](int32_t, const char* t, float scale, float) {
    // Six pixels per character times the scale: "Score" at scale 2 is 60 wide.
    return float(std::string(t).size()) * 6 * scale;
  };
  Text_Draw = [](int32_t, float x, float y, const char* t, float scale, float, int32_t a, uint32_t c) {
    Record("text", {x, y, scale}, c, a, 0, t);
  };
  Pr2D_Line = [](float x1, float y1, float x2, float y2, uint32_t c, int32_t a, int32_t f) {
    Record("line", {x1, y1, x2, y2}, c, a, f);
  };
  Pr2D_Rect = [](float x, float y, float w, float h, uint32_t c, int32_t a, int32_t f) {
    Record("rect", {x, y, w, h}, c, a, f);
  };
  Pr2D_Triangle = [](float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c,
                     int32_t a, int32_t f) { Record("triangle", {x1, y1, x2, y2, x3, y3}, c, a, f); };
  Pr2D_Circle = [](float x, float y, float r, uint32_t c, int32_t a, int32_t seg, int32_t f) {
    Record("circle", {x, y, r, float(seg)}, c, a, f);
  };
  Col_Line = [](const OE_Line* a, const OE_Line* b) {
    return SegmentsMeet(a->X1, a->Y1, a->X2, a->Y2, b->X1, b->Y1, b->X2, b->Y2);
  };
  Col_PointInAABB = [](float x, float y, const OE_Rect* r) {
    // Edges count as inside.
    return x >= r->X && x <= r->X + r->Width && y >= r->Y && y <= r->Y + r->Height;
  };
  Snd_Init = [] { return true; };
  Snd_LoadFromFile = [](const char*, int32_t) {
    // The counter survives Install, so handles keep rising from one Install to the next.
    static int32_t next = 0;
    return ++next;
  };
  Snd_Play = [](int32_t s, bool, int32_t, int32_t, int32_t) { engine.sounds.push_back(s); };
  Snd_StopAll = [] {};
  Snd_FreeAll = [] {};
  Media_Play = [](const char*, bool) {};
  Media_Stop = [] {};

  // ResetGame seeds the generator with 0 and Install does not run StartUp, so every Install
  // replays the same random sequence.
  ResetGame();
  motion.Timer = Timer_Create(UpdateTick, 25, 1);  // as the program makes it
  lands.ReadFile = [](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    auto it = engine.files.find(name);
    // An unknown name reads as an absent file.
    if (it == engine.files.end()) return std::nullopt;
    return it->second;
  };
  // Sound handles are whatever the fake hands out; tests compare through SoundHandle().
  SoundsStart();
}

int SoundHandle(int soundIndex) { return sounds.Handles[soundIndex]; }

void Tick(int count) {
  // Pressed keys and the click last one tick each; held keys stay until the fields are changed.
  for (int i = 0; i < count; ++i) {
    UpdateTick();
    engine.pressed.clear();
    engine.click = false;
  }
}

void Frame() {
  // Only this frame's calls remain afterwards.
  engine.draws.clear();
  DrawFrame();
}

const DrawCall* FindText(const std::string& text) {
  // The first match; the pointer is into engine.draws and goes stale when the next Frame clears
  // it.
  for (const auto& d : engine.draws)
    if (d.kind == "text" && d.text == text) return &d;
  return nullptr;
}

bool DrewText(const std::string& text) { return FindText(text) != nullptr; }

TLand TestLand() {
  TLand l;
  // Row 29 of every column is tile 5, the full square, so the land has a solid floor across its
  // width.
  for (int c = 0; c < kGridColumns; ++c) l.TileGrid[c][29] = 5;
  l.TerrainColor = 0x808080;
  l.BackgroundColor = 0x000010;
  l.InterfaceColor = 0x202040;
  l.TextColor = 0xFFFF00;
  l.MoonX = 500;
  l.MoonY = 80;
  l.MoonRadius = 30;
  l.MoonColor = 0xEEEEEE;
  l.StartX = 320;
  l.StartY = 300;
  l.FuelCapacity = 500;
  l.ShipColor = 0xFFFFFF;
  l.LifeCapacity = 20;
  l.AsteroidSpeedA = 0.5f;
  l.AsteroidSpeedB = 1.5f;
  l.AsteroidColor = 0x303030;
  l.AsteroidRarity = 50;
  l.Platforms = {TPlatform{320, 398, 0, 0}};
  l.TargetPlatformColor = 0x00FF00;
  l.VisitedPlatformColor = 0x888888;
  l.OtherPlatformColor = 0xFF8800;
  return l;
}

void UseLands(const std::vector<TLand>& list) {
  // Land i becomes land<i>.lnd both in files and as the key land<i> in lands.ini; earlier files of
  // other names are left in place.
  std::string ini = "[data]\nNLands=" + std::to_string(list.size()) + "\n";
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string name = "land" + std::to_string(i + 1) + ".lnd";
    engine.files[name] = SerializeLand(list[i]);
    ini += "land" + std::to_string(i + 1) + "=" + name + "\n";
  }
  engine.iniFiles["lands.ini"] = ini;
}

}  // namespace fake
