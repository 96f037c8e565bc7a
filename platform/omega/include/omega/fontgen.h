// Font atlas maker for the engine's fonts (format in omega/font.h): renders the Windows-1251
// characters of a TrueType font with SDL2_ttf into one glyph picture, light anti-aliased glyphs
// on black, and writes the matching layout file. For the games' asset generators (build time).
//
//   omega::FontAtlas atlas;
//   std::string err;
//   if (!omega::makeFontAtlas("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {}, atlas, &err)
//       || !omega::saveFontAtlas(atlas, "font.bmp", "font.ofi", &err)) { ... }
//
// The command-line form: omega-fontgen FONT.ttf PIXEL_SIZE PICTURE(.bmp|.png) LAYOUT [--alpha]
#pragma once

#include <SDL.h>

#include <string>

namespace omega {

struct FontAtlasOptions {
  int pixelSize = 16;        // TrueType size (SDL_ttf point size at 72 dpi, about the line height)
  int maxWidth = 512;        // picture width; glyphs are packed in rows
  int padding = 1;           // empty pixels around every cell
  bool transparent = false;  // glyphs as white with alpha coverage (PNG), else light on black
  bool bold = false;
  SDL_Color color{255, 255, 255, 255};  // glyph colour (white lets Text_Draw tint freely)
};

struct FontAtlas {
  SDL_Surface* picture = nullptr;  // ARGB8888, owned
  std::string layout;              // the .ofi text
  FontAtlas() = default;
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;
  ~FontAtlas();
};

// Renders characters 32..255 (all that have a Unicode form and a glyph in the font).
bool makeFontAtlas(const std::string& ttfPath, const FontAtlasOptions& options, FontAtlas& out,
                   std::string* error);

// Writes the picture (BMP, or PNG when the name ends in ".png") and the layout file.
bool saveFontAtlas(const FontAtlas& atlas, const std::string& picturePath,
                   const std::string& layoutPath, std::string* error);

}  // namespace omega
