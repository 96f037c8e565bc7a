// TForm1: components, start-up, the timer tick, the keyboard step and the frame's drawing.
#include "Unit1.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host.h"
#include "core/message.h"

namespace orvane {

using namespace asphyre;

// Gives NAN, INF and -INF by name, else up to 15 significant digits; a C exponent is rewritten
// with a capital E and no sign padding, so "1e-05" becomes "1E-5" and "1.5e+20" becomes "1.5E20"
// (atoi reads "+20" as 20).
std::string FloatToStr(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  // Exponents as "E-5" rather than "e-05".
  size_t e = s.find('e');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    int exp = std::atoi(s.c_str() + e + 1);
    s = mant + "E" + std::to_string(exp);
  }
  return s;
}

// Wires the components to one device: the timer drives frames through OnTimer and the keyboard
// step through OnProcess, while canvas, images and fonts publish to ADevice1; the 800 x 600 size
// is the one used by Initialize.
TForm1::TForm1() {
  ADevice1.SetWidth(800);
  ADevice1.SetHeight(600);
  ADevice1.BitDepth = bdHigh;
  ADevice1.Refresh = 0;
  ADevice1.Windowed = false;
  ADevice1.VSync = false;
  ADevice1.HardwareTL = true;
  ADevice1.DepthBuffer = false;
  ADevice1.WindowHandle = 0;
  ADevice1.Caption = Caption;
  ADevice1.OnRender = [this] { ADevice1Render(); };

  AsphyreTimer.Device = &ADevice1;
  AsphyreTimer.Speed = 60;
  AsphyreTimer.MaxFPS = 100;
  AsphyreTimer.Enabled = true;
  AsphyreTimer.OnTimer = [this] { AsphyreTimerTimer(); };
  AsphyreTimer.OnProcess = [this] { AsphyreTimerProcess(); };

  ACanvas1.Publisher = &ADevice1;
  ACanvas1.AlphaTesting = true;
  ACanvas1.VertexCache = 4096;
  ACanvas1.Antialias = true;
  ACanvas1.Dithering = false;

  AsphyreKeyboard1.Device = &ADevice1;
  AsphyreKeyboard1.Foreground = true;

  ASDb1.FileName = "data.asdb";
  ASDb1.OpenMode = opUpdate;

  AImages1.Publisher = &ADevice1;
  AImages1.MipMappping = false;

  AsphyreFonts1.Publisher = &ADevice1;
  AsphyreFonts1.Canvas = &ACanvas1;
}

void TForm1::FormCreate() {
  // Close does not leave this method: the keyboard and data loading below still run, and
  // RunApplication later returns 1 through DeviceFailed.
  if (!ADevice1.Initialize()) {
    deviceFailed_ = true;
    std::fprintf(stderr, "orvane: %s\n", ADevice1.LastError().c_str());
    core::messageBox("Orvane", "Невозможно инициализировать устройство!");
    Close();
  }

  AsphyreKeyboard1.Initialize();
  // Errors from the images and the fonts are gathered in one list; when the database cannot be
  // opened, its single error stands in for both.
  loadErrors_.clear();
  if (ASDb1.Open()) {
    AImages1.LoadFromASDb(ASDb1, &loadErrors_);
    AsphyreFonts1.LoadFromASDb(ASDb1, &loadErrors_);
  } else {
    loadErrors_.push_back(ASDb1.LastError());
  }
  // Only font 0 gets the interleave, and only when it was loaded.
  if (TAsphyreFont* f = AsphyreFonts1.Font(0)) f->Interleave = 1.0;
  // Every load error goes into one message, each on its own line; a non-empty list also makes
  // RunApplication return 1.
  if (!loadErrors_.empty()) {
    std::string text;
    for (const std::string& e : loadErrors_) text += e + "\n";
    core::messageBox("Orvane", "Some game data could not be loaded:\n" + text +
                                   "The game cannot be played without it.");
    Close();
  }

  // The size is changed only after Initialize, so the device is created at 800 x 600 and the game
  // then works in 1024 x 768.
  ADevice1.SetHeight(768);
  ADevice1.SetWidth(1024);

  // Seed from the clock: the virtual clock when a script plays (a replay is deterministic),
  // else the wall clock.
  uint32_t seed;
  // With a virtual clock the seed is the host's time, so replaying the same script gives the same
  // game.
  if (ADevice1.Host() && ADevice1.Host()->virtualClock())
    seed = static_cast<uint32_t>(ADevice1.Host()->nowMs());
  else
    seed = static_cast<uint32_t>(
        std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1));
  game.reset(seed);
  if (std::getenv("ORVANE_TRACE")) std::fprintf(stderr, "orvane: start\n");
}

// %.17g prints enough digits for a double to read back exactly, which the replay comparison needs.
void TForm1::FormDestroy() {
  // ORVANE_TRACE=1: the ship's state as the program ends, to the last bit (replays compare it).
  if (std::getenv("ORVANE_TRACE"))
    std::fprintf(stderr, "orvane: end tick %d x %.17g y %.17g heading %.17g speed %.17g fuel %d life %d landed %d\n",
                 game.tick, game.x, game.y, game.heading, game.speed, game.fuel, game.life, game.landed);
  // Images and fonts are released before the device they were published to is finalized.
  AImages1.Clear();
  AsphyreFonts1.Clear();
  ADevice1.Finalize();
  AsphyreKeyboard1.Finalize();
  ASDb1.Close();
}

// The frame is drawn before Tick advances the game, so each picture shows the state from before
// this step; the keyboard step follows, then Flip presents.
void TForm1::AsphyreTimerTimer() {
  ADevice1.Render(0x500000, true);
  Tick(game);
  AsphyreTimer.Process();
  ADevice1.Flip();
}

void TForm1::AsphyreTimerProcess() {
  AsphyreKeyboard1.Update();
  TKeys keys;
  keys.down = AsphyreKeyboard1.Keys();
  // ProcessKeys returning true ends the program through Close.
  if (ProcessKeys(game, keys)) Close();
}

void TForm1::ADevice1Render() { DrawGame(game, ACanvas1, AImages1, AsphyreFonts1, AsphyreTimer.FrameRate()); }

namespace {

constexpr TColor kNoteColor = 0xffffddaa;  // the radar rim's warm white

// Text centred on x, with font 0.
void centredText(TAsphyreFonts& fonts, const std::string& text, double x, double y, TColor color) {
  // The left edge is rounded: a 100-pixel text centred on 512 starts at 462. Without font 0 or a
  // canvas nothing is drawn.
  TAsphyreFont* f = fonts.Font(0);
  if (!f || !fonts.Canvas) return;
  f->TextOut(*fonts.Canvas, text, std::round(x - f->TextWidth(text) / 2.0), y, color);
}

// The first seconds of a flight: the ship falls towards planet 1 before a newcomer knows a key.
void DrawHint(const TGame& g, TAsphyreFonts& fonts) {
  // Shown only for the first kHintTicks ticks of a flight, and never over a wreck.
  if (g.hintTicks >= kHintTicks || g.wrecked()) return;
  const double y = 170;
  centredText(fonts, "HOW TO LAND", 512, y, kNoteColor);
  centredText(fonts, "Come down tail first, the flames towards the ground:", 512, y + 16,
              kNoteColor);
  centredText(fonts, "a leaning touchdown costs life.", 512, y + 28, kNoteColor);
  centredText(fonts, "Left / Right: turn     Up: engine     F: boost", 512, y + 44, kNoteColor);
}

// A ship whose life is spent burns where it came down until a new flight starts.
void DrawWreck(const TGame& g, TAsphyreCanvas& canvas, TAsphyreImages& images,
               TAsphyreFonts& fonts) {
  if (!g.wrecked()) return;
  const double shipX = g.x - g.viewX, shipY = g.y - g.viewY;
  // Away from the ground it lies on (the nose's direction if it somehow lies on none).
  double up = g.heading;
  // landed is a 1-based plan index; from 1 to kMaxPlan, "up" points from that planet's centre to
  // the ship.
  if (g.landed >= 1 && g.landed <= kMaxPlan)
    up = std::atan2(g.y - g.plan[g.landed].y, g.x - g.plan[g.landed].x);
  // Three smoke discs climb to the right: i = 0 gives (x-10, y, 14), i = 1 gives (x, y-6, 18), i =
  // 2 gives (x+10, y-12, 22).
  for (int i = 0; i < 3; ++i)
    canvas.FillCircle(static_cast<int>(shipX) + 10 * (i - 1), static_cast<int>(shipY) - 6 * i,
                      14 + 4 * i, 0x90281810, fxBlend);
  if (TAsphyreImage* fire = images.Image("fire")) {
    // At least 1, so the frame's modulo never divides by zero when the image has no patterns.
    const int n = std::max(1, fire->PatternCount());
    for (int i = 0; i < 3; ++i) {
      // The flames fan out at -0.9, 0 and +0.9 radians around "up"; each frame advances every
      // second tick, the three 11 frames apart.
      double d = up + (i - 1) * 0.9;  // the flames' tips point this way
      canvas.DrawRotated(fire, shipX + 14 * std::cos(d), shipY + 14 * std::sin(d), d + kPi / 2,
                         0.7, (g.tick / 2 + 11 * i) % n, fxBlend);
    }
  }
  centredText(fonts, "WRECKED", 512, 300, 0xffff00ff);
  centredText(fonts, "No life left.", 512, 316, kNoteColor);
  // The restart line appears only once kWreckWait ticks have passed.
  if (g.wreckTicks >= kWreckWait) centredText(fonts, "Enter: fly again", 512, 332, kNoteColor);
}

}  // namespace

void DrawGame(const TGame& g, TAsphyreCanvas& canvas, TAsphyreImages& images, TAsphyreFonts& fonts,
              int frameRate) {
  if (TAsphyreImage* moon = images.Image("moon"))
    for (const TStar& s : g.stars) canvas.DrawScaled(moon, s.x, s.y, 0, 0.01, fxBlend);

  // Plans are 1-based and the loop stops at both count and kMaxPlan.
  for (int i = 1; i <= g.count && i <= kMaxPlan; ++i) {
    const TPlan& p = g.plan[i];
    double sx = p.x - g.viewX, sy = p.y - g.viewY;
    // Only planets within 700 pixels plus their radius are drawn.
    if (p.distance < 700 + p.radius) {
      if (g.showGuides) {
        canvas.Circle(sx, sy, p.radius, 0xff00, fxOpaque);
        canvas.Circle(sx, sy, 16, 0xff, fxOpaque);
      }
      if (TAsphyreImage* img = images.Image(p.name))
        canvas.DrawScaled(img, sx - p.radius, sy - p.radius, 0, 2 * p.radius / img->PatternWidth(),
                          fxBlend);
    }
    double mx = p.markerX - g.viewX, my = p.markerY - g.viewY;
    // The label gives the distance to the surface (distance minus radius), rounded; it is shown
    // under 3000.
    if (p.distance < 3000)
      fonts.TextOut(0, std::to_string(static_cast<long long>(std::nearbyint(p.distance - p.radius))),
                    mx, my, 0xff0000ff);
    canvas.Circle(mx, my, 2, 0xff, fxOpaque);
  }

  fonts.TextOut(0, "FPS: " + std::to_string(frameRate), 10, 10, 0xff000000);
  fonts.TextOut(0, "G : " + std::to_string(g.landed), 10, 20, 0xff000000);
  fonts.TextOut(0, "V : " + FloatToStr(g.speed), 10, 30, 0xff000000);
  fonts.TextOut(0, "ShipA : " + FloatToStr(g.heading), 10, 40, 0xff000000);
  fonts.TextOut(0, "Suxx : " + FloatToStr(g.align), 10, 50, 0xff000000);

  double shipX = g.x - g.viewX, shipY = g.y - g.viewY;
  if (TAsphyreImage* ship = images.Image("ship"))
    canvas.DrawRotated(ship, shipX, shipY, g.heading + kPi / 2, 1.0, 0, fxBlend);

  if (TAsphyreImage* fire = images.Image("fire")) {
    // Two flames sit behind the ship at angle offsets -0.53 and +0.6 from the heading; the main
    // engine uses distance 32 and the boost 20, and frame -1 draws neither.
    auto flames = [&](int frame, double dist) {
      canvas.DrawRotated(fire, shipX - dist * std::cos(g.heading - 0.53),
                         shipY - dist * std::sin(g.heading - 0.53), g.heading - kPi / 2, 0.5, frame,
                         fxBlend);
      canvas.DrawRotated(fire, shipX - dist * std::cos(g.heading + 0.6),
                         shipY - dist * std::sin(g.heading + 0.6), g.heading - kPi / 2, 0.5, frame,
                         fxBlend);
    };
    if (g.flameFrame != -1) flames(g.flameFrame, 32);
    if (g.boostFrame != -1) flames(g.boostFrame, 20);
  }

  fonts.TextOut(0, "Fuel : " + std::to_string(g.fuel), 10, 400, 0xffff00ff);
  fonts.TextOut(0, "Life : " + std::to_string(g.life), 10, 412, 0xffff00ff);

  // The radar disc is centred at (895, 660), but planets are mapped at 1/35 around (880, 650): a
  // planet 700 to the right of the view lands at x 900.
  canvas.FillCircle(895, 660, 90, 0xaaff1f1f, fxBlend);
  canvas.Circle(895, 660, 90, 0xafffddaa, fxBlend);
  for (int i = 1; i <= g.count && i <= kMaxPlan; ++i) {
    const TPlan& p = g.plan[i];
    // Written as a negation, so a NaN distance is skipped as well.
    if (!(p.distance < 3500 - p.radius)) continue;
    int cx = static_cast<int>(std::nearbyint((p.x - g.viewX) / 35 + 880));
    int cy = static_cast<int>(std::nearbyint((p.y - g.viewY) / 35 + 650));
    int r = static_cast<int>(std::nearbyint(p.radius / 35));
    canvas.FillCircle(cx, cy, r, 0xaa00ff00, fxBlend);
    canvas.Circle(cx, cy, r, 0xaa00ff00, fxBlend);
  }
  // The ship's dot uses the same 1/35 mapping as the planets.
  canvas.Circle((g.x - g.viewX) / 35 + 880, (g.y - g.viewY) / 35 + 650, 2, 0xff, fxOpaque);

  // Wreck and hint come last so they lie over the whole scene.
  DrawWreck(g, canvas, images, fonts);
  DrawHint(g, fonts);
}

int RunApplication() {
  TForm1 form;
  form.FormCreate();
  while (!form.Closed()) {
    // The loop stays until Idle returns false or a step closes the form; the exit code is 1 after
    // a device failure or any load error.
    if (!form.AsphyreTimer.Idle()) form.Close();
  }
  form.FormDestroy();
  return form.DeviceFailed() || !form.LoadErrors().empty() ? 1 : 0;
}

}  // namespace orvane
