// Font atlas maker: SDL2_ttf renders each Windows-1251 character; the cells are packed in rows.
#include "omega/fontgen.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/files.h"

namespace omega {

FontAtlas::~FontAtlas() {
  if (picture) SDL_FreeSurface(picture);
}

// Opens the font at the size clamped to 4..512, starting SDL_ttf on first use. It renders each
// byte 32..255 that stands for a character the font has, packs the images in rows, and writes
// cells and advances as layout text. out is changed only on success.
bool makeFontAtlas(const std::string& ttfPath, const FontAtlasOptions& o, FontAtlas& out,
                   std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  if (!TTF_WasInit() && TTF_Init() != 0) return fail(std::string("TTF_Init: ") + TTF_GetError());
  TTF_Font* font = TTF_OpenFont(ttfPath.c_str(), std::clamp(o.pixelSize, 4, 512));
  if (!font) return fail(ttfPath + ": " + TTF_GetError());
  if (o.bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);

  struct Cell {
    int code;
    SDL_Surface* s;
    int advance;
    int x = 0, y = 0;
  };
  std::vector<Cell> cells;
  const int lineHeight = TTF_FontHeight(font);
  for (int code = 32; code < 256; ++code) {
    if (code == 0x7F || code == 0x98) continue;  // no character in Windows-1251
    char byte = static_cast<char>(code);
    std::string utf8 = core::cp1251ToUtf8(std::string_view(&byte, 1));
    // A byte that converts to nothing, or to "?" when it is not '?' (63) itself, has no character
    // to draw.
    if (utf8.empty() || (utf8 == "?" && code != 63)) continue;
    Uint32 cp = 0;
    {
      // Decode the one code point to ask whether the font has it.
      const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
      if (u[0] < 0x80) cp = u[0];
      else if ((u[0] & 0xE0) == 0xC0) cp = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
      else cp = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
    }
    // Space is kept even when the font does not report it, so that its advance gets into the
    // layout.
    if (code != 32 && !TTF_GlyphIsProvided32(font, cp)) continue;
    int advance = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &advance, nullptr) != 0) continue;
    // Space gets no picture, only a "char" line with zero width and height; other glyphs are
    // rendered with alpha.
    SDL_Surface* s = code == 32 ? nullptr : TTF_RenderUTF8_Blended(font, utf8.c_str(), o.color);
    cells.push_back({code, s, advance});
  }
  TTF_CloseFont(font);

  // Pack in rows.
  int x = o.padding, y = o.padding, rowH = 0, width = std::max(64, o.maxWidth);
  for (Cell& c : cells) {
    if (!c.s) continue;
    if (x + c.s->w + o.padding > width) {
      x = o.padding;
      y += rowH + o.padding;
      rowH = 0;
    }
    c.x = x;
    c.y = y;
    x += c.s->w + o.padding;
    rowH = std::max(rowH, c.s->h);
  }
  int height = y + rowH + o.padding;
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!pic) {
    for (Cell& c : cells) SDL_FreeSurface(c.s);
    return fail(SDL_GetError());
  }
  SDL_FillRect(pic, nullptr, o.transparent ? 0x00000000u : 0xFF000000u);
  std::string layout = "ofi 1\n# made by omega-fontgen from " + ttfPath + "\nheight " +
                       std::to_string(lineHeight) + "\n# char C X Y W H OX OY ADV\n";
  for (Cell& c : cells) {
    int w = c.s ? c.s->w : 0, h = c.s ? c.s->h : 0;
    if (c.s) {
      SDL_Rect dst{c.x, c.y, w, h};
      // Transparent atlases start clear and copy each glyph's pixels with their alpha; otherwise
      // glyphs are blended over opaque black.
      SDL_SetSurfaceBlendMode(c.s, o.transparent ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(c.s, nullptr, pic, &dst);
      SDL_FreeSurface(c.s);
    }
    char line[96];
    // Offsets are always written as 0.
    std::snprintf(line, sizeof line, "char %d %d %d %d %d 0 0 %d\n", c.code, c.x, c.y, w, h,
                  c.advance);
    layout += line;
  }
  // Frees a picture left in out by an earlier call before replacing it.
  if (out.picture) SDL_FreeSurface(out.picture);
  out.picture = pic;
  out.layout = layout;
  return true;
}

bool saveFontAtlas(const FontAtlas& atlas, const std::string& picturePath,
                   const std::string& layoutPath, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  if (!atlas.picture) return fail("no picture");
  // A case-insensitive ".png" ending chooses PNG, but the name must be longer than the ending, so
  // ".png" alone is saved as BMP.
  bool png = picturePath.size() > 4 &&
             SDL_strcasecmp(picturePath.c_str() + picturePath.size() - 4, ".png") == 0;
  int rc = 0;
  if (png) {
    rc = IMG_SavePNG(atlas.picture, picturePath.c_str());
  } else {
    // BMP without alpha, so that any reader sees light glyphs on black.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(atlas.picture, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return fail(SDL_GetError());
    rc = SDL_SaveBMP(rgb, picturePath.c_str());
    SDL_FreeSurface(rgb);
  }
  if (rc != 0) return fail(picturePath + ": " + SDL_GetError());
  std::string err;
  // The layout is written only after the picture is saved, so a failure here leaves the new
  // picture in place.
  if (!core::writeFileAtomic(layoutPath, atlas.layout.data(), atlas.layout.size(), &err))
    return fail(layoutPath + ": " + err);
  return true;
}

}  // namespace omega
