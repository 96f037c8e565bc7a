// Draws the profile screen's panel (720 x 552) in the palette of the game's GUI pieces: cream
// card, navy frame and title band, a score box on the left and five name rows.
#include <cairo.h>

#include <cmath>
#include <cstdio>

#include "../common/cairo_shapes.h"

namespace {

using art::rgb;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_rozidiz_gui OUT.png\n");
    return 2;
  }
  const int W = 720, H = 552;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(s);
  const unsigned navy = 0x1F2A4D, cream = 0xF8F3EE, sand = 0xEDE4D8, line = 0xC9BBA6, blue = 0x3A63B0;

  // Card with a navy frame.
  art::roundedRect(cr, 3, 3, W - 6, H - 6, 22);
  rgb(cr, cream);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 5);
  rgb(cr, navy);
  cairo_stroke(cr);

  // Title band (the heading is drawn over it, centred near y 12-46 of the panel).
  cairo_save(cr);
  art::roundedRect(cr, 3, 3, W - 6, H - 6, 22);
  cairo_clip(cr);
  cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, 60);
  cairo_pattern_add_color_stop_rgb(band, 0, 0x4A / 255.0, 0x74 / 255.0, 0xC4 / 255.0);
  cairo_pattern_add_color_stop_rgb(band, 1, 0x2B / 255.0, 0x4B / 255.0, 0x8E / 255.0);
  cairo_rectangle(cr, 0, 0, W, 60);
  cairo_set_source(cr, band);
  cairo_fill(cr);
  cairo_pattern_destroy(band);
  cairo_restore(cr);
  cairo_move_to(cr, 3, 60);
  cairo_line_to(cr, W - 3, 60);
  cairo_set_line_width(cr, 3);
  rgb(cr, navy);
  cairo_stroke(cr);

  // Score box: screen x 70-230, y 196-392 (panel origin at 40, 24).
  art::roundedRect(cr, 30, 172, 160, 196, 14);
  rgb(cr, 0xE7EDF7);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  rgb(cr, blue, 0.7);
  cairo_stroke(cr);
  cairo_move_to(cr, 46, 270);
  cairo_line_to(cr, 174, 270);
  cairo_set_line_width(cr, 1);
  rgb(cr, blue, 0.4);
  cairo_stroke(cr);

  // Five name rows: screen x 290-490, tops 112 + 64 n, 44 high.
  for (int n = 0; n < 5; ++n) {
    double y = 88 + 64 * n;
    art::roundedRect(cr, 250, y, 200, 44, 10);
    rgb(cr, sand);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    rgb(cr, line);
    cairo_stroke(cr);
    // slot number
    cairo_arc(cr, 232, y + 22, 11, 0, 2 * M_PI);
    rgb(cr, blue, 0.85);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 13);
    char num[4];
    std::snprintf(num, sizeof num, "%d", n + 1);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, num, &ext);
    cairo_move_to(cr, 232 - ext.width / 2 - ext.x_bearing, y + 22 - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, num);
  }

  // A thin rule above the Back button.
  cairo_move_to(cr, 40, 458);
  cairo_line_to(cr, W - 40, 458);
  cairo_set_line_width(cr, 1.5);
  rgb(cr, line);
  cairo_stroke(cr);

  cairo_destroy(cr);
  cairo_surface_flush(s);
  if (cairo_surface_write_to_png(s, argv[1]) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "make_rozidiz_gui: cannot write %s\n", argv[1]);
    cairo_surface_destroy(s);
    return 1;
  }
  cairo_surface_destroy(s);
  return 0;
}
