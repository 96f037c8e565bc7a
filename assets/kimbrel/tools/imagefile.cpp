// Picture files for the generators (see imagefile.h).
#include "imagefile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kimgen {

namespace {

// Every failure in this file comes through here, so Save either succeeds or ends the program with
// exit code 1.
[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "kimbrel data: %s\n", what.c_str());
  std::exit(1);
}

struct Argb {
  int a, r, g, b;  // premultiplied, as Cairo keeps them
};

// Rows are found through the surface's stride, which can exceed 4 * width. The pixel is read as
// one native 32-bit word, the way ARGB32 stores it, so the shifts pick out the channels whichever
// the byte order.
Argb At(cairo_surface_t* s, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
  return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}

// Returns the lower-cased text after the last dot: "a.GIF" gives "gif", and a name with no dot
// gives "".
std::string Extension(const std::string& path) {
  const size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

SDL_Surface* ToSurface(const Rgb& p) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) Die(SDL_GetError());
  for (int y = 0; y < p.height; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = p.pixels[size_t(y) * p.width + x];
      row[3 * x] = uint8_t(c >> 16);
      row[3 * x + 1] = uint8_t(c >> 8);
      row[3 * x + 2] = uint8_t(c);
    }
  }
  return s;
}

// GIF: the key colour (when present) keeps its own exact palette entry; every other colour is
// reduced to at most 255 entries by giflib's median cut.
void SaveGif(const Rgb& p, const std::string& path) {
  // Only the non-key pixels go to the quantiser, together with their positions, so the key never
  // uses up or shifts a palette entry.
  std::vector<GifByteType> r, g, b;
  std::vector<size_t> where;
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    const uint32_t c = p.pixels[i];
    if (c == 0xFFFFFF) continue;
    r.push_back(GifByteType(c >> 16));
    g.push_back(GifByteType(c >> 8));
    b.push_back(GifByteType(c));
    where.push_back(i);
  }
  // The indexes start at 0, the white key entry, so key pixels need nothing more.
  std::vector<GifByteType> index(p.pixels.size(), 0);
  GifColorType colours[256] = {};
  colours[0] = {255, 255, 255};
  if (!where.empty()) {
    int size = 255;
    std::vector<GifByteType> out(where.size());
    // The non-key pixels are handed over as a single row of where.size() pixels. Entries go from
    // colours[1] on, and size comes back as the count used.
    if (GifQuantizeBuffer(unsigned(where.size()), 1, &size, r.data(), g.data(), b.data(), out.data(),
                          colours + 1) != GIF_OK)
      Die("cannot reduce the colours of " + path);
    // An entry the median cut left at pure white is moved to 254, so no drawn pixel can land on
    // the key colour.
    for (int k = 1; k < 256; ++k)
      if (colours[k].Red == 255 && colours[k].Green == 255 && colours[k].Blue == 255)
        colours[k] = {254, 254, 254};
    // The median cut's palette, then each pixel mapped to its nearest entry with Floyd-Steinberg
    // error diffusion, so gradients do not band. The key pixels neither take nor pass errors.
    const int entries = size + 1;
    // Two error rows, each width + 2 cells of three channels, used in turn by y % 2. The error for
    // pixel x sits in cell x + 1, so the spread to x - 1 and x + 1 stays in bounds at both edges.
    std::vector<float> err(size_t(p.width + 2) * 2 * 3, 0.0f);
    for (int y = 0; y < p.height; ++y) {
      float* cur = err.data() + size_t(y % 2) * (p.width + 2) * 3;
      float* next = err.data() + size_t((y + 1) % 2) * (p.width + 2) * 3;
      std::fill(next, next + size_t(p.width + 2) * 3, 0.0f);
      for (int x = 0; x < p.width; ++x) {
        const size_t i = size_t(y) * p.width + x;
        const uint32_t c = p.pixels[i];
        if (c == 0xFFFFFF) continue;
        float want[3] = {float(c >> 16) + cur[3 * (x + 1)], float((c >> 8) & 255) + cur[3 * (x + 1) + 1],
                         float(c & 255) + cur[3 * (x + 1) + 2]};
        for (float& v : want) v = std::clamp(v, 0.0f, 255.0f);
        int best = 1;
        float bestDistance = 1e30f;
        // The search starts at entry 1, so a drawn pixel is never given the key entry; the nearest
        // entry is the one with the smallest squared RGB distance.
        for (int k = 1; k < entries; ++k) {
          const float dr = want[0] - colours[k].Red, dg = want[1] - colours[k].Green,
                      db = want[2] - colours[k].Blue;
          const float d = dr * dr + dg * dg + db * db;
          if (d < bestDistance) {
            bestDistance = d;
            best = k;
          }
        }
        index[i] = GifByteType(best);
        const float e[3] = {want[0] - colours[best].Red, want[1] - colours[best].Green,
                            want[2] - colours[best].Blue};
        // The Floyd-Steinberg weights: 7/16 to the right, then 3/16, 5/16 and 1/16 to the next
        // row's left, middle and right neighbours. Every cell index is offset by one because of
        // the border.
        for (int ch = 0; ch < 3; ++ch) {
          cur[3 * (x + 2) + ch] += e[ch] * 7 / 16;
          next[3 * x + ch] += e[ch] * 3 / 16;
          next[3 * (x + 1) + ch] += e[ch] * 5 / 16;
          next[3 * (x + 2) + ch] += e[ch] * 1 / 16;
        }
      }
    }
  }
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) Die("cannot write " + path + ": " + GifErrorString(error));
  ColorMapObject* map = GifMakeMapObject(256, colours);
  // The palette is global with 256 entries, the background is entry 0, and the image is not
  // interlaced and has no local palette. Writing stops at the first row that fails.
  bool ok = EGifPutScreenDesc(gif, p.width, p.height, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, p.width, p.height, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < p.height; ++y)
    ok = EGifPutLine(gif, index.data() + size_t(y) * p.width, p.width) == GIF_OK;
  GifFreeMapObject(map);
  // The file is closed even after a failed write, and either failure ends the program.
  if (EGifCloseFile(gif, &error) != GIF_OK || !ok) Die("cannot write " + path);
  // giflib creates its files for the owner only; the data is for everyone who runs the game.
  std::error_code ec;
  // The error code is ignored, so a failed permission change leaves the file as it is.
  std::filesystem::permissions(path, std::filesystem::perms(0644), ec);
}

}  // namespace

// Alpha is dropped. Because the channels are premultiplied, what remains is the drawing over
// black: a pixel with a = 128 and r = 128 becomes red 0x80, and a transparent pixel becomes 0.
Rgb Flatten(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  Rgb p;
  p.width = cairo_image_surface_get_width(surface);
  p.height = cairo_image_surface_get_height(surface);
  p.pixels.resize(size_t(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const Argb c = At(surface, x, y);
      p.pixels[size_t(y) * p.width + x] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
    }
  return p;
}

Rgb Keyed(cairo_surface_t* surface, uint32_t edge) {
  cairo_surface_flush(surface);
  Rgb p;
  p.width = cairo_image_surface_get_width(surface);
  p.height = cairo_image_surface_get_height(surface);
  p.pixels.resize(size_t(p.width) * p.height);
  const int er = int(edge >> 16), eg = int((edge >> 8) & 255), eb = int(edge & 255);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const Argb c = At(surface, x, y);
      uint32_t out = 0xFFFFFF;
      // Pixels with coverage below 72 of 255 become the key. The others are blended over the edge
      // colour: with a = 200, r = 180 and the default edge red 0x14, the red becomes 180 + 55 * 20
      // / 255 = 184.
      if (c.a >= 72) {
        const int rest = 255 - c.a;
        const int r = std::min(255, c.r + rest * er / 255), g = std::min(255, c.g + rest * eg / 255),
                  b = std::min(255, c.b + rest * eb / 255);
        out = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        if (out == 0xFFFFFF) out = 0xFEFEFE;
      }
      p.pixels[size_t(y) * p.width + x] = out;
    }
  return p;
}

void Save(const Rgb& picture, const std::string& path) {
  const std::string ext = Extension(path);
  // GIF goes through giflib and needs no SDL surface. BMP and JPEG (quality 92) go through SDL,
  // and any other extension ends the program.
  if (ext == "gif") {
    SaveGif(picture, path);
    return;
  }
  SDL_Surface* s = ToSurface(picture);
  int rc = -1;
  if (ext == "bmp")
    rc = SDL_SaveBMP(s, path.c_str());
  else if (ext == "jpg")
    rc = IMG_SaveJPG(s, path.c_str(), 92);
  else
    Die("no writer for " + path);
  // The surface is freed before the result is checked. The error message then reads SDL's last
  // error.
  SDL_FreeSurface(s);
  if (rc != 0) Die("cannot write " + path + ": " + SDL_GetError());
}

}  // namespace kimgen
