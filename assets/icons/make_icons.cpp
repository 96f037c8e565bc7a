// Draws the five programs' menu icons with Cairo: each one as a picture in a 1 x 1 square,
// written as PNG at 48, 64, 128 and 256 pixels and as SVG, in the hicolor theme's layout:
//   make_icons OUT ID   ->  OUT/<n>x<n>/apps/ID.<program>.png, OUT/scalable/apps/ID.<program>.svg
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../common/cairo_shapes.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
using art::rgb;

// The rounded tile every icon stands on, with a vertical gradient from top to bottom.
void tile(cairo_t* cr, unsigned top, unsigned bottom) {
  // The tile leaves a margin m of 0.04 on every side, so its side s is 1 - 2 * 0.04 = 0.92 and it
  // spans 0.04 to 0.96; r is the corner radius in the same unit-square coordinates.
  const double r = 0.18, m = 0.04, s = 1 - 2 * m;
  cairo_new_path(cr);
  art::roundedRect(cr, m, m, s, s, r);
  // The gradient runs from the tile's top edge (m) to its bottom edge (m + s), so the two colour
  // stops fall exactly on the tile's edges rather than on the square's.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, m, 0, m + s);
  // The colour stops need separate channels, so each 0xRRGGBB value is unpacked the same way
  // art::rgb unpacks it.
  cairo_pattern_add_color_stop_rgb(g, 0, ((top >> 16) & 0xFF) / 255.0, ((top >> 8) & 0xFF) / 255.0,
                                   (top & 0xFF) / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, ((bottom >> 16) & 0xFF) / 255.0,
                                   ((bottom >> 8) & 0xFF) / 255.0, (bottom & 0xFF) / 255.0);
  cairo_set_source(cr, g);
  // Fill with preserve so the rounded path survives for the clip below.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  // From here on, every shape an icon draws is cut to the rounded tile. Ground shapes that run
  // from 0 to 1 therefore stop at the tile's edges and corners. No save/restore surrounds the
  // clip, so it lasts until the context is destroyed.
  cairo_clip(cr);
}

// rozidiz: a red balloon lifting a cart over a hill, towards the landing pad's cross.
void rozidiz(cairo_t* cr) {
  // Layers go from back to front: ground, pad, cross, ropes, balloon, cart. The balloon covers the
  // ropes' upper ends and the cart covers their lower ends.
  tile(cr, 0x3A6EA5, 0x9CC9E8);
  rgb(cr, 0x4F7A3A);
  cairo_move_to(cr, 0, 0.86);
  cairo_curve_to(cr, 0.3, 0.70, 0.6, 0.95, 1, 0.78);
  cairo_line_to(cr, 1, 1);
  cairo_line_to(cr, 0, 1);
  cairo_fill(cr);
  rgb(cr, 0xFFFFFF);
  cairo_rectangle(cr, 0.70, 0.80, 0.18, 0.03);
  cairo_fill(cr);
  // The two strokes of the cross are built as separate sub-paths and drawn by one stroke.
  rgb(cr, 0xD02020);
  cairo_set_line_width(cr, 0.025);
  cairo_move_to(cr, 0.76, 0.745);
  cairo_line_to(cr, 0.82, 0.785);
  cairo_move_to(cr, 0.82, 0.745);
  cairo_line_to(cr, 0.76, 0.785);
  cairo_stroke(cr);
  rgb(cr, 0x3A2A1A);
  cairo_set_line_width(cr, 0.015);
  cairo_move_to(cr, 0.36, 0.52);
  cairo_line_to(cr, 0.40, 0.66);
  cairo_move_to(cr, 0.56, 0.52);
  cairo_line_to(cr, 0.52, 0.66);
  cairo_stroke(cr);
  // The inner circle sits up and to the left of the balloon's centre, which gives the highlight.
  // The outer circle shares the balloon's centre but has radius 0.24 against the balloon's 0.22,
  // so the darkest stop lies just outside the visible disc.
  cairo_pattern_t* g = cairo_pattern_create_radial(0.40, 0.24, 0.02, 0.46, 0.32, 0.24);
  cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.55, 0.50);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.70, 0.08, 0.08);
  cairo_set_source(cr, g);
  cairo_arc(cr, 0.46, 0.32, 0.22, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  rgb(cr, 0x8A5A2A);
  cairo_rectangle(cr, 0.37, 0.65, 0.18, 0.09);
  cairo_fill(cr);
  rgb(cr, 0x222222);
  cairo_arc(cr, 0.40, 0.75, 0.025, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_arc(cr, 0.52, 0.75, 0.025, 0, 2 * kPi);
  cairo_fill(cr);
}

// Vatrel: the white lander above green ground, its flame lit, the pale moon behind.
void vatrel(cairo_t* cr) {
  tile(cr, 0x0E2418, 0x1D3A2A);
  rgb(cr, 0xCCF0D8);
  cairo_arc(cr, 0.76, 0.24, 0.12, 0, 2 * kPi);
  cairo_fill(cr);
  rgb(cr, 0x3F8A62);
  cairo_move_to(cr, 0, 0.80);
  cairo_line_to(cr, 0.12, 0.70);
  cairo_line_to(cr, 0.40, 0.70);
  cairo_line_to(cr, 0.48, 0.78);
  cairo_line_to(cr, 0.72, 0.78);
  cairo_line_to(cr, 0.82, 0.64);
  cairo_line_to(cr, 1, 0.64);
  cairo_line_to(cr, 1, 1);
  cairo_line_to(cr, 0, 1);
  cairo_fill(cr);
  rgb(cr, 0xF0C030);
  cairo_rectangle(cr, 0.50, 0.765, 0.20, 0.025);
  cairo_fill(cr);
  rgb(cr, 0xFFA030, 0.9);
  cairo_move_to(cr, 0.40, 0.54);
  cairo_line_to(cr, 0.44, 0.68);
  cairo_line_to(cr, 0.48, 0.54);
  cairo_fill(cr);
  rgb(cr, 0xFFFFFF);
  // The arc is built under a vertical scale of 0.45, which gives an ellipse 0.32 wide and 0.144
  // tall. The path keeps that shape after the restore, and the restore stops the scale from
  // reaching the strokes drawn later.
  cairo_save(cr);
  cairo_translate(cr, 0.44, 0.46);
  cairo_scale(cr, 1, 0.45);
  cairo_arc(cr, 0, 0, 0.16, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_fill(cr);
  // The angles pi to 2 pi give the upper half of the circle, because y grows downwards: this is
  // the cockpit dome.
  cairo_arc(cr, 0.44, 0.42, 0.07, kPi, 2 * kPi);
  cairo_fill(cr);
  // The legs are stroked with the white source that is still set.
  cairo_set_line_width(cr, 0.02);
  cairo_move_to(cr, 0.34, 0.49);
  cairo_line_to(cr, 0.28, 0.56);
  cairo_move_to(cr, 0.54, 0.49);
  cairo_line_to(cr, 0.60, 0.56);
  cairo_stroke(cr);
}

// Kimbrel: the lime aiming cross over a rust-red bot, night sky and grass.
void kimbrel(cairo_t* cr) {
  tile(cr, 0x0B1030, 0x2A1850);
  rgb(cr, 0xFFFFFF, 0.8);
  const double stars[][2] = {{0.2, 0.2}, {0.7, 0.15}, {0.85, 0.4}, {0.15, 0.5}, {0.5, 0.1}};
  for (const auto& s : stars) {
    cairo_arc(cr, s[0], s[1], 0.012, 0, 2 * kPi);
    cairo_fill(cr);
  }
  rgb(cr, 0x3FA83A);
  cairo_rectangle(cr, 0, 0.80, 1, 0.2);
  cairo_fill(cr);
  rgb(cr, 0x6B4A2A);
  cairo_rectangle(cr, 0, 0.88, 1, 0.12);
  cairo_fill(cr);
  rgb(cr, 0xC0502A);
  cairo_rectangle(cr, 0.36, 0.52, 0.28, 0.22);
  cairo_fill(cr);
  rgb(cr, 0x222222);
  cairo_arc(cr, 0.42, 0.77, 0.035, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_arc(cr, 0.58, 0.77, 0.035, 0, 2 * kPi);
  cairo_fill(cr);
  rgb(cr, 0xFFE0E0);
  cairo_arc(cr, 0.46, 0.60, 0.04, 0, 2 * kPi);
  cairo_fill(cr);
  rgb(cr, 0xD01010);
  cairo_arc(cr, 0.46, 0.60, 0.02, 0, 2 * kPi);
  cairo_fill(cr);
  rgb(cr, 0x9CFF3A);
  cairo_set_line_width(cr, 0.035);
  // The ring has radius 0.24. Each arm starts 0.34 from the centre and ends 0.14 from it, so it
  // crosses the ring and leaves the middle open over the bot's eye.
  cairo_arc(cr, 0.5, 0.5, 0.24, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, 0.5, 0.16);
  cairo_line_to(cr, 0.5, 0.36);
  cairo_move_to(cr, 0.5, 0.64);
  cairo_line_to(cr, 0.5, 0.84);
  cairo_move_to(cr, 0.16, 0.5);
  cairo_line_to(cr, 0.36, 0.5);
  cairo_move_to(cr, 0.64, 0.5);
  cairo_line_to(cr, 0.84, 0.5);
  cairo_stroke(cr);
}

// Orvane: a ringed planet and a small ship circling it on a dotted path.
void orvane(cairo_t* cr) {
  tile(cr, 0x050510, 0x141434);
  cairo_pattern_t* g = cairo_pattern_create_radial(0.42, 0.42, 0.03, 0.5, 0.5, 0.26);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.85, 1.0);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.10, 0.30, 0.65);
  cairo_set_source(cr, g);
  cairo_arc(cr, 0.5, 0.5, 0.24, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  rgb(cr, 0xE8C070);
  cairo_set_line_width(cr, 0.03);
  // The ring is a half ellipse, angles 0 to pi, turned by -0.35 rad and flattened to 0.28 of its
  // height. Only the near half is drawn over the planet. The stroke comes after the restore, so
  // the line keeps its 0.03 width instead of being squashed.
  cairo_save(cr);
  cairo_translate(cr, 0.5, 0.5);
  cairo_rotate(cr, -0.35);
  cairo_scale(cr, 1, 0.28);
  cairo_arc(cr, 0, 0, 0.36, 0, kPi);
  cairo_restore(cr);
  cairo_stroke(cr);
  rgb(cr, 0xFFFFFF, 0.6);
  cairo_set_line_width(cr, 0.012);
  const double dash[] = {0.03, 0.03};
  cairo_set_dash(cr, dash, 2, 0);
  // The dotted path runs over the planet from -2.6 to -0.9 rad, and the dash is cleared right
  // after so later drawing is solid.
  cairo_arc(cr, 0.5, 0.5, 0.38, -2.6, -0.9);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_save(cr);
  // The ship sits where the arc ends: about (0.5 + 0.38 * 0.622, 0.5 - 0.38 * 0.783) ≈ (0.736,
  // 0.202). It is turned by the angle plus pi/2, so its nose (+x) points along the arc's tangent.
  cairo_translate(cr, 0.5 + 0.38 * std::cos(-0.9), 0.5 + 0.38 * std::sin(-0.9));
  cairo_rotate(cr, -0.9 + kPi / 2);
  rgb(cr, 0xFFFFFF);
  cairo_move_to(cr, 0.07, 0);
  cairo_line_to(cr, -0.05, 0.045);
  cairo_line_to(cr, -0.03, 0);
  cairo_line_to(cr, -0.05, -0.045);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Pellix: a textured polygon mesh on the editor's grid, its points marked.
void pellix(cairo_t* cr) {
  tile(cr, 0x1E2A3A, 0x2E4058);
  rgb(cr, 0x5A7090, 0.6);
  cairo_set_line_width(cr, 0.008);
  // i runs from 1 to 7, giving seven lines each way at eighths of the tile. All of them go out in
  // one stroke.
  for (int i = 1; i < 8; ++i) {
    cairo_move_to(cr, i / 8.0, 0);
    cairo_line_to(cr, i / 8.0, 1);
    cairo_move_to(cr, 0, i / 8.0);
    cairo_line_to(cr, 1, i / 8.0);
  }
  cairo_stroke(cr);
  const double pts[][2] = {{0.18, 0.72}, {0.30, 0.30}, {0.58, 0.22}, {0.82, 0.44}, {0.70, 0.80}};
  cairo_move_to(cr, pts[0][0], pts[0][1]);
  for (const auto& p : pts) cairo_line_to(cr, p[0], p[1]);
  cairo_close_path(cr);
  rgb(cr, 0x50A050);
  // The mesh is filled and then stroked along the same outline.
  cairo_fill_preserve(cr);
  rgb(cr, 0xE0F0FF);
  cairo_set_line_width(cr, 0.025);
  cairo_stroke(cr);
  rgb(cr, 0xFFD040);
  for (const auto& p : pts) {
    cairo_rectangle(cr, p[0] - 0.035, p[1] - 0.035, 0.07, 0.07);
    cairo_fill(cr);
  }
}

// Each entry pairs the program's name, which becomes the file-name suffix, with the function that
// draws its icon into the unit square.
struct Icon {
  const char* program;
  void (*draw)(cairo_t*);
};
const Icon kIcons[] = {{"rozidiz", rozidiz},
                       {"vatrel", vatrel},
                       {"kimbrel", kimbrel},
                       {"orvane", orvane},
                       {"pellix", pellix}};

// Reports a surface whose status is not success, naming the file it was meant for, and returns
// false.
bool check(cairo_surface_t* s, const std::string& path) {
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return true;
  std::fprintf(stderr, "make_icons: %s: %s\n", path.c_str(),
               cairo_status_to_string(cairo_surface_status(s)));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icons OUT ID\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  const std::string id = argv[2];
  bool ok = true;
  for (const Icon& icon : kIcons) {
    const std::string file = id + "." + icon.program;
    for (int size : {48, 64, 128, 256}) {
      const fs::path dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
      fs::create_directories(dir);
      const std::string path = (dir / (file + ".png")).string();
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
      cairo_t* cr = cairo_create(s);
      // Scaling by the pixel size maps the icons' unit square onto the whole surface. Line widths
      // given in the unit square scale with it.
      cairo_scale(cr, size, size);
      icon.draw(cr);
      cairo_destroy(cr);
      // The check runs first, and the PNG is written only when the surface is sound. The trailing
      // `&& ok` keeps a failure from an earlier file, and one failure does not stop the other
      // files from being made.
      ok = check(s, path) && cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS &&
           ok;
      cairo_surface_destroy(s);
    }
    const fs::path dir = out / "scalable" / "apps";
    fs::create_directories(dir);
    const std::string path = (dir / (file + ".svg")).string();
    // The SVG page is 256 x 256 and gets the same unit-square scale as the PNGs.
    cairo_surface_t* s = cairo_svg_surface_create(path.c_str(), 256, 256);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, 256, 256);
    icon.draw(cr);
    cairo_destroy(cr);
    // Finishing the surface completes the SVG output, so the status checked next also covers the
    // writing.
    cairo_surface_finish(s);
    ok = check(s, path) && ok;
    cairo_surface_destroy(s);
  }
  // The exit code is 1 if any PNG or SVG failed and 0 if all of them succeeded.
  return ok ? 0 : 1;
}
