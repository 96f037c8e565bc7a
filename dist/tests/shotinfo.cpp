// shotinfo FILE.png: prints "WIDTH HEIGHT COLOURS" of a picture (COLOURS: distinct RGB values,
// counted up to 1000), so a test can tell a drawn frame from an empty one. Exit 1 if unreadable.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <unordered_set>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shotinfo FILE.png\n");
    return 2;
  }
  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (!loaded) {
    std::fprintf(stderr, "shotinfo: %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return 1;
  std::unordered_set<Uint32> colours;
  for (int y = 0; y < s->h && colours.size() < 1000; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) colours.insert(row[x] & 0xFFFFFF);
  }
  std::printf("%d %d %zu\n", s->w, s->h, colours.size());
  SDL_FreeSurface(s);
  return 0;
}
