// Draws Orvane's pictures and font and packs them into its archive:
//   make_orvane_data OUT.asdb FONT.ttf [PREVIEW_DIR]
// Planets are shaded spheres whose surfaces are fractal noise on the sphere, drawn at the size
// the game shows them so they stay sharp; the ship and its flame are Cairo paths; font 0 comes
// from a TrueType font through SDL2_ttf. With PREVIEW_DIR every picture is also written there.
#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "asphyre/AsdbIndex.h"
#include "asphyre/AsdbWriter.h"
#include "noise.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};
// Linear blend from a to b; t is clamped to 0..1, so callers may pass weights that overshoot, like
// the crater rim's (1.25 - d) * 2.4 or the limb term, without leaving the two colours' range.
Rgb mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
// Smoothstep between e0 and e1. With e0 > e1 it runs backwards: smooth(0.42, 0.34, b) gives 0 at b
// = 0.42 and 1 at b = 0.34.
double smooth(double e0, double e1, double x) {
  double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Encodes the surface as PNG into memory. Cairo hands the stream to the callback in chunks, and
// each chunk is appended to `out` in order.
std::vector<uint8_t> toPng(cairo_surface_t* s) {
  std::vector<uint8_t> out;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int len) {
        auto* v = static_cast<std::vector<uint8_t>*>(closure);
        v->insert(v->end(), data, data + len);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  return out;
}

// A sphere of `size` pixels: surface(n) gives the colour at unit normal n (x right, y down,
// z towards the viewer); light is the sun's direction, ambient the share of light the night
// side keeps; rim tints the limb like an atmosphere.
template <class Surface>
cairo_surface_t* sphere(int size, Surface surface, double ambient, Rgb rim, double rimStrength,
                        bool lit = true) {
  // ARGB32 is premultiplied, native-endian, with alpha in the top byte; the loop below writes
  // pixels in that layout directly.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  double R = size / 2.0;
  // Light direction (x right, y down, z towards the viewer), not unit length; it is divided by ln
  // in the diffuse term. The lit side faces right, down and towards the viewer.
  const double L[3] = {0.50, 0.32, 0.80};
  double ln = std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
  for (int py = 0; py < size; ++py) {
    auto* row = reinterpret_cast<uint32_t*>(data + py * stride);
    for (int px = 0; px < size; ++px) {
      // Maps pixel centres to -1..1. For size 120 (R = 60), px 0 gives u = (0.5 - 60) / 60 ≈
      // -0.992.
      double u = (px + 0.5 - R) / R, v = (py + 0.5 - R) / R;
      double d = std::sqrt(u * u + v * v);
      // Antialiased edge coverage. A pixel centre exactly on the circle (d = 1) gets 0.5, one
      // pixel further in gets 1, and one pixel out gets 0.
      double alpha = std::clamp((1.0 - d) * R + 0.5, 0.0, 1.0);
      if (alpha <= 0) {
        row[px] = 0;
        continue;
      }
      double dc = std::min(d, 1.0);
      double z = std::sqrt(std::max(0.0, 1.0 - dc * dc));
      // Pixels just outside the circle (d > 1) still have partial alpha. Dividing by d there puts
      // their normal on the rim with z = 0, so the surface is never sampled off the unit sphere.
      double n[3] = {u / std::max(d, 1.0), v / std::max(d, 1.0), z};
      Rgb c = surface(n);
      if (lit) {
        // Lambert shading. Faces turned away clamp to 0, so the night side keeps only `ambient` of
        // the surface colour.
        double diff = std::max(0.0, (n[0] * L[0] + n[1] * L[1] + n[2] * L[2]) / ln);
        c = scale(c, ambient + (1 - ambient) * diff);
      }
      // Zero at the disc centre (z = 1) and rimStrength at the edge (z = 0). The exponent 2.5
      // keeps the tint near the limb.
      double limb = std::pow(1.0 - z, 2.5) * rimStrength;
      c = mix(c, rim, limb);
      auto ch = [&](double x) {
        // Channels are premultiplied by coverage, as Cairo's ARGB32 requires. Colours stay on a
        // 0..255 scale until this clamp.
        return static_cast<uint32_t>(std::lround(std::clamp(x, 0.0, 255.0) * alpha));
      };
      row[px] = (static_cast<uint32_t>(std::lround(alpha * 255)) << 24) | (ch(c.r) << 16) |
                (ch(c.g) << 8) | ch(c.b);
    }
  }
  // Required after writing the pixel data directly, before Cairo reads the surface again.
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_surface_t* drawP1(int size) {
  Noise3 land(11), detail(12), cloud(13), tint(14);
  // Called once per covered pixel with the unit normal. h is compared against 0.52 as the
  // shoreline: below it is sea, above it is land.
  auto surf = [&](const double* n) {
    double x = n[0], y = n[1], z = n[2];
    double h = land.fbm(x * 1.6, y * 1.6, z * 1.6, 9, 0.52);
    double t = tint.fbm(x * 3, y * 3, z * 3, 4);
    Rgb c;
    if (h < 0.52) {
      c = mix(Rgb{12, 38, 110}, Rgb{30, 110, 175}, smooth(0.36, 0.52, h));
    } else {
      double e = smooth(0.52, 0.72, h);
      Rgb lowland = mix(Rgb{58, 128, 52}, Rgb{110, 140, 60}, t);
      Rgb highland = mix(Rgb{130, 104, 70}, Rgb{96, 84, 70}, t);
      c = mix(lowland, highland, e);
      // Pure sand at h = 0.52, fading to land colour by 0.535, which gives a thin beach line.
      c = mix(Rgb{210, 196, 140}, c, smooth(0.52, 0.535, h));  // beaches
      c = mix(c, Rgb{235, 235, 240}, smooth(0.74, 0.8, h));    // snow on the heights
    }
    // y runs down the image, so |y| grows towards both poles. The noise term shifts the ice edge
    // per point, making it ragged.
    double lat = std::fabs(y) + 0.35 * (detail.fbm(x * 3, y * 3, z * 3, 7, 0.55) - 0.5);
    c = mix(c, Rgb{236, 242, 250}, smooth(0.83, 0.86, lat));  // ragged polar ice
    // y is scaled harder than x and z, so cloud features are squeezed vertically and stretch
    // horizontally.
    double cl = cloud.fbm(x * 2.4 + 3, y * 4.0, z * 2.4, 8, 0.55);
    c = mix(c, Rgb{250, 250, 252}, smooth(0.55, 0.72, cl) * 0.85);
    return c;
  };
  return sphere(size, surf, 0.42, Rgb{120, 180, 255}, 0.9);
}

cairo_surface_t* drawSun(int size) {
  Noise3 gran(21), spots(22);
  auto surf = [&](const double* n) {
    double x = n[0], y = n[1], z = n[2];
    double g = gran.fbm(x * 9, y * 9, z * 9, 6, 0.55);
    double s = spots.fbm(x * 2.5, y * 2.5, z * 2.5, 5);
    Rgb c = mix(Rgb{255, 150, 30}, Rgb{255, 226, 110}, smooth(0.3, 0.7, g));
    c = mix(c, Rgb{190, 70, 20}, smooth(0.70, 0.78, s) * 0.8);  // dark spots
    // Brightest at the disc centre. At the limb (z = 0) the colour falls to 72 %, and z^6 adds a
    // small hot centre.
    double centre = std::pow(z, 0.6);
    c = mix(scale(c, 0.72), c, centre);                         // limb darkening
    c = mix(c, Rgb{255, 250, 225}, std::pow(z, 6) * 0.5);
    return c;
  };
  // lit = false with ambient 1: the sun is not shaded by the light direction and only gets its rim
  // tint.
  return sphere(size, surf, 1.0, Rgb{255, 110, 20}, 0.6, false);
}

cairo_surface_t* drawMoon(int size) {
  Noise3 base(31), fine(32);
  struct Crater {
    double x, y, z, r;
  };
  std::vector<Crater> craters;
  uint32_t s = 777;
  auto rnd = [&] {
    // Linear congruential step wrapping mod 2^32. The top 24 bits divided by 2^24 give a value in
    // [0, 1). The fixed start value yields the same craters every run.
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0;
  };
  for (int i = 0; i < 34; ++i) {
    // Uniform z in -1..1 and a uniform angle spread centres evenly over the sphere's area.
    // Squaring rnd() makes most radii near 0.06, up to 0.26.
    double a = rnd() * 2 * kPi, zc = rnd() * 2 - 1, rr = std::sqrt(1 - zc * zc);
    craters.push_back({rr * std::cos(a), rr * std::sin(a), zc, 0.06 + 0.2 * std::pow(rnd(), 2.0)});
  }
  auto surf = [&](const double* n) {
    double b = base.fbm(n[0] * 2, n[1] * 2, n[2] * 2, 6);
    double f = fine.fbm(n[0] * 10, n[1] * 10, n[2] * 10, 4);
    double g = 118 + 90 * smooth(0.3, 0.7, b) + 24 * (f - 0.5);
    Rgb c{g, g * 0.99, g * 0.97};
    if (b < 0.42) c = mix(c, Rgb{92, 94, 100}, smooth(0.42, 0.34, b));  // dark seas
    for (const Crater& k : craters) {
      double dx = n[0] - k.x, dy = n[1] - k.y, dz = n[2] - k.z;
      // Chord distance to the crater centre, in crater radii. Inside (d < 1) the floor darkens
      // from 0.78 at the centre to 0.90 at the edge. From 1 to 1.25 a bright rim fades from weight
      // 0.6 to 0.
      double d = std::sqrt(dx * dx + dy * dy + dz * dz) / k.r;
      if (d < 1.0) c = scale(c, 0.78 + 0.12 * d);                      // floor
      else if (d < 1.25) c = mix(c, Rgb{228, 226, 220}, (1.25 - d) * 2.4);  // rim
    }
    return c;
  };
  return sphere(size, surf, 0.5, Rgb{200, 200, 210}, 0.3);
}

cairo_surface_t* drawP3(int size) {
  Noise3 band(41), swirl(42);
  auto surf = [&](const double* n) {
    double w = swirl.fbm(n[0] * 3, n[1] * 3, n[2] * 3, 5);
    double lat = n[1] + 0.25 * (w - 0.5);
    // sin(lat * 11) gives about 3.5 light/dark cycles from top to bottom. The swirl noise bends
    // the band edges.
    double b = 0.5 + 0.5 * std::sin(lat * 11.0);
    Rgb c = mix(Rgb{80, 200, 210}, Rgb{150, 120, 230}, b);
    c = mix(c, Rgb{230, 250, 255}, smooth(0.6, 0.75, w) * 0.6);
    return c;
  };
  return sphere(size, surf, 0.45, Rgb{200, 240, 255}, 0.7);
}

// The ship, nose up, 64 x 64; its two engines sit 17 pixels either side, 20 behind the centre.
cairo_surface_t* drawShip() {
  // Parts are painted back to front: wings, engine pods, hull, cockpit, stripe. Each later part
  // covers the earlier ones where they overlap.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* cr = cairo_create(s);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Wings joining the hull to the engines.
  cairo_move_to(cr, 32, 18);
  cairo_line_to(cr, 52, 38);
  cairo_line_to(cr, 52, 46);
  cairo_line_to(cr, 32, 42);
  cairo_line_to(cr, 12, 46);
  cairo_line_to(cr, 12, 38);
  cairo_close_path(cr);
  cairo_pattern_t* wing = cairo_pattern_create_linear(0, 18, 0, 46);
  cairo_pattern_add_color_stop_rgb(wing, 0, 0.95, 0.62, 0.18);
  cairo_pattern_add_color_stop_rgb(wing, 1, 0.70, 0.32, 0.10);
  cairo_set_source(cr, wing);
  // fill_preserve keeps the path so the same outline can be stroked. The 1.5 width set here also
  // applies to the pods and hull until the cockpit sets 1.0.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.10, 0.08, 0.10);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_pattern_destroy(wing);
  // Engine pods.
  for (double ex : {15.0, 49.0}) {
    cairo_new_path(cr);
    cairo_rectangle(cr, ex - 4.5, 28, 9, 24);
    cairo_pattern_t* pod = cairo_pattern_create_linear(ex - 4.5, 0, ex + 4.5, 0);
    cairo_pattern_add_color_stop_rgb(pod, 0, 0.45, 0.48, 0.55);
    cairo_pattern_add_color_stop_rgb(pod, 0.4, 0.85, 0.88, 0.92);
    cairo_pattern_add_color_stop_rgb(pod, 1, 0.35, 0.37, 0.42);
    cairo_set_source(cr, pod);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.10, 0.08, 0.10);
    cairo_stroke(cr);
    cairo_pattern_destroy(pod);
    // Glowing nozzle across the pod's last 3 pixels (the pod spans y 28..52). The stroke above
    // already cleared the path, so this rectangle starts a fresh one.
    cairo_rectangle(cr, ex - 3.5, 49, 7, 3);
    cairo_set_source_rgb(cr, 1.0, 0.55, 0.15);
    cairo_fill(cr);
  }
  // Hull.
  cairo_new_path(cr);
  cairo_move_to(cr, 32, 4);
  cairo_curve_to(cr, 38, 12, 41, 26, 40, 44);
  cairo_line_to(cr, 36, 50);
  cairo_line_to(cr, 28, 50);
  cairo_line_to(cr, 24, 44);
  cairo_curve_to(cr, 23, 26, 26, 12, 32, 4);
  cairo_close_path(cr);
  cairo_pattern_t* hull = cairo_pattern_create_linear(24, 0, 40, 0);
  cairo_pattern_add_color_stop_rgb(hull, 0, 0.62, 0.66, 0.74);
  cairo_pattern_add_color_stop_rgb(hull, 0.45, 0.97, 0.98, 1.0);
  cairo_pattern_add_color_stop_rgb(hull, 1, 0.52, 0.56, 0.64);
  cairo_set_source(cr, hull);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.10, 0.08, 0.10);
  cairo_stroke(cr);
  cairo_pattern_destroy(hull);
  // Cockpit.
  cairo_save(cr);
  cairo_translate(cr, 32, 19);
  cairo_scale(cr, 3.6, 6.5);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  // The inner circle sits up and left of the centre, putting the glass highlight there.
  cairo_pattern_t* glass = cairo_pattern_create_radial(30.5, 16, 0.5, 32, 19, 7);
  cairo_pattern_add_color_stop_rgb(glass, 0, 0.75, 0.95, 1.0);
  cairo_pattern_add_color_stop_rgb(glass, 1, 0.05, 0.35, 0.65);
  cairo_set_source(cr, glass);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.05, 0.10, 0.20);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_pattern_destroy(glass);
  // Stripe.
  cairo_rectangle(cr, 29, 32, 6, 2.5);
  cairo_set_source_rgb(cr, 0.9, 0.3, 0.1);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Flushes pending drawing so the pixel data is complete before PNG encoding.
  cairo_surface_flush(s);
  return s;
}

// 33 flame patterns of 64 x 64 in an 8 x 5 grid. The flame's root is at the bottom (towards the
// ship), its tip towards the top; the flicker repeats exactly every 33 patterns.
cairo_surface_t* drawFire(int patterns) {
  // 8 columns by 5 rows of 64-pixel cells; 33 patterns fill four rows and one cell of the fifth.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 512, 320);
  cairo_t* cr = cairo_create(s);
  for (int f = 0; f < patterns; ++f) {
    // Each harmonic below is a whole multiple of ph, so len and wid return to their first values
    // after `patterns` steps and the loop repeats without a jump.
    double ph = 2 * kPi * f / patterns;
    // The sine amplitudes sum to 0.18, so len stays within 0.68..1.04.
    double len = 0.86 + 0.09 * std::sin(2 * ph) + 0.06 * std::sin(5 * ph + 1.3) + 0.03 * std::sin(11 * ph);
    double wid = 1.0 + 0.10 * std::sin(3 * ph + 0.4) + 0.05 * std::sin(7 * ph);
    // Cell origin, row-major. Pattern 9, for example, sits at ox = 64, oy = 64. The root line is
    // 47 pixels down the cell.
    double ox = (f % 8) * 64.0, oy = (f / 8) * 64.0;
    double cx = ox + 32, base = oy + 47;
    auto flame = [&](double length, double half, double r, double g, double b, double a) {
      double tip = base - length;
      cairo_new_path(cr);
      cairo_move_to(cr, cx - half, base);
      cairo_curve_to(cr, cx - half * 1.1, base - length * 0.35, cx - half * 0.35, tip + length * 0.2, cx, tip);
      cairo_curve_to(cr, cx + half * 0.35, tip + length * 0.2, cx + half * 1.1, base - length * 0.35, cx + half, base);
      // The closing curve bulges 4 pixels below the base, rounding the flame's root.
      cairo_curve_to(cr, cx + half * 0.8, base + 4, cx - half * 0.8, base + 4, cx - half, base);
      cairo_close_path(cr);
      // The gradient runs from root to tip and reaches alpha 0 at the tip, so each layer fades out
      // along its length.
      cairo_pattern_t* p = cairo_pattern_create_linear(0, base, 0, tip);
      cairo_pattern_add_color_stop_rgba(p, 0, r, g, b, a);
      cairo_pattern_add_color_stop_rgba(p, 0.7, r, g * 0.8, b * 0.6, a * 0.85);
      cairo_pattern_add_color_stop_rgba(p, 1, r, g * 0.5, b * 0.3, 0);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
    };
    // Widest and faintest first. Each smaller, brighter layer is blended over it, leaving the core
    // on top.
    flame(46 * len, 13 * wid, 1.0, 0.30, 0.08, 0.75);  // outer glow
    flame(40 * len, 9 * wid, 1.0, 0.66, 0.16, 0.95);
    flame(27 * len, 5 * wid, 1.0, 0.97, 0.78, 1.0);    // white-hot core
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return s;
}

struct FontOut {
  asphyre::FontTable table;
  cairo_surface_t* atlas = nullptr;
};

// Font 0: small readout text. Each glyph gets a 1-pixel margin; its halo (the glyph's coverage
// grown by one pixel) is stored in a second copy of the atlas below the first.
bool drawFont(const std::string& ttf, FontOut& out) {
  if (TTF_Init() != 0) return false;
  TTF_Font* font = TTF_OpenFont(ttf.c_str(), 10);
  if (!font) {
    std::fprintf(stderr, "make_orvane_data: %s: %s\n", ttf.c_str(), TTF_GetError());
    return false;
  }
  TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
  std::vector<uint32_t> codes;
  // Printable ASCII, then Ё, А..я and ё from Cyrillic. Codes the font lacks are skipped below and
  // get no table entry.
  for (uint32_t c = 32; c < 127; ++c) codes.push_back(c);
  codes.push_back(0x401);
  for (uint32_t c = 0x410; c <= 0x44F; ++c) codes.push_back(c);
  codes.push_back(0x451);

  // Each layer is 512 by 128. The final atlas stacks the glyph layer over the halo layer, 256
  // tall.
  const int atlasW = 512, halfH = 128;
  const int ascent = TTF_FontAscent(font);
  const int baseline = 8;  // pixels below the pen's y
  struct Cell {
    std::vector<uint8_t> a;
    int w, h;
  };
  std::vector<uint8_t> glyphLayer(atlasW * halfH, 0), haloLayer(atlasW * halfH, 0);
  int penX = 0, penY = 0, rowH = 0;
  out.table.atlas = "font0.png";
  out.table.lineHeight = 10;
  out.table.ascent = baseline;
  for (uint32_t cp : codes) {
    if (!TTF_GlyphIsProvided32(font, cp)) continue;
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) continue;
    SDL_Surface* g = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    if (!g) continue;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(g);
    // One pixel of empty margin on every side leaves room for the halo to grow past the glyph's
    // coverage.
    int w = argb->w + 2, h = argb->h + 2;
    // Shelf packing. When a cell does not fit the row, move down by the tallest cell placed in
    // that row.
    if (penX + w > atlasW) {
      penX = 0;
      penY += rowH;
      rowH = 0;
    }
    if (penY + h > halfH) {
      SDL_FreeSurface(argb);
      std::fprintf(stderr, "make_orvane_data: font atlas full\n");
      return false;
    }
    std::vector<uint8_t> a(w * h, 0);
    for (int y = 0; y < argb->h; ++y)
      for (int x = 0; x < argb->w; ++x) {
        // pitch is in bytes, and ARGB8888 pixels are 4 bytes. The glyph is rendered white, so only
        // its alpha byte is kept, as coverage.
        uint32_t p = static_cast<uint32_t*>(argb->pixels)[y * (argb->pitch / 4) + x];
        a[(y + 1) * w + (x + 1)] = static_cast<uint8_t>(p >> 24);
      }
    SDL_FreeSurface(argb);
    // Halo = the largest coverage in the 3 x 3 neighbourhood, with diagonals weighted 3/4. A lone
    // 255 pixel gives 255 to its edge neighbours and 191 to its corners.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            int v = a[yy * w + xx];
            if (dx && dy) v = v * 3 / 4;
            best = std::max(best, v);
          }
        glyphLayer[(penY + y) * atlasW + penX + x] = a[y * w + x];
        haloLayer[(penY + y) * atlasW + penX + x] = static_cast<uint8_t>(best);
      }
    asphyre::GlyphEntry e;
    e.code = cp;
    e.x = penX;
    e.y = penY;
    e.w = w;
    e.h = h;
    e.haloX = penX;
    // The halo copy sits at the same x, exactly one layer height (128) lower.
    e.haloY = penY + halfH;
    e.offsetX = -1;
    // The -1 cancels the top margin. baseline - ascent moves the row that lies `ascent` pixels
    // below the rendered glyph's top onto 8 pixels below the pen, so with ascent 9 the offset is
    // -2.
    e.offsetY = baseline - ascent - 1;
    e.advance = adv;
    out.table.glyphs.push_back(e);
    penX += w;
    rowH = std::max(rowH, h);
  }
  TTF_CloseFont(font);
  TTF_Quit();
  out.atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, atlasW, halfH * 2);
  unsigned char* data = cairo_image_surface_get_data(out.atlas);
  int stride = cairo_image_surface_get_stride(out.atlas);
  for (int y = 0; y < halfH * 2; ++y)
    for (int x = 0; x < atlasW; ++x) {
      uint8_t v = y < halfH ? glyphLayer[y * atlasW + x] : haloLayer[(y - halfH) * atlasW + x];
      // White with alpha v: equal premultiplied channels give white text whose shape comes only
      // from alpha.
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = (uint32_t(v) << 24) | (v << 16) | (v << 8) | v;
    }
  cairo_surface_mark_dirty(out.atlas);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_orvane_data OUT.asdb FONT.ttf [PREVIEW_DIR]\n");
    return 2;
  }
  std::string outPath = argv[1], ttf = argv[2];
  std::string preview = argc > 3 ? argv[3] : "";
  asphyre::AsdbWriter zip;
  asphyre::AsdbIndex index;
  // Encodes, optionally previews, then destroys the surface. Every picture is drawn, packed and
  // freed in one call. pw and ph give one frame's size and count the number of frames, so the fire
  // sheet is 33 frames of 64 x 64.
  auto add = [&](const std::string& name, cairo_surface_t* s, int pw, int ph, int count) {
    std::vector<uint8_t> png = toPng(s);
    if (!preview.empty()) cairo_surface_write_to_png(s, (preview + "/" + name + ".png").c_str());
    cairo_surface_destroy(s);
    zip.add(name + ".png", png);
    index.images.push_back({name, name + ".png", pw, ph, count});
  };
  // Pictures at the size the game draws them: diameters 1320, 932, 132 to 172, 120.
  add("p1", drawP1(1320), 1320, 1320, 1);
  add("sun", drawSun(932), 932, 932, 1);
  add("moon", drawMoon(200), 200, 200, 1);  // also the stars, at 1/100: two pixels
  add("p3", drawP3(120), 120, 120, 1);
  add("ship", drawShip(), 64, 64, 1);
  add("fire", drawFire(33), 64, 64, 33);

  FontOut font;
  // A font failure ends the run before anything is written, so no archive or temporary file is
  // created.
  if (!drawFont(ttf, font)) return 1;
  zip.add("font0.png", toPng(font.atlas));
  if (!preview.empty()) cairo_surface_write_to_png(font.atlas, (preview + "/font0.png").c_str());
  cairo_surface_destroy(font.atlas);
  zip.add("font0.fnt", asphyre::writeFontTable(font.table));
  index.fonts.push_back({0, "font0.fnt"});
  // The index record goes in last, after every entry it lists has been added.
  zip.add(asphyre::kAsdbIndexRecord, asphyre::writeAsdbIndex(index));

  std::vector<uint8_t> bytes = zip.finish();
  // The archive is written beside the target and renamed over it only after the write succeeds. A
  // failed write leaves any existing OUT.asdb as it was.
  std::string tmp = outPath + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
      std::fprintf(stderr, "make_orvane_data: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  std::filesystem::rename(tmp, outPath);
  return 0;
}
