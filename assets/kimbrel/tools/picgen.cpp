// picgen: draws Kimbrel's pictures with Cairo into OUT/pictures/ under the names the game loads
// (the invulnerability picture under its Russian name, UTF-8 on disk). Sprites are drawn on
// pure white, the game's transparent colour; backgrounds are opaque. Deterministic.
//
//   picgen OUT_FOLDER
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>

#include "../../common/cairo_shapes.h"

#include "imagefile.h"

namespace {

constexpr double kPi = std::numbers::pi;
std::filesystem::path gOut;

// One palette for the whole game: night-blue sky, teal and lime for the hero's side, rust and
// red for the bots, gold for highlights.
struct Colour {
  double r, g, b;
};
constexpr Colour kInk{0.08, 0.08, 0.11};
constexpr Colour kSkyTop{0.03, 0.04, 0.12}, kSkyLow{0.16, 0.10, 0.30};
constexpr Colour kTeal{0.10, 0.62, 0.62}, kTealDark{0.05, 0.35, 0.38}, kLime{0.55, 0.85, 0.25};
constexpr Colour kOlive{0.33, 0.42, 0.20}, kOliveDark{0.20, 0.27, 0.12}, kSkin{0.93, 0.74, 0.58};
constexpr Colour kRust{0.72, 0.30, 0.16}, kRustDark{0.42, 0.16, 0.10}, kRed{0.90, 0.12, 0.12};
constexpr Colour kGold{1.00, 0.80, 0.25}, kSteel{0.62, 0.66, 0.72}, kSteelDark{0.32, 0.35, 0.40};

// A small deterministic random source for textures.
struct Random {
  uint32_t state;
  explicit Random(uint32_t seed) : state(seed) {}
  double next() {
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 24);
  }
};

void Set(cairo_t* cr, Colour c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Fills the current path with `fill` and outlines it in ink.
void FillInk(cairo_t* cr, Colour fill, double line = 2) {
  Set(cr, fill);
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

void Gradient(cairo_t* cr, double x0, double y0, double x1, double y1, Colour a, Colour b) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

enum class Kind { Keyed, Opaque };

// Draws a w x h picture with `draw` and saves it as pictures/<name>.
void Picture(const std::string& name, int w, int h, Kind kind, const std::function<void(cairo_t*)>& draw,
             bool mirror = false) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  if (mirror) {
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
  }
  draw(cr);
  cairo_destroy(cr);
  const kimgen::Rgb picture = kind == Kind::Keyed ? kimgen::Keyed(s) : kimgen::Flatten(s);
  cairo_surface_destroy(s);
  kimgen::Save(picture, (gOut / "pictures" / name).string());
}

void Text(cairo_t* cr, const char* text, double cx, double y, double size, Colour fill,
          bool outline = true) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, y);
  cairo_text_path(cr, text);
  if (outline) {
    Set(cr, kInk);
    cairo_set_line_width(cr, size / 8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  Set(cr, fill);
  cairo_fill(cr);
}

// ---- the cursor, the hero and the hero's things ---------------------------------------------

void Cursor(cairo_t* cr) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int pass = 0; pass < 2; ++pass) {
    Set(cr, pass == 0 ? kInk : kLime);
    cairo_set_line_width(cr, pass == 0 ? 6 : 3);
    cairo_arc(cr, 32, 32, 17, 0, 2 * kPi);
    cairo_stroke(cr);
    const double seg[4][4] = {{32, 4, 32, 20}, {32, 44, 32, 60}, {4, 32, 20, 32}, {44, 32, 60, 32}};
    for (const auto& l : seg) {
      cairo_move_to(cr, l[0], l[1]);
      cairo_line_to(cr, l[2], l[3]);
    }
    cairo_stroke(cr);
  }
  Set(cr, kRed);
  cairo_arc(cr, 32, 32, 3, 0, 2 * kPi);
  cairo_fill(cr);
}

// The soldier facing right, 64 x 128.
void Soldier(cairo_t* cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // legs and boots
  art::roundedRect(cr, 18, 78, 12, 40, 4);
  FillInk(cr, kOliveDark);
  art::roundedRect(cr, 34, 78, 12, 40, 4);
  FillInk(cr, kOliveDark);
  art::roundedRect(cr, 15, 112, 18, 12, 3);
  FillInk(cr, kInk);
  art::roundedRect(cr, 32, 112, 21, 12, 3);
  FillInk(cr, kInk);
  // body with a vest
  art::roundedRect(cr, 14, 38, 36, 46, 8);
  FillInk(cr, kOlive);
  art::roundedRect(cr, 20, 44, 24, 26, 4);
  FillInk(cr, kTealDark, 1.5);
  Set(cr, kGold);
  cairo_rectangle(cr, 23, 50, 6, 4);
  cairo_rectangle(cr, 35, 50, 6, 4);
  cairo_fill(cr);
  art::roundedRect(cr, 14, 76, 36, 6, 2);
  FillInk(cr, kInk, 1);
  // arm reaching forward
  art::roundedRect(cr, 34, 46, 24, 10, 5);
  FillInk(cr, kOlive);
  cairo_arc(cr, 57, 51, 5, 0, 2 * kPi);
  FillInk(cr, kSkin, 1.5);
  // head, helmet and visor
  cairo_arc(cr, 32, 24, 13, 0, 2 * kPi);
  FillInk(cr, kSkin);
  cairo_new_path(cr);
  cairo_arc(cr, 32, 20, 15, kPi, 2 * kPi);
  cairo_line_to(cr, 48, 22);
  cairo_line_to(cr, 16, 22);
  cairo_close_path(cr);
  FillInk(cr, kOliveDark);
  art::roundedRect(cr, 33, 21, 14, 7, 3);
  FillInk(cr, kTeal, 1.5);
  Set(cr, {0.8, 1, 1}, 0.8);
  cairo_rectangle(cr, 36, 22, 4, 2);
  cairo_fill(cr);
}

// The starship facing right, 200 x 128; `beacon` adds the pickup's landing glow.
void Starship(cairo_t* cr, bool beacon) {
  if (beacon) {
    cairo_pattern_t* g = cairo_pattern_create_radial(100, 70, 10, 100, 70, 64);
    cairo_pattern_add_color_stop_rgba(g, 0, kLime.r, kLime.g, kLime.b, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, kLime.r, kLime.g, kLime.b, 0.0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 100, 70, 64, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // engine flame
  cairo_move_to(cr, 30, 56);
  cairo_line_to(cr, 4, 68);
  cairo_line_to(cr, 30, 80);
  cairo_close_path(cr);
  FillInk(cr, beacon ? kSteelDark : kGold, 1.5);
  // fins
  cairo_move_to(cr, 44, 48);
  cairo_line_to(cr, 22, 18);
  cairo_line_to(cr, 70, 46);
  cairo_close_path(cr);
  FillInk(cr, kTealDark);
  cairo_move_to(cr, 44, 88);
  cairo_line_to(cr, 22, 118);
  cairo_line_to(cr, 70, 90);
  cairo_close_path(cr);
  FillInk(cr, kTealDark);
  // hull
  cairo_move_to(cr, 26, 50);
  cairo_curve_to(cr, 80, 36, 150, 38, 196, 68);
  cairo_curve_to(cr, 150, 98, 80, 100, 26, 86);
  cairo_close_path(cr);
  Gradient(cr, 0, 40, 0, 98, {0.75, 0.80, 0.86}, kSteelDark);
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // stripe and cockpit
  cairo_move_to(cr, 40, 74);
  cairo_curve_to(cr, 100, 80, 150, 78, 188, 70);
  Set(cr, kTeal);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  cairo_move_to(cr, 112, 58);
  cairo_curve_to(cr, 130, 42, 160, 48, 172, 62);
  cairo_close_path(cr);
  Gradient(cr, 120, 44, 160, 64, {0.7, 1, 1}, kTealDark);
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // gun under the nose
  art::roundedRect(cr, 140, 84, 44, 7, 3);
  FillInk(cr, kSteelDark, 1.5);
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, 62 + 22 * i, 62, 4, 0, 2 * kPi);
    FillInk(cr, beacon ? kLime : kGold, 1);
  }
}

// The gun, 116 x 48: the game turns the picture about its centre, which lies at the hero's
// hand, so the weapon fills the left half only (grip at the centre, muzzle at the left edge,
// since the engine's angle 0 points towards -x) and the right half stays transparent. Symmetric
// top to bottom so it reads well when turned right over.
void Gun(cairo_t* cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  art::roundedRect(cr, 5, 20, 30, 8, 2);  // barrel
  FillInk(cr, kSteelDark, 1.5);
  art::roundedRect(cr, 1, 18, 8, 12, 2);  // muzzle
  FillInk(cr, kInk, 1);
  art::roundedRect(cr, 26, 14, 28, 20, 5);  // body
  FillInk(cr, kSteel);
  art::roundedRect(cr, 31, 19, 16, 10, 2);
  FillInk(cr, kTealDark, 1);
  Set(cr, kLime);
  cairo_rectangle(cr, 33, 23, 12, 2);
  cairo_fill(cr);
  cairo_arc(cr, 56, 24, 5, 0, 2 * kPi);  // the hand on the grip
  FillInk(cr, kSkin, 1.5);
}

// The hero's bomb falls nose down: fins at the top, a rounded casing with a teal band.
void HeroBomb(cairo_t* cr) {
  cairo_translate(cr, 32, 32);
  cairo_scale(cr, 1.15, 1.15);
  cairo_translate(cr, -32, -30);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 32, 14);  // fins
  cairo_line_to(cr, 16, 4);
  cairo_line_to(cr, 16, 16);
  cairo_line_to(cr, 48, 16);
  cairo_line_to(cr, 48, 4);
  cairo_close_path(cr);
  FillInk(cr, kTealDark);
  cairo_move_to(cr, 22, 18);  // casing
  cairo_curve_to(cr, 22, 12, 42, 12, 42, 18);
  cairo_line_to(cr, 44, 40);
  cairo_curve_to(cr, 44, 56, 20, 56, 20, 40);
  cairo_close_path(cr);
  Gradient(cr, 20, 0, 44, 0, {0.55, 0.60, 0.66}, {0.18, 0.20, 0.24});
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_rectangle(cr, 21, 26, 22, 6);  // band
  FillInk(cr, kLime, 1.5);
  Set(cr, {1, 1, 1}, 0.45);  // highlight
  cairo_rectangle(cr, 25, 34, 3, 12);
  cairo_fill(cr);
}

void BotBomb(cairo_t* cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_new_path(cr);
  for (int i = 0; i < 16; ++i) {
    const double a = i * kPi / 8, r = i % 2 ? 17 : 28;
    cairo_line_to(cr, 32 + r * std::cos(a), 32 + r * std::sin(a));
  }
  cairo_close_path(cr);
  FillInk(cr, kRustDark);
  cairo_arc(cr, 32, 32, 15, 0, 2 * kPi);
  cairo_pattern_t* g = cairo_pattern_create_radial(28, 28, 1, 32, 32, 16);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.55, 0.3);
  cairo_pattern_add_color_stop_rgb(g, 1, kRust.r, kRust.g, kRust.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_arc(cr, 32, 32, 5, 0, 2 * kPi);
  Set(cr, kRed);
  cairo_fill(cr);
}

// ---- bots -------------------------------------------------------------------------------------

// The ground bot facing right, 64 x 64: a tracked box with a single eye.
void GroundBot(cairo_t* cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  art::roundedRect(cr, 4, 44, 56, 18, 9);  // track
  FillInk(cr, kInk);
  for (int i = 0; i < 4; ++i) {
    cairo_arc(cr, 13 + 13 * i, 53, 5, 0, 2 * kPi);
    FillInk(cr, kSteelDark, 1.5);
  }
  art::roundedRect(cr, 8, 12, 48, 34, 8);  // body
  Gradient(cr, 0, 12, 0, 46, {0.90, 0.45, 0.25}, kRustDark);
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  art::roundedRect(cr, 30, 18, 22, 14, 5);  // eye
  FillInk(cr, kInk, 1.5);
  cairo_arc(cr, 44, 25, 5, 0, 2 * kPi);
  Set(cr, kRed);
  cairo_fill(cr);
  Set(cr, {1, 0.8, 0.7});
  cairo_arc(cr, 45.5, 23.5, 1.6, 0, 2 * kPi);
  cairo_fill(cr);
  art::roundedRect(cr, 54, 32, 10, 6, 2);  // muzzle
  FillInk(cr, kSteelDark, 1.5);
  cairo_move_to(cr, 18, 12);  // antenna
  cairo_line_to(cr, 14, 2);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_arc(cr, 14, 3, 3, 0, 2 * kPi);
  Set(cr, kGold);
  cairo_fill(cr);
}

// The flying bot, 200 x 128: a saucer with two rotors and a bomb bay.
void FlyingBot(cairo_t* cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int side = 0; side < 2; ++side) {
    const double x = side ? 170 : 30;
    cairo_move_to(cr, x, 40);
    cairo_line_to(cr, x, 22);
    Set(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, x, 18);
    cairo_scale(cr, 28, 5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    Set(cr, kSteel, 0.9);
    cairo_fill_preserve(cr);
    Set(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  cairo_save(cr);  // hull
  cairo_translate(cr, 100, 66);
  cairo_scale(cr, 94, 30);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  Gradient(cr, 0, 36, 0, 96, {0.95, 0.50, 0.30}, kRustDark);
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_arc(cr, 100, 52, 30, kPi, 2 * kPi);  // dome
  cairo_close_path(cr);
  Gradient(cr, 80, 24, 120, 52, {1, 0.7, 0.7}, {0.45, 0.05, 0.08});
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_arc(cr, 100, 42, 8, 0, 2 * kPi);
  Set(cr, kGold);
  cairo_fill(cr);
  for (int i = 0; i < 5; ++i) {  // lights
    cairo_arc(cr, 40 + 30 * i, 70, 5, 0, 2 * kPi);
    FillInk(cr, i % 2 ? kGold : kRed, 1.5);
  }
  art::roundedRect(cr, 78, 90, 44, 22, 6);  // bomb bay
  FillInk(cr, kSteelDark);
  Set(cr, kInk);
  cairo_rectangle(cr, 86, 104, 28, 5);
  cairo_fill(cr);
}

// ---- the world --------------------------------------------------------------------------------

void ArrowSign(cairo_t* cr) {  // points right at angle 0
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 10, 36);
  cairo_line_to(cr, 52, 36);
  cairo_line_to(cr, 52, 16);
  cairo_line_to(cr, 88, 48);
  cairo_line_to(cr, 52, 80);
  cairo_line_to(cr, 52, 60);
  cairo_line_to(cr, 10, 60);
  cairo_close_path(cr);
  Gradient(cr, 0, 16, 0, 80, {1, 0.9, 0.45}, {0.85, 0.5, 0.05});
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

void Teleport(cairo_t* cr) {
  cairo_pattern_t* g = cairo_pattern_create_radial(32, 32, 2, 32, 32, 31);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0.9);
  cairo_pattern_add_color_stop_rgb(g, 0.35, 0.3, 1, 0.95);
  cairo_pattern_add_color_stop_rgb(g, 0.75, 0.55, 0.2, 0.95);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.2, 0.05, 0.4);
  cairo_set_source(cr, g);
  cairo_arc(cr, 32, 32, 30, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 4; ++i) {  // swirl
    const double a = i * kPi / 2;
    cairo_arc(cr, 32, 32, 8 + 4 * i, a, a + kPi * 0.9);
    Set(cr, {1, 1, 1}, 0.75);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  cairo_arc(cr, 32, 32, 30, 0, 2 * kPi);
  Set(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// The asteroid platform, 128 x 128, a square slab of rock filling the picture (its touch area).
void Asteroid(cairo_t* cr) {
  Gradient(cr, 0, 0, 128, 128, {0.55, 0.50, 0.46}, {0.26, 0.23, 0.22});
  cairo_paint(cr);
  Random rnd(7);
  for (int i = 0; i < 26; ++i) {  // craters
    const double x = rnd.next() * 128, y = rnd.next() * 128, r = 3 + rnd.next() * 10;
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    Set(cr, {0.18, 0.16, 0.15}, 0.55);
    cairo_fill(cr);
    cairo_arc(cr, x - r * 0.2, y - r * 0.2, r * 0.75, 0, 2 * kPi);
    Set(cr, {0.62, 0.58, 0.52}, 0.45);
    cairo_fill(cr);
  }
  Set(cr, {0.70, 0.68, 0.62});  // the walking surface, lit from above
  cairo_rectangle(cr, 0, 0, 128, 6);
  cairo_fill(cr);
  Set(cr, kGold, 0.9);
  for (int i = 0; i < 4; ++i) {
    cairo_rectangle(cr, 8 + 32 * i, 6, 16, 3);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, 1.5, 1.5, 125, 125);
  Set(cr, {0.12, 0.11, 0.12});
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// Grass and earth, stretched over each wall. Walls run from 200 x 900 pillars to 2600 x 200
// floors, so the picture is stretched from about 0.6 to 10 times, differently along each axis:
// it holds no dots, blades or other small round things, which smear into streaks. Everything in
// it is a band across the whole width (a turf cap, strata of earth) with gently waving edges, or
// soft shading towards the sides and the bottom, and reads the same at every stretch.
void Grass(cairo_t* cr) {
  constexpr double kW = 256, kH = 256;
  // An edge across the picture at height y, waving by `amp` with `waves` periods.
  auto band = [&](double y, double amp, double waves, double phase) {
    cairo_move_to(cr, 0, kH);
    for (int i = 0; i <= 64; ++i) {
      const double x = kW * i / 64;
      cairo_line_to(cr, x, y + amp * std::sin(2 * kPi * (waves * x / kW + phase)));
    }
    cairo_line_to(cr, kW, kH);
    cairo_close_path(cr);
  };
  // Strata, from the top down, each drawn over the ones above it.
  const struct {
    double y, amp, waves, phase;
    Colour top, low;
  } strata[] = {
      {0, 0, 1, 0, {0.56, 0.38, 0.20}, {0.48, 0.32, 0.17}},
      {78, 5, 1, 0.2, {0.62, 0.45, 0.24}, {0.52, 0.37, 0.19}},
      {128, 6, 2, 0.6, {0.47, 0.28, 0.16}, {0.40, 0.23, 0.13}},
      {180, 5, 1, 0.7, {0.36, 0.24, 0.14}, {0.29, 0.19, 0.11}},
      {222, 4, 2, 0.1, {0.26, 0.17, 0.10}, {0.20, 0.13, 0.08}},
  };
  for (const auto& s : strata) {
    band(s.y, s.amp, s.waves, s.phase);
    Gradient(cr, 0, s.y - s.amp, 0, kH, s.top, s.low);
    cairo_fill_preserve(cr);
    // a darker seam along the top of each layer
    cairo_new_path(cr);
    for (int i = 0; i <= 64; ++i) {
      const double x = kW * i / 64;
      cairo_line_to(cr, x, s.y + s.amp * std::sin(2 * kPi * (s.waves * x / kW + s.phase)));
    }
    Set(cr, {0.18, 0.11, 0.06}, s.y > 0 ? 0.55 : 0);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  // The turf cap, its lower edge hanging in a few broad lobes, lit from above.
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, kW, 0);
  for (int i = 64; i >= 0; --i) {
    const double x = kW * i / 64;
    const double lobe = 0.5 + 0.5 * std::cos(2 * kPi * 5 * x / kW);
    cairo_line_to(cr, x, 22 + 9 * lobe * lobe);
  }
  cairo_close_path(cr);
  Gradient(cr, 0, 0, 0, 32, {0.55, 0.88, 0.28}, {0.20, 0.50, 0.12});
  cairo_fill_preserve(cr);
  Set(cr, {0.12, 0.30, 0.07});
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  Gradient(cr, 0, 0, 0, 6, {0.80, 0.98, 0.50}, {0.55, 0.88, 0.28});
  cairo_rectangle(cr, 0, 0, kW, 6);
  cairo_fill(cr);
  // Soft shade towards the sides and the bottom, so a wall reads as a block.
  for (int side = 0; side < 2; ++side) {
    cairo_pattern_t* g = side == 0 ? cairo_pattern_create_linear(0, 0, 20, 0)
                                   : cairo_pattern_create_linear(kW, 0, kW - 20, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.05, 0.04, 0.02, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.04, 0.02, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  cairo_pattern_t* g = cairo_pattern_create_linear(0, kH - 40, 0, kH);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.04, 0.03, 0.02, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.04, 0.03, 0.02, 0.6);
  cairo_set_source(cr, g);
  cairo_rectangle(cr, 0, 0, kW, kH);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Calls draw(x, y) at (x, y) and, for a picture that is tiled, at the copies one picture away in
// every direction that reach into it (r: how far the thing reaches), so tiles meet seamlessly.
void Wrapped(double x, double y, double r, int w, int h, bool wrap,
             const std::function<void(double, double)>& draw) {
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) {
      if (!wrap && (i != 0 || j != 0)) continue;
      const double cx = x + i * w, cy = y + j * h;
      if (cx + r < 0 || cx - r > w || cy + r < 0 || cy - r > h) continue;
      draw(cx, cy);
    }
}

// Stars and nebulae over the night sky. The game's background (`wrap`) is tiled 3 x 3 at
// 2048 x 1536, so it has an even ground and everything on it wraps round its edges; the screens
// have a gradient instead.
void Space(cairo_t* cr, int w, int h, uint32_t seed, bool wrap = false) {
  if (wrap) {
    Set(cr, {0.07, 0.06, 0.19});
    cairo_paint(cr);
  } else {
    Gradient(cr, 0, 0, 0, h, kSkyTop, kSkyLow);
    cairo_paint(cr);
  }
  Random rnd(seed);
  for (int i = 0; i < 7; ++i) {
    const double x = rnd.next() * w, y = rnd.next() * h, r = 150 + rnd.next() * 350;
    const Colour c = i % 3 == 0 ? Colour{0.5, 0.15, 0.55} : i % 3 == 1 ? Colour{0.1, 0.35, 0.55}
                                                                        : Colour{0.55, 0.25, 0.15};
    Wrapped(x, y, r, w, h, wrap, [&](double cx, double cy) {
      cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
      cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.35);
      cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
      cairo_set_source(cr, g);
      cairo_rectangle(cr, cx - r, cy - r, 2 * r, 2 * r);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
    });
  }
  const int stars = w * h / 2500;
  for (int i = 0; i < stars; ++i) {
    const double x = rnd.next() * w, y = rnd.next() * h, r = 0.6 + rnd.next() * rnd.next() * 2.2;
    const double a = 0.5 + rnd.next() * 0.45;
    Wrapped(x, y, r, w, h, wrap, [&](double cx, double cy) {
      cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
      Set(cr, {0.95, 0.93, 0.85}, a);
      cairo_fill(cr);
    });
  }
}

void Background(cairo_t* cr) {
  Space(cr, 2048, 1536, 11, true);
  // far planets
  const double planets[3][4] = {{420, 300, 120, 0}, {1600, 980, 200, 1}, {1200, 260, 60, 2}};
  for (const auto& p : planets) {
    const Colour c = p[3] == 0 ? Colour{0.75, 0.45, 0.30} : p[3] == 1 ? Colour{0.30, 0.55, 0.70}
                                                                      : Colour{0.70, 0.70, 0.55};
    Wrapped(p[0], p[1], p[2], 2048, 1536, true, [&](double x, double y) {
      cairo_pattern_t* g =
          cairo_pattern_create_radial(x - p[2] * 0.4, y - p[2] * 0.4, p[2] * 0.1, x, y, p[2]);
      cairo_pattern_add_color_stop_rgb(g, 0, c.r, c.g, c.b);
      cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.25, c.g * 0.25, c.b * 0.3);
      cairo_set_source(cr, g);
      cairo_arc(cr, x, y, p[2], 0, 2 * kPi);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
    });
  }
}

// The spikes: ten 64 x 64 frames side by side, the glow on the tips running along the row.
void Spikes(cairo_t* cr) {
  for (int f = 0; f < 10; ++f) {
    cairo_save(cr);
    cairo_translate(cr, 64 * f, 0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    art::roundedRect(cr, 2, 50, 60, 12, 3);
    FillInk(cr, kSteelDark);
    for (int i = 0; i < 4; ++i) {
      const double x = 4 + 14 * i;
      cairo_move_to(cr, x, 52);
      cairo_line_to(cr, x + 7, 6 + (i % 2) * 8);
      cairo_line_to(cr, x + 14, 52);
      cairo_close_path(cr);
      Gradient(cr, x, 0, x + 14, 0, {0.85, 0.88, 0.92}, {0.40, 0.42, 0.48});
      cairo_fill_preserve(cr);
      Set(cr, kInk);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      const double phase = 0.5 + 0.5 * std::cos(2 * kPi * (f / 10.0 - i / 4.0));
      cairo_arc(cr, x + 7, 10 + (i % 2) * 8, 2.5 + 2.5 * phase, 0, 2 * kPi);
      Set(cr, {1, 0.25 + 0.5 * phase, 0.15}, 0.6 + 0.4 * phase);
      cairo_fill(cr);
    }
    Set(cr, kGold);
    for (int i = 0; i < 4; ++i) {
      cairo_rectangle(cr, 6 + 15 * i, 54, 8, 4);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
}

// ---- HUD and pickups --------------------------------------------------------------------------

void HPBar(cairo_t* cr) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 984, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.85, 0.10, 0.10);
  cairo_pattern_add_color_stop_rgb(g, 0.45, 0.95, 0.75, 0.15);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.25, 0.85, 0.30);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, 40);
  cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(shade, 0.45, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.45);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
  Set(cr, {0, 0, 0}, 0.35);
  for (int x = 24; x < 984; x += 24) {  // segments
    cairo_rectangle(cr, x, 0, 2, 40);
    cairo_fill(cr);
  }
  Set(cr, kInk);
  cairo_set_line_width(cr, 4);
  cairo_rectangle(cr, 0, 2, 984, 36);
  cairo_stroke(cr);
}

void FirstAid(cairo_t* cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  art::roundedRect(cr, 22, 4, 20, 12, 4);  // handle
  Set(cr, kInk);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  art::roundedRect(cr, 4, 12, 56, 46, 8);
  Gradient(cr, 0, 12, 0, 58, {0.97, 0.97, 0.95}, {0.78, 0.78, 0.76});
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_rectangle(cr, 26, 19, 12, 32);
  cairo_rectangle(cr, 16, 29, 32, 12);
  Set(cr, kRed);
  cairo_fill(cr);
}

void Invulnerability(cairo_t* cr) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(32, 32, 8, 32, 32, 32);
  cairo_pattern_add_color_stop_rgba(glow, 0, 0.5, 0.9, 1, 0.9);
  cairo_pattern_add_color_stop_rgba(glow, 1, 0.5, 0.9, 1, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 32, 6);  // shield
  cairo_curve_to(cr, 42, 12, 50, 12, 56, 12);
  cairo_curve_to(cr, 56, 36, 48, 50, 32, 60);
  cairo_curve_to(cr, 16, 50, 8, 36, 8, 12);
  cairo_curve_to(cr, 14, 12, 22, 12, 32, 6);
  cairo_close_path(cr);
  Gradient(cr, 0, 6, 0, 60, {1, 0.88, 0.4}, {0.8, 0.45, 0.05});
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_move_to(cr, 32, 16);  // star
  for (int i = 1; i <= 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 6 : 14;
    cairo_line_to(cr, 32 + r * std::cos(a), 31 + r * std::sin(a));
  }
  cairo_close_path(cr);
  FillInk(cr, {0.3, 0.75, 1}, 1.5);
}

// ---- screens ----------------------------------------------------------------------------------

void Title(cairo_t* cr, double cx, double y, double size) {
  Text(cr, "KIMBREL", cx + size * 0.05, y + size * 0.05, size, {0.05, 0.05, 0.1}, false);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "KIMBREL", &e);
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, y);
  cairo_text_path(cr, "KIMBREL");
  Gradient(cr, 0, y - size * 0.75, 0, y, {1, 0.92, 0.5}, {0.95, 0.45, 0.1});
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, size / 18);
  cairo_stroke(cr);
}

void Logo(cairo_t* cr) {
  Space(cr, 1024, 768, 5);
  cairo_save(cr);
  cairo_translate(cr, 612, 470);
  cairo_scale(cr, 1.6, 1.6);
  Starship(cr, false);
  cairo_restore(cr);
  Title(cr, 512, 330, 150);
  Text(cr, "a platform shooter", 512, 400, 38, {0.75, 0.92, 1});
  Text(cr, "the Kimbrel team presents", 512, 150, 26, {0.85, 0.85, 0.9});
}

// The menu: five captioned panels at the buttons' rectangles (x 10, width 500, height 130, at
// y 30, 210, 360, 510 and 650), the title and the hero on the right.
void Menu(cairo_t* cr) {
  Space(cr, 1024, 768, 9);
  const char* captions[5] = {"NEW GAME", "CHOOSE LEVEL", "CHAMPIONS", "CREDITS", "QUIT"};
  const double ys[5] = {30, 210, 360, 510, 650};
  for (int i = 0; i < 5; ++i) {
    const double y = ys[i], h = i == 4 ? 112 : 130;  // the last one meets the screen's bottom
    art::roundedRect(cr, 14, y + 4, 492, h - 8, 18);
    Gradient(cr, 0, y, 0, y + h, {0.14, 0.30, 0.40}, {0.05, 0.12, 0.20});
    cairo_fill_preserve(cr);
    Set(cr, kTeal);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    art::roundedRect(cr, 24, y + 14, 472, h - 28, 12);
    Set(cr, {0.4, 0.9, 0.9}, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Text(cr, captions[i], 260, y + h / 2 + 18, 50, i == 4 ? Colour{1, 0.55, 0.45} : kGold);
  }
  Title(cr, 770, 140, 84);
  Text(cr, "a platform shooter", 770, 190, 28, {0.75, 0.92, 1});
  cairo_save(cr);  // the soldier beside his starship
  cairo_translate(cr, 560, 420);
  cairo_scale(cr, 1.6, 1.6);
  Starship(cr, false);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, 880, 420);
  cairo_scale(cr, 2.2, 2.2);
  cairo_translate(cr, 64, 0);
  cairo_scale(cr, -1, 1);
  Soldier(cr);
  cairo_restore(cr);
  Set(cr, {0.22, 0.52, 0.12});
  cairo_rectangle(cr, 540, 700, 484, 68);
  cairo_fill(cr);
  Set(cr, {0.50, 0.85, 0.25});
  cairo_rectangle(cr, 540, 700, 484, 8);
  cairo_fill(cr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picgen OUT_FOLDER\n");
    return 1;
  }
  gOut = argv[1];
  std::filesystem::create_directories(gOut / "pictures");
  using K = Kind;
  Picture("cur.bmp", 64, 64, K::Keyed, Cursor);
  Picture("soldat1.bmp", 64, 128, K::Keyed, Soldier);
  Picture("soldat2.bmp", 64, 128, K::Keyed, Soldier, true);
  Picture("zvezdolet1.bmp", 200, 128, K::Keyed, [](cairo_t* cr) { Starship(cr, false); });
  Picture("zvezdolet2.bmp", 200, 128, K::Keyed, [](cairo_t* cr) { Starship(cr, false); }, true);
  Picture("zvezdoletb.gif", 200, 128, K::Keyed, [](cairo_t* cr) { Starship(cr, true); });
  Picture("fonmenu.jpg", 1024, 768, K::Opaque, Menu);
  Picture("bot11.bmp", 64, 64, K::Keyed, GroundBot);
  Picture("bot12.bmp", 64, 64, K::Keyed, GroundBot, true);
  Picture("bot2.gif", 200, 128, K::Keyed, FlyingBot);
  Picture("strelka.bmp", 96, 96, K::Keyed, ArrowSign);
  Picture("teleport.bmp", 64, 64, K::Keyed, Teleport);
  Picture("asteroid.jpg", 128, 128, K::Opaque, Asteroid);
  Picture("trava.jpg", 256, 256, K::Opaque, Grass);
  Picture("fon.jpg", 2048, 1536, K::Opaque, Background);
  Picture("kolychka.gif", 640, 64, K::Keyed, Spikes);
  Picture("gun.bmp", 116, 48, K::Keyed, Gun);
  Picture("HP.bmp", 984, 40, K::Opaque, HPBar);
  Picture("apteca.bmp", 64, 64, K::Keyed, FirstAid);
  Picture("неуязвимость.bmp", 64, 64, K::Keyed, Invulnerability);
  Picture("bombabybot.bmp", 64, 64, K::Keyed, BotBomb);
  Picture("bombabyhero.bmp", 64, 64, K::Keyed, HeroBomb);
  Picture("logo.gif", 1024, 768, K::Opaque, Logo);
  // Cairo's and fontconfig's caches, freed so the sanitizer build sees no leak.
  cairo_debug_reset_static_data();
  FcFini();
  return 0;
}
