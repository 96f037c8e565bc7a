// Makes Rozidiz's data at build time: the pictures (drawn with Cairo), the bitmap font
// "default.fnt" with its page(s) (glyphs of DejaVu through FreeType), and the UTF-16LE resource
// scripts and string table from their UTF-8 sources.
// Usage: make_rozidiz_data OUT_DIR SCRIPT_SRC_DIR FONT_TTF
// Writes OUT_DIR/data/... and OUT_DIR/data-files.txt (the files written, one a line).
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/cairo_shapes.h"
#include "hge/wide.h"
#include "ui/FontFile.h"

namespace fs = std::filesystem;

namespace {

// Relative paths of the files written, in the order written; savePng and writeBytes add a path
// only after a successful write, and main lists them in data-files.txt.
std::vector<std::string> g_written;
// Set by main before any writer runs; every relative path is joined to it.
fs::path g_out;

// Exits with status 1 and no cleanup; every error in this program ends here.
[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "make_rozidiz_data: %s\n", what.c_str());
  std::exit(1);
}

void savePng(cairo_surface_t* s, const std::string& rel) {
  const fs::path p = g_out / rel;
  // Flushed so that pending drawing reaches the pixel data before it is encoded.
  cairo_surface_flush(s);
  if (cairo_surface_write_to_png(s, p.string().c_str()) != CAIRO_STATUS_SUCCESS)
    fail("cannot write " + p.string());
  g_written.push_back(rel);
}

void writeBytes(const std::string& rel, const std::string& bytes) {
  const fs::path p = g_out / rel;
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that failed to open also shows here, since writing to an unopened stream sets failbit.
  if (!out) fail("cannot write " + p.string());
  g_written.push_back(rel);
}

// ---- colours -------------------------------------------------------------------------------

struct Rgb {
  double r, g, b;
};
Rgb hex(unsigned v) {
  // Splits 0xRRGGBB into channels 0..1; 0xD7263D gives r = 215/255, about 0.84.
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
void set(cairo_t* cr, Rgb c, double a = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// The game's palette: a dusk sky over dark hills, a red balloon, a wooden cart.
const Rgb kNight = hex(0x0E1B3D), kDusk = hex(0x2F4C8A), kGlow = hex(0xE9875B);
const Rgb kHill1 = hex(0x1B2A40), kHill2 = hex(0x111C2C);
const Rgb kRed = hex(0xD7263D), kRedDark = hex(0x8E1526), kCream = hex(0xF4E9D8);
const Rgb kWood = hex(0x9A6B3F), kWoodDark = hex(0x5B3A1E);
const Rgb kInk = hex(0x1D2B53), kButton = hex(0x2E5DA8), kButtonHi = hex(0xE9875B);

// Deterministic noise for stars.
unsigned g_seed = 12345;
double rnd() {
  // LCG on a fixed seed, so the stars come out the same on every run; bits 8..23 are scaled to
  // 0..1 inclusive.
  g_seed = g_seed * 1103515245u + 12345u;
  return ((g_seed >> 8) & 0xFFFF) / 65535.0;
}

// ---- craft ---------------------------------------------------------------------------------

// A striped balloon of radius r centred at (cx, cy).
void drawBalloonShape(cairo_t* cr, double cx, double cy, double r) {
  // The clip keeps the gradient and gores inside the disc; the restore at the end drops it before
  // the outline is stroked.
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  // The gradient starts at a small bright circle up and to the left of centre and darkens out to
  // the rim.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.55, 0.55);
  cairo_pattern_add_color_stop_rgb(g, 0.55, kRed.r, kRed.g, kRed.b);
  cairo_pattern_add_color_stop_rgb(g, 1, kRedDark.r, kRedDark.g, kRedDark.b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // two cream gores
  for (double k : {-0.45, 0.45}) {
    cairo_save(cr);
    // The arc is built in the scaled space, so the path is an ellipse 0.16r wide and r tall at
    // plus or minus 0.45r; the restore returns the unscaled transform before the fill.
    cairo_translate(cr, cx + k * r, cy);
    cairo_scale(cr, 0.16 * r, r);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set(cr, kCream, 0.55);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // Inset by half the 1.5 line width, so the stroke's outer edge sits at r; at r = 31 on the 64 px
  // surface that leaves one pixel spare.
  cairo_arc(cr, cx, cy, r - 0.75, 0, 2 * M_PI);
  set(cr, kRedDark);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void drawCart(cairo_t* cr, double x, double y, double w, double h) {
  cairo_rectangle(cr, x, y, w, h);
  set(cr, kWood);
  // fill_preserve keeps the rectangle so the same path gets the outline.
  cairo_fill_preserve(cr);
  set(cr, kWoodDark);
  // Line widths follow the cart's width with a floor; a 10 px cart gets max(1, 1) = 1 and a middle
  // bar of max(0.75, 0.625) = 0.75.
  cairo_set_line_width(cr, std::max(1.0, w / 10));
  cairo_stroke(cr);
  cairo_move_to(cr, x, y + h / 2);
  cairo_line_to(cr, x + w, y + h / 2);
  cairo_set_line_width(cr, std::max(0.75, w / 16));
  cairo_stroke(cr);
}

void makeBalloon() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* cr = cairo_create(s);
  drawBalloonShape(cr, 32, 32, 31);
  savePng(s, "data/balloon.png");
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void makePlayer() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 12, 12);
  cairo_t* cr = cairo_create(s);
  // A 10 px cart at (1, 1) leaves a pixel of room for the stroke on each side of the 12 px
  // surface.
  drawCart(cr, 1, 1, 10, 10);
  savePng(s, "data/player.png");
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void makeCursor() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* cr = cairo_create(s);
  // Arrow outline with its tip at (1.5, 1.5): filled white, then stroked black with round joins.
  cairo_move_to(cr, 1.5, 1.5);
  cairo_line_to(cr, 1.5, 22);
  cairo_line_to(cr, 6.5, 17);
  cairo_line_to(cr, 10.5, 26);
  cairo_line_to(cr, 14, 24.5);
  cairo_line_to(cr, 10, 15.5);
  cairo_line_to(cr, 17, 15.5);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  savePng(s, "data/cursor.png");
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// ---- text through FreeType -----------------------------------------------------------------

cairo_font_face_t* loadFace(const std::string& ttf) {
  // Static, so FreeType starts on the first call only; the face opened here is never freed.
  static FT_Library lib = nullptr;
  if (!lib && FT_Init_FreeType(&lib)) fail("FreeType does not start");
  FT_Face face = nullptr;
  if (FT_New_Face(lib, ttf.c_str(), 0, &face)) fail("cannot open font " + ttf);
  return cairo_ft_font_face_create_for_ft_face(face, 0);  // lives until the program ends
}

void useFace(cairo_t* cr, cairo_font_face_t* face, double px) {
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, px);
  // Grey antialiasing with slight hinting; hinted metrics round the glyph metrics, which feed the
  // advances measured in makeFont.
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

void makeLogo(cairo_font_face_t* bold) {
  const int w = 440, h = 128;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  useFace(cr, bold, 84);
  const char* title = "Rozidiz";
  cairo_text_extents_t e;
  cairo_text_extents(cr, title, &e);
  const double bx = 70;  // room for the balloon on the left
  // The text's advance is centred in the space right of bx; an advance of 300 gives tx = 70 + (440
  // - 70 - 300) / 2 = 105. The baseline sits half the ink height below the middle, raised by 4.
  const double tx = bx + (w - bx - e.x_advance) / 2, ty = h / 2.0 + e.height / 2 - 4;
  // the balloon and its cart
  drawBalloonShape(cr, 38, 44, 26);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, 30, 68);
  cairo_line_to(cr, 33, 94);
  cairo_move_to(cr, 46, 68);
  cairo_line_to(cr, 43, 94);
  cairo_stroke(cr);
  drawCart(cr, 29, 94, 18, 16);
  // soft shadow, then the letters
  cairo_move_to(cr, tx + 3, ty + 3);
  // The shadow is filled first, offset by 3 px, so the letters drawn next cover all but its lower
  // right edge.
  cairo_text_path(cr, title);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_fill(cr);
  cairo_move_to(cr, tx, ty);
  cairo_text_path(cr, title);
  // The gradient runs from the top of the ink (ty - e.height) down to the baseline.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, ty - e.height, 0, ty);
  cairo_pattern_add_color_stop_rgb(g, 0, kButton.r, kButton.g, kButton.b);
  cairo_pattern_add_color_stop_rgb(g, 1, kInk.r, kInk.g, kInk.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  savePng(s, "data/logo.png");
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void makeLoading() {
  const int w = 800, h = 600;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, kNight.r, kNight.g, kNight.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.55, kDusk.r, kDusk.g, kDusk.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.85, kGlow.r, kGlow.g, kGlow.b);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // 90 stars in the top 45% of the sky. Each star uses four rnd calls, so changing the count or
  // order moves every later star.
  for (int i = 0; i < 90; ++i) {
    const double x = rnd() * w, y = rnd() * h * 0.45, r = 0.5 + rnd() * 1.1;
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35 + rnd() * 0.5);
    cairo_fill(cr);
  }
  // two ranges of hills
  const auto hill = [](int layer, double x) {
    // Layer 0 is the far range (base 470, amplitude up to 40), layer 1 the near one (base 520,
    // amplitude up to 28). y grows downward, so subtracting raises the hill.
    const double base = layer ? 520 : 470, amp = layer ? 28 : 40;
    return base - amp * (0.6 * std::sin(x * (layer ? 0.011 : 0.007) + layer) +
                         0.4 * std::sin(x * 0.023 + 2 * layer));
  };
  // Far range first, so the near range drawn second covers its foot.
  for (int layer = 0; layer < 2; ++layer) {
    cairo_move_to(cr, 0, h);
    for (int x = 0; x <= w; x += 4) cairo_line_to(cr, x, hill(layer, x));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    set(cr, layer ? kHill2 : kHill1);
    cairo_fill(cr);
  }
  // a landing pad on posts, resting on the near hill's highest point under it
  double padY = h;
  // The smallest y of the near hill over the pad's span, sampled every 2 px, is its highest point;
  // the pad is raised 10 px above it and its posts run down to the bottom edge.
  for (int x = 600; x <= 670; x += 2) padY = std::min(padY, hill(1, x));
  padY -= 10;
  cairo_set_source_rgb(cr, 0.05, 0.07, 0.1);
  cairo_rectangle(cr, 606, padY, 4, h - padY);
  cairo_rectangle(cr, 660, padY, 4, h - padY);
  cairo_fill(cr);
  cairo_rectangle(cr, 600, padY, 70, 6);
  cairo_set_source_rgb(cr, 0.95, 0.8, 0.3);
  cairo_fill(cr);
  // the craft, high on the left
  const double bx = 170, by = 150;
  drawBalloonShape(cr, bx, by, 46);
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
  cairo_set_line_width(cr, 2);
  // The ropes run from just inside the balloon's lower rim (radius 46) down to the cart's top at
  // by + 92.
  cairo_move_to(cr, bx - 12, by + 44);
  cairo_line_to(cr, bx - 10, by + 92);
  cairo_move_to(cr, bx + 12, by + 44);
  cairo_line_to(cr, bx + 10, by + 92);
  cairo_stroke(cr);
  drawCart(cr, bx - 16, by + 92, 32, 26);
  savePng(s, "data/loading.png");
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// ---- menu pieces ---------------------------------------------------------------------------

// A 96 x 48 button face (cap, middle, cap) at (x, y).
void buttonFace(cairo_t* cr, double x, double y, Rgb c) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, 96, 48);
  // The clip keeps the face inside its 96 x 48 cell so nothing spills into the neighbouring
  // pieces.
  cairo_clip(cr);
  art::roundedRect(cr, x + 2, y + 4, 92, 40, 14);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y + 4, 0, y + 44);
  // Top is lightened by 0.2 and clamped at 1, bottom darkened to 70%; a channel of 0.18 gives 0.38
  // at the top and 0.126 at the bottom.
  cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, c.r + 0.2), std::min(1.0, c.g + 0.2),
                                   std::min(1.0, c.b + 0.2));
  cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.7, c.g * 0.7, c.b * 0.7);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// default_tex, 512 x 512:
//  y 0:   button pieces 32 x 48: normal left, middle, right at x 0, 32, 64; highlighted at 96-191
//  y 48:  check box 32 x 48: off at x 0, on at x 32
//  y 96:  slider pieces 32 x 32: start, middle, end, handle at x 0, 32, 64, 96
//  y 128: the profile window, 480 x 360
void makeGui() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 512, 512);
  cairo_t* cr = cairo_create(s);
  buttonFace(cr, 0, 0, kButton);
  buttonFace(cr, 96, 0, kButtonHi);
  for (int on = 0; on < 2; ++on) {
    const double x = 32 * on;
    art::roundedRect(cr, x + 5, 48 + 13, 22, 22, 4);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    set(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Only the second box (on = 1, at x 32) gets the tick.
    if (on) {
      cairo_move_to(cr, x + 10, 48 + 24);
      cairo_line_to(cr, x + 15, 48 + 30);
      cairo_line_to(cr, x + 23, 48 + 17);
      set(cr, kRed);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
  }
  // slider: a groove in three pieces and a round handle
  cairo_save(cr);
  // The clip keeps the groove in the three 32 px piece cells; the handle then goes in the fourth
  // cell, centred at (112, 112).
  cairo_rectangle(cr, 0, 96, 96, 32);
  cairo_clip(cr);
  art::roundedRect(cr, 4, 96 + 12, 88, 8, 4);
  set(cr, kInk);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_arc(cr, 96 + 16, 96 + 16, 11, 0, 2 * M_PI);
  set(cr, kButtonHi);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.2, 0.1, 0.05);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // the profile window: a light panel with a frame
  art::roundedRect(cr, 3, 128 + 3, 474, 354, 18);
  cairo_set_source_rgba(cr, 0.98, 0.96, 0.92, 0.94);
  cairo_fill_preserve(cr);
  set(cr, kInk);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  savePng(s, "data/gui.png");
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// ---- the bitmap font -----------------------------------------------------------------------

std::vector<uint32_t> fontCharacters() {
  // Order: CR, printable ASCII (95), Latin-1 from 0xA0 (96), Cyrillic 0x400-0x45F (96), then 19
  // symbols: 307 characters in all.
  std::vector<uint32_t> c;
  c.push_back(13);  // carriage return: an empty glyph, so stray CRs draw nothing
  for (uint32_t u = 32; u < 127; ++u) c.push_back(u);
  for (uint32_t u = 0xA0; u <= 0xFF; ++u) c.push_back(u);
  for (uint32_t u = 0x400; u <= 0x45F; ++u) c.push_back(u);
  for (uint32_t u :
       {0x490u, 0x491u, 0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu,
        0x2022u, 0x2026u, 0x20ACu, 0x2116u, 0x2122u, 0x2190u, 0x2191u, 0x2192u, 0x2193u})
    c.push_back(u);
  return c;
}

std::string utf8Of(uint32_t u) {
  // One wchar_t per character; every code point listed fits in 16 bits.
  std::wstring w(1, static_cast<wchar_t>(u));
  return hge::toUtf8(w);
}

void makeFont(cairo_font_face_t* face, double px) {
  const int pageSize = 512, gap = 2, pad = 1;
  // The 1 x 1 probe surface is used only for measuring with the same face and size, so
  // measurements never depend on which page is current.
  cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* pc = cairo_create(probe);
  useFace(pc, face, px);
  cairo_font_extents_t fe;
  cairo_font_extents(pc, &fe);
  const int ascent = static_cast<int>(std::ceil(fe.ascent));
  const int lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent));

  rozidiz::FontFileData font;
  font.lineHeight = lineHeight;
  std::vector<cairo_surface_t*> pages;
  cairo_t* cr = nullptr;
  int cx = gap, cy = gap, rowH = 0;
  // Destroys the old page's context but keeps its surface in pages for saving at the end. Names
  // the page default_N.png by its index and draws white on transparent.
  const auto newPage = [&] {
    if (cr) cairo_destroy(cr);
    pages.push_back(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageSize, pageSize));
    cr = cairo_create(pages.back());
    useFace(cr, face, px);
    cairo_set_source_rgb(cr, 1, 1, 1);
    font.pages.push_back("default_" + std::to_string(pages.size() - 1) + ".png");
    cx = cy = gap;
    rowH = 0;
  };
  // Reserves a w x h cell, moving to the next row or page when needed.
  const auto place = [&](int w, int h) {
    // Wraps to a new row when the cell plus gap would pass the right edge; at cx = 500, w = 12
    // gives 514 > 512. A new page starts only when the height no longer fits.
    if (cx + w + gap > pageSize) {
      cx = gap;
      cy += rowH + gap;
      rowH = 0;
    }
    if (cy + h + gap > pageSize) newPage();
    const int x = cx, y = cy;
    cx += w + gap;
    rowH = std::max(rowH, h);
    return std::pair<int, int>(x, y);
  };
  newPage();

  // Glyph 0: the box shown for characters the font lacks.
  {
    // At 20 px the box is round(11) = 11 wide and ascent - 2 tall, stroked 1 px inside its cell.
    const int bw = static_cast<int>(std::round(px * 0.55)), bh = ascent - 2;
    const auto [x, y] = place(bw, bh);
    cairo_rectangle(cr, x + 1, y + 1, bw - 2, bh - 2);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    font.glyphs.push_back(
        {0, x, y, bw, bh, 1, 2, bw + 2, static_cast<int32_t>(pages.size() - 1), 0});
  }
  for (uint32_t u : fontCharacters()) {
    if (u == 13) {
      // CR gets an all-zero entry and no cell, so it draws nothing and does not advance.
      font.glyphs.push_back({13, 0, 0, 0, 0, 0, 0, 0, 0, 0});
      continue;
    }
    const std::string s = utf8Of(u);
    cairo_text_extents_t e;
    cairo_text_extents(pc, s.c_str(), &e);
    const int advance = static_cast<int>(std::lround(e.x_advance));
    // Characters with no ink keep only their advance and take no space on a page.
    if (e.width <= 0 || e.height <= 0) {  // blank (space, no-break space)
      font.glyphs.push_back({static_cast<int32_t>(u), 0, 0, 0, 0, 0, 0, advance, 0, 0});
      continue;
    }
    // Ink box from the bearings, widened to whole pixels plus pad: x_bearing 0.6 and width 8.2
    // give x0 = -1, x1 = 10, w = 11.
    const int x0 = static_cast<int>(std::floor(e.x_bearing)) - pad;
    const int y0 = static_cast<int>(std::floor(e.y_bearing)) - pad;
    const int x1 = static_cast<int>(std::ceil(e.x_bearing + e.width)) + pad;
    const int y1 = static_cast<int>(std::ceil(e.y_bearing + e.height)) + pad;
    const int w = x1 - x0, h = y1 - y0;
    const auto [x, y] = place(w, h);
    // The origin is moved so the ink box's top left lands on the cell's top left.
    cairo_move_to(cr, x - x0, y - y0);
    cairo_show_text(cr, s.c_str());
    // ascent + y0 is the distance from the line top to the cell top; y0 is negative above the
    // baseline, so ascent 19 and y0 = -15 give 4.
    font.glyphs.push_back({static_cast<int32_t>(u), x, y, w, h, x0, ascent + y0, advance,
                           static_cast<int32_t>(pages.size() - 1), 0});
  }
  // The last page's context is closed before saving; pages are saved in order under the names in
  // font.pages, so index i matches.
  cairo_destroy(cr);
  for (size_t i = 0; i < pages.size(); ++i) {
    savePng(pages[i], "data/" + font.pages[i]);
    cairo_surface_destroy(pages[i]);
  }
  cairo_destroy(pc);
  cairo_surface_destroy(probe);
  const std::vector<uint8_t> bytes = rozidiz::writeFontFile(font, true);
  writeBytes("data/default.fnt", std::string(bytes.begin(), bytes.end()));
}

// ---- scripts -------------------------------------------------------------------------------

// A UTF-8 source to the game's form: byte-order mark, UTF-16LE, CR LF line ends.
void convertScript(const fs::path& src, const std::string& rel) {
  std::ifstream in(src, std::ios::binary);
  if (!in) fail("cannot read " + src.string());
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text;
  for (char c : ss.str()) {
    // CRs are dropped and each LF becomes CR LF, so LF and CR LF sources both end up as CR LF.
    if (c == '\r') continue;
    if (c == '\n') text += '\r';
    text += c;
  }
  // FF FE is the UTF-16LE byte-order mark, placed before the converted text.
  writeBytes(rel, "\xFF\xFE" + hge::toUtf16le(hge::fromUtf8(text)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: make_rozidiz_data OUT_DIR SCRIPT_SRC_DIR FONT_TTF");
  g_out = argv[1];
  const fs::path scripts = argv[2];
  std::error_code ec;
  // create_directories reports an existing directory as success, so reruns into the same OUT_DIR
  // go on.
  fs::create_directories(g_out / "data", ec);
  if (ec) fail("cannot create " + (g_out / "data").string());

  cairo_font_face_t* bold = loadFace(argv[3]);
  // makeLoading is the only user of rnd, so the stars depend only on its own calls.
  makeLoading();
  makeLogo(bold);
  makeBalloon();
  makePlayer();
  makeCursor();
  makeGui();
  makeFont(bold, 20);
  convertScript(scripts / "resource.res", "data/resource.res");
  convertScript(scripts / "sprites.res", "data/sprites.res");
  convertScript(scripts / "strings.res", "data/strings.res");

  // Written last, so it lists only files that were written successfully; the exit status reflects
  // this list's own stream state.
  std::ofstream list(g_out / "data-files.txt");
  for (const std::string& f : g_written) list << f << '\n';
  return list ? 0 : 1;
}
