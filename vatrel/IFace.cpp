// IFace: bars, buttons, close cross, gauges, score and captions (see IFace.h).
#include "IFace.h"

#include <algorithm>
#include <string>

#include "Lands.h"
#include "OMEGA.h"
#include "Ship.h"
#include "Vatrel.h"

IFaceState iface;

void IFaceReset() { iface = IFaceState{}; }

void InterfaceStart() {
  iface.Font = Text_LoadFontFromFile("font.bmp", "font.ofi", 0, 266);
  iface.TopBarAlpha = 0;
  iface.BottomBarAlpha = 0;
}

void InterfaceStop() { Text_FreeFont(&iface.Font); }

float TextWidth(const char* text) { return Text_GetWidth(iface.Font, text, 1, 0); }

void DrawText(float x, float y, const char* text, int alpha, int color) {
  Text_Draw(iface.Font, x, y, text, 1, 0, alpha, color);
}

namespace {

constexpr int kButtonTop = 452;
// The bright and dim glyph colours are the values 255 and 50 read as Windows colours (red in the
// low byte); in the engine's 0xRRGGBB order those numbers would be dark blues, and a lit
// button would hardly differ from a dim one.
constexpr uint32_t kBright = 0xFF0000, kDim = 0x320000;
constexpr int kButtonSize = 24;

void Glyph(float x, float y, const float (*pts)[4], int n, uint32_t color, int alpha, int flags) {
  for (int i = 0; i < n; ++i)
    Pr2D_Line(x + pts[i][0], y + pts[i][1], x + pts[i][2], y + pts[i][3], color, alpha, flags);
}

const float kPrevious[][4] = {{12, 6, 3, 12}, {3, 12, 21, 12}, {12, 18, 3, 12}};
const float kRestart[][4] = {{3, 3, 21, 3},   {3, 3, 3, 21},    {21, 3, 21, 12},
                             {3, 12, 21, 12}, {3, 12, 15, 15}, {15, 15, 21, 21}};
const float kNext[][4] = {{12, 6, 21, 12}, {3, 12, 21, 12}, {12, 18, 21, 12}};
const float kPause[][4] = {{9, 3, 9, 21}, {15, 3, 15, 21}};

enum ButtonId { kPreviousButton, kRestartButton, kNextButton, kPauseButton };
constexpr int kButtonLeft[] = {16, 48, 80, 592};

bool CanAct(int id) {
  switch (id) {
    case kPreviousButton: return lands.LandNumber > 1;
    case kNextButton: return lands.LandNumber < lands.LandCount;
    default: return true;
  }
}

bool Inside(int id, float mx, float my) {
  OE_Rect r{float(kButtonLeft[id]), float(kButtonTop), float(kButtonSize), float(kButtonSize)};
  return Col_PointInAABB(mx, my, &r);
}

void Act(int id) {
  switch (id) {
    case kPreviousButton: PreviousLand(); break;
    case kRestartButton: RestartLand(); break;
    case kNextButton: NextLand(); break;
    case kPauseButton: TogglePause(); break;
  }
}

void DrawGauge(float x, float value, float capacity, const char* caption) {
  const TLand& l = lands.Land;
  Pr2D_Rect(x, 24, 8, 100, l.InterfaceColor, 255, 3);
  // The fill stays inside the frame: a tank run slightly below 0 (or a capacity of 0) shows an
  // empty gauge, never a bar below it.
  float p = value / capacity * 100;
  if (!(p > 0)) p = 0;
  if (p > 100) p = 100;
  if (p > 4) Pr2D_Rect(x + 2, 126 - p, 4, p - 4, l.TextColor, 255, 3);
  const float w = TextWidth(caption);
  DrawText(x - w / 4, 124, caption, 255, value <= 0 ? l.TextColor : l.InterfaceColor);
}

void DrawCaption(const char* text) {
  DrawText(ship.X - TextWidth(text) / 2, ship.Y - 16, text, 255, lands.Land.TextColor);
}

constexpr float kLineHeight = 13;  // the game font's

// What to do after "DESTROYED": a line under the caption and under the "-10" that rises from
// the wreck (its top at Y), kept inside the screen and above the bottom bar (over the caption
// when the wreck lies too low for it).
void DrawDestroyedHint() {
  const char* text = "Enter: try again";
  const float w = TextWidth(text);
  float y = ship.Y + kLineHeight + 2;
  if (y > 446 - kLineHeight) y = ship.Y - 16 - kLineHeight - 2;
  float x = ship.X - w / 2;
  if (x < 4) x = 4;
  if (x > 636 - w) x = 636 - w;
  DrawText(x, y, text, 255, lands.Land.TextColor);
}

// The end of the game: the last land completed. The total score in a panel in the land's colours.
void DrawGameEnd() {
  const TLand& l = lands.Land;
  const std::string title = "ALL " + std::to_string(lands.LandCount) + " LANDS COMPLETED";
  const std::string total = "Total score  " + std::to_string(lands.Score);
  const char* keys = "Enter: fly the land again     Esc: quit";
  float w = std::max({TextWidth(title.c_str()), TextWidth(total.c_str()), TextWidth(keys)});
  const float top = 150, height = 3 * kLineHeight + 34;
  Pr2D_Rect(320 - w / 2 - 16, top, w + 32, height, l.InterfaceColor, 200, 1);
  Pr2D_Rect(320 - w / 2 - 16, top, w + 32, height, l.TextColor, 255, 0);
  DrawText(320 - TextWidth(title.c_str()) / 2, top + 10, title.c_str(), 255, l.TextColor);
  DrawText(320 - TextWidth(total.c_str()) / 2, top + 14 + kLineHeight, total.c_str(), 255, 0xFFFFFF);
  DrawText(320 - TextWidth(keys) / 2, top + 24 + 2 * kLineHeight, keys, 255, l.TextColor);
}

// The load error, wrapped to the screen's width, centred below the score line.
void DrawError() {
  const std::string& msg = lands.Error;
  float y = 48;
  size_t start = 0;
  while (start < msg.size()) {
    size_t end = msg.size(), lastSpace = std::string::npos;
    for (size_t i = start; i < msg.size(); ++i) {
      if (msg[i] == ' ') lastSpace = i;
      if (TextWidth(msg.substr(start, i - start + 1).c_str()) > 600) {
        end = lastSpace != std::string::npos && lastSpace > start ? lastSpace : i;
        break;
      }
    }
    const std::string line = msg.substr(start, end - start);
    const float w = TextWidth(line.c_str());
    Pr2D_Rect(320 - w / 2 - 4, y - 2, w + 8, 16, 0x000000, 160, 1);
    DrawText(320 - w / 2, y, line.c_str(), 255, 0xFF6060);
    y += 16;
    start = end < msg.size() && msg[end] == ' ' ? end + 1 : end;
  }
}

}  // namespace

void InterfaceStep() {
  const int mx = Mouse_X(), my = Mouse_Y();
  if (my <= 16 && iface.TopBarAlpha < 248) iface.TopBarAlpha += 8;
  if (my > 16 && iface.TopBarAlpha > 7) iface.TopBarAlpha -= 8;
  if (my >= 448 && iface.BottomBarAlpha < 248) iface.BottomBarAlpha += 8;
  if (my < 448 && iface.BottomBarAlpha > 7) iface.BottomBarAlpha -= 8;
  const bool clicked = Mouse_Click(1);
  if (my < 16 && mx > 624 && clicked) OE_Quit();
  if (!clicked) return;
  for (int id = kPreviousButton; id <= kPauseButton; ++id)
    if (Inside(id, float(mx), float(my)) && CanAct(id)) Act(id);
}

void DrawInterface() {
  const TLand& l = lands.Land;
  const int mx = Mouse_X(), my = Mouse_Y();
  const int top = iface.TopBarAlpha, bottom = iface.BottomBarAlpha;

  Pr2D_Rect(0, 0, 640, 16, l.InterfaceColor, top, 1);
  const float fpsX = 4 + TextWidth("FPS: ");
  DrawText(4, 3, "FPS: ", top, 0xFFFFFF);
  DrawText(fpsX, 3, std::to_string(OE_GetFPS()).c_str(), top, 0xFFFFFF);

  const bool overCross = my < 16 && mx > 624;
  Pr2D_Line(626, 2, 638, 14, overCross ? kBright : kDim, top, overCross ? 2 : 0);
  Pr2D_Line(638, 2, 626, 14, overCross ? kBright : kDim, top, overCross ? 2 : 0);

  Pr2D_Rect(0, 448, 640, 32, l.InterfaceColor, bottom, 1);
  static const struct { const float (*pts)[4]; int n; } kGlyphs[] = {
      {kPrevious, 3}, {kRestart, 6}, {kNext, 3}, {kPause, 2}};
  for (int id = kPreviousButton; id <= kPauseButton; ++id) {
    const float x = float(kButtonLeft[id]);
    Pr2D_Rect(x, kButtonTop, kButtonSize, kButtonSize, 0x646464, bottom, 1);
    Pr2D_Rect(x + 2, 454, 22, 22, 0x323232, bottom, 1);
    const bool bright = Inside(id, float(mx), float(my)) && CanAct(id);
    Glyph(x, kButtonTop, kGlyphs[id].pts, kGlyphs[id].n, bright ? kBright : kDim, bottom, bright ? 2 : 0);
  }

  const std::string number = std::to_string(lands.LandNumber);
  const float w1 = TextWidth("Land  "), w2 = TextWidth(number.c_str());
  DrawText(320 - w1 / 2, 460, "Land  ", bottom, 0xFFFFFF);
  DrawText(320 - w2 / 2 + w1 / 2, 460, number.c_str(), bottom, 0xFFFFFF);

  DrawGauge(16, ship.Fuel, l.FuelCapacity, "Fuel");
  DrawGauge(48, ship.Life, l.LifeCapacity, "Life");

  if (lands.Completed) DrawCaption("COMPLETED");
  if (!ship.Alive) {
    DrawCaption("DESTROYED");
    DrawDestroyedHint();
  }
  if (lands.Completed && lands.LandNumber >= lands.LandCount) DrawGameEnd();

  const std::string score = std::to_string(lands.Score);
  const float ws = TextWidth(score.c_str());
  DrawText(640 - ws - 16, 24, score.c_str(), 255, l.TextColor);
  DrawText(640 - ws - 16 - TextWidth("Score  "), 24, "Score  ", 255, l.TextColor);

  if (!game.Running) DrawText(320 - TextWidth("PAUSE") / 2, 24, "PAUSE", 255, l.TextColor);
  if (!lands.Error.empty()) DrawError();
}
