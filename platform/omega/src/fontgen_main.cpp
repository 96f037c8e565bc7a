// omega-fontgen FONT.ttf PIXEL_SIZE PICTURE LAYOUT [--alpha] [--bold]: writes an engine font.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "omega/fontgen.h"

// Exits with 2 on a usage error or unknown option, 1 when the atlas cannot be made or saved, and 0
// otherwise.
int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s FONT.ttf PIXEL_SIZE PICTURE(.bmp|.png) LAYOUT.ofi [--alpha] [--bold]\n",
                 argv[0]);
    return 2;
  }
  omega::FontAtlasOptions o;
  // A non-numeric size reads as 0, which makeFontAtlas raises to 4.
  o.pixelSize = std::atoi(argv[2]);
  // Options are read only after the four fixed arguments.
  for (int i = 5; i < argc; ++i) {
    if (std::strcmp(argv[i], "--alpha") == 0) o.transparent = true;
    else if (std::strcmp(argv[i], "--bold") == 0) o.bold = true;
    else {
      std::fprintf(stderr, "omega-fontgen: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  omega::FontAtlas atlas;
  std::string err;
  if (!omega::makeFontAtlas(argv[1], o, atlas, &err) ||
      !omega::saveFontAtlas(atlas, argv[3], argv[4], &err)) {
    std::fprintf(stderr, "omega-fontgen: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
