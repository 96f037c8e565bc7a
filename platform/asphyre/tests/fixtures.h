// Small archives for the component tests: pictures made in memory and zipped with AsdbWriter.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>
#include <vector>

#include "asphyre/AsdbIndex.h"
#include "asphyre/AsdbWriter.h"

namespace asphyre_test {

// A w x h PNG filled with one 0xAARRGGBB colour; cell > 0 paints each cell x cell pattern a
// different shade of red (pattern k gets red = 10 * (k + 1)) so patterns can be told apart.
inline std::vector<uint8_t> makePng(int w, int h, uint32_t argb, int cell = 0) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, argb);
  if (cell > 0) {
    int columns = w / cell;
    for (int y = 0; y + cell <= h; y += cell)
      for (int x = 0; x + cell <= w; x += cell) {
        int k = (y / cell) * columns + x / cell;
        SDL_Rect r{x, y, cell, cell};
        SDL_FillRect(s, &r, 0xFF000000u | (uint32_t(10 * (k + 1) & 255) << 16));
      }
  }
  std::vector<uint8_t> out(16 << 20);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  IMG_SavePNG_RW(s, rw, 0);
  out.resize(static_cast<size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

// A glyph table whose glyphs 'A' and 'B' are 4 x 6 boxes, halos right of them.
inline std::string smallFontTable() {
  asphyre::FontTable t;
  t.atlas = "atlas.png";
  t.lineHeight = 8;
  t.ascent = 6;
  t.glyphs.push_back({'A', 0, 0, 4, 6, 8, 0, 0, 0, 5});
  t.glyphs.push_back({'B', 4, 0, 4, 6, 12, 0, 0, 0, 5});
  t.glyphs.push_back({'?', 0, 0, 4, 6, 8, 0, 0, 0, 5});
  return asphyre::writeFontTable(t);
}

// An archive with image "box" (2 patterns of 8 x 8 in a 16 x 8 picture), image "solid"
// (one 4 x 4 pattern, white) and font 0 from smallFontTable().
inline std::vector<uint8_t> smallArchive() {
  asphyre::AsdbWriter w;
  w.add("box.png", makePng(16, 8, 0xFF000000u, 8));
  w.add("solid.png", makePng(4, 4, 0xFFFFFFFFu));
  w.add("atlas.png", makePng(16, 6, 0xFFFFFFFFu));
  w.add("font.fnt", smallFontTable());
  w.add(asphyre::kAsdbIndexRecord,
        "asdb 1\nimage box box.png 8 8 2\nimage solid solid.png 4 4 1\nfont 0 font.fnt\n");
  return w.finish();
}

}  // namespace asphyre_test
