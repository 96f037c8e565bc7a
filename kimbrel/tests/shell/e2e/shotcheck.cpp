// shotcheck: counts the pixels of a screenshot close to a colour inside a rectangle.
//   shotcheck FILE.png X Y W H RRGGBB MIN [MAX]   exit 0 when MIN <= count (<= MAX)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  // Exit 2 for a wrong argument count, and 1 for an image that cannot be read or converted or for
  // a count outside the bounds.
  if (argc != 8 && argc != 9) {
    std::fprintf(stderr, "usage: shotcheck FILE.png X Y W H RRGGBB MIN [MAX]\n");
    return 2;
  }
  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (!loaded) {
    std::fprintf(stderr, "cannot read %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  // ARGB8888 makes each pixel one 32-bit word with red in bits 16 to 23, whatever the PNG held, so
  // the loop can index rows by pitch / 4 and shift the channels out.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return 1;
  const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]), w = std::atoi(argv[4]),
            h = std::atoi(argv[5]);
  const long colour = std::strtol(argv[6], nullptr, 16);
  // A missing MAX becomes -1, which the exit test reads as no upper bound.
  const long min = std::atol(argv[7]), max = argc == 9 ? std::atol(argv[8]) : -1;
  const int r = int(colour >> 16) & 255, g = int(colour >> 8) & 255, b = int(colour) & 255;
  long count = 0;
  for (int y = y0; y < y0 + h && y < s->h; ++y)
    for (int x = x0; x < x0 + w && x < s->w; ++x) {
      const uint32_t p = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
      const int dr = int(p >> 16 & 255) - r, dg = int(p >> 8 & 255) - g, db = int(p & 255) - b;
      // Each channel must be within 40: against 808080, a pixel of 100, 128, 168 counts, but one
      // with red 87 does not.
      if (std::abs(dr) <= 40 && std::abs(dg) <= 40 && std::abs(db) <= 40) ++count;
    }
  SDL_FreeSurface(s);
  std::printf("%ld pixels near %06lX\n", count, colour);
  return count >= min && (max < 0 || count <= max) ? 0 : 1;
}
