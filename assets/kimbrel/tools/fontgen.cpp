// fontgen: the game font, DejaVu Sans Bold rendered through the engine's atlas maker (Latin and
// Cyrillic, every printable Windows-1251 character), written as a GIF picture of light glyphs
// on black plus its layout file.
//
//   fontgen FONT.ttf PIXEL_SIZE OUT.gif OUT.ofi
#include <omega/fontgen.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "imagefile.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: fontgen FONT.ttf PIXEL_SIZE OUT.gif OUT.ofi\n");
    return 1;
  }
  omega::FontAtlasOptions options;
  options.pixelSize = std::atoi(argv[2]);
  options.maxWidth = 1024;
  options.padding = 2;
  omega::FontAtlas atlas;
  std::string error;
  if (!omega::makeFontAtlas(argv[1], options, atlas, &error)) {
    std::fprintf(stderr, "fontgen: %s\n", error.c_str());
    return 1;
  }
  SDL_Surface* s = atlas.picture;
  kimgen::Rgb picture;
  picture.width = s->w;
  picture.height = s->h;
  picture.pixels.resize(size_t(s->w) * s->h);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
      picture.pixels[size_t(y) * s->w + x] = p & 0xFFFFFF;
    }
  SDL_UnlockSurface(s);
  kimgen::Save(picture, argv[3]);
  std::ofstream layout(argv[4], std::ios::binary);
  layout << atlas.layout;
  if (!layout) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
