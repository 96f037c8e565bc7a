// shotcheck: counts the pixels of a screenshot close to a colour inside a rectangle, or
// compares two screenshots.
//   shotcheck FILE.png X Y W H RRGGBB MIN [MAX]   exit 0 when MIN to MAX pixels match
//   shotcheck same A.png B.png               exit 0 when the pictures are identical
//   shotcheck zoom IN.png X Y W H SCALE OUT.png   writes that part enlarged (for looking)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <algorithm>
#include <vector>

// Every picture is freed when the program ends, however it ends (the sanitizer build checks).
struct Surfaces {
  std::vector<SDL_Surface*> all;
  SDL_Surface* keep(SDL_Surface* s) {
    all.push_back(s);
    return s;
  }
  ~Surfaces() {
    for (SDL_Surface* s : all) SDL_FreeSurface(s);
  }
} surfaces;

SDL_Surface* Load(const char* file) {
  SDL_Surface* loaded = IMG_Load(file);
  if (!loaded) {
    std::fprintf(stderr, "cannot read %s: %s\n", file, IMG_GetError());
    std::exit(1);
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) {
    std::fprintf(stderr, "cannot convert %s: %s\n", file, SDL_GetError());
    std::exit(1);
  }
  return surfaces.keep(argb);
}

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "same") {
    SDL_Surface* a = Load(argv[2]);
    SDL_Surface* b = Load(argv[3]);
    if (a->w != b->w || a->h != b->h) return 1;
    int differ = 0;
    for (int y = 0; y < a->h; ++y)
      for (int x = 0; x < a->w; ++x) {
        const uint32_t pa = static_cast<const uint32_t*>(a->pixels)[y * (a->pitch / 4) + x];
        const uint32_t pb = static_cast<const uint32_t*>(b->pixels)[y * (b->pitch / 4) + x];
        if (pa != pb && differ++ == 0) std::printf("first difference at %d, %d: %08x %08x\n", x, y, pa, pb);
      }
    std::printf("%d pixels differ\n", differ);
    return differ == 0 ? 0 : 1;
  }
  if (argc == 9 && std::string(argv[1]) == "zoom") {
    SDL_Surface* a = Load(argv[2]);
    SDL_Rect from{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])};
    const int scale = std::atoi(argv[7]);
    SDL_Surface* out = surfaces.keep(SDL_CreateRGBSurfaceWithFormat(0, from.w * scale, from.h * scale, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return 1;
    for (int y = 0; y < out->h; ++y)
      for (int x = 0; x < out->w; ++x)
        static_cast<uint32_t*>(out->pixels)[y * (out->pitch / 4) + x] =
            static_cast<const uint32_t*>(a->pixels)[(from.y + y / scale) * (a->pitch / 4) + from.x + x / scale];
    return IMG_SavePNG(out, argv[8]) == 0 ? 0 : 1;
  }
  if (argc != 8 && argc != 9) {
    std::fprintf(stderr, "usage: shotcheck FILE.png X Y W H RRGGBB MIN [MAX]\n");
    return 2;
  }
  SDL_Surface* s = Load(argv[1]);
  const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
  const unsigned long want = std::strtoul(argv[6], nullptr, 16);
  const int min = std::atoi(argv[7]);
  const int max = argc == 9 ? std::atoi(argv[8]) : -1;
  int count = 0;
  for (int y = std::max(0, y0); y < std::min(s->h, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(s->w, x0 + w); ++x) {
      const uint32_t p = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
      const int dr = int((p >> 16) & 255) - int((want >> 16) & 255);
      const int dg = int((p >> 8) & 255) - int((want >> 8) & 255);
      const int db = int(p & 255) - int(want & 255);
      if (std::abs(dr) + std::abs(dg) + std::abs(db) <= 60) ++count;
    }
  std::printf("%d pixels of %06lx\n", count, want);
  return count >= min && (max < 0 || count <= max) ? 0 : 1;
}
