// fontgen: renders the game font from a TrueType file with SDL2_ttf into the engine's font
// format: a picture of light glyphs on black ("font.bmp") and its glyph layout ("font.ofi",
// layout format version 1), covering every printable Windows-1251 character.
//
//   fontgen FONT.ttf POINT_SIZE OUT.bmp OUT.ofi
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Unicode code point of each Windows-1251 byte 0x80..0xFF (0 where the code page has none).
const uint16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457};

uint32_t CodePoint(int byte) {
  if (byte < 0x80) return uint32_t(byte);
  if (byte >= 0xC0) return 0x0410 + uint32_t(byte - 0xC0);  // А..я
  return kHigh[byte - 0x80];
}

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "fontgen: %s\n", what.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) Die("usage: fontgen FONT.ttf POINT_SIZE OUT.bmp OUT.ofi");
  if (TTF_Init() != 0) Die(TTF_GetError());
  TTF_Font* font = TTF_OpenFont(argv[1], std::atoi(argv[2]));
  if (!font) Die(std::string("cannot open ") + argv[1] + ": " + TTF_GetError());
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  const int height = TTF_FontHeight(font);

  struct Cell {
    int byte;
    SDL_Surface* surface;
    int advance;
  };
  std::vector<Cell> cells;
  int maxWidth = 1;
  for (int b = 32; b < 256; ++b) {
    const uint32_t cp = CodePoint(b);
    if (cp == 0 || !TTF_GlyphIsProvided32(font, cp)) continue;
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
    SDL_Surface* s = nullptr;
    if (cp != ' ' && cp != 0xA0) {
      // A glyph with no ink (the soft hyphen) renders nothing; it keeps its advance.
      s = TTF_RenderGlyph32_Shaded(font, cp, SDL_Color{255, 255, 255, 255}, SDL_Color{0, 0, 0, 255});
      if (s) maxWidth = std::max(maxWidth, s->w);
    }
    cells.push_back({b, s, advance});
  }

  const int columns = 16, cellW = maxWidth + 2, cellH = height + 2;
  const int rows = int(cells.size() + columns - 1) / columns;
  SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, columns * cellW, rows * cellH, 24, SDL_PIXELFORMAT_RGB24);
  if (!atlas) Die(SDL_GetError());
  SDL_FillRect(atlas, nullptr, SDL_MapRGB(atlas->format, 0, 0, 0));

  std::string layout = "# Game font: DejaVu, rendered by fontgen\nofi 1\nheight " + std::to_string(height) + "\n";
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    const int x = int(i % columns) * cellW + 1, y = int(i / columns) * cellH + 1;
    int w = 0, h = 0;
    if (c.surface) {
      SDL_Rect to{x, y, c.surface->w, c.surface->h};
      SDL_BlitSurface(c.surface, nullptr, atlas, &to);
      w = c.surface->w;
      h = std::min(c.surface->h, cellH - 1);
      SDL_FreeSurface(c.surface);
    }
    layout += "char " + std::to_string(c.byte) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
              std::to_string(w) + " " + std::to_string(h) + " 0 0 " + std::to_string(c.advance) + "\n";
  }
  if (SDL_SaveBMP(atlas, argv[3]) != 0) Die(std::string("cannot write ") + argv[3] + ": " + SDL_GetError());
  std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
  out << layout;
  if (!out) Die(std::string("cannot write ") + argv[4]);
  SDL_FreeSurface(atlas);
  TTF_CloseFont(font);
  TTF_Quit();
  return 0;
}
