// platform/core: the nearest-pixel stretch of a whole picture into a rectangle of another, with
// exactly the pixels SDL's own nearest stretch (SDL_SoftStretch) gives, for 32-bit pictures whose
// colour channels lie in the same places (e.g. ARGB8888 into XRGB8888). Relies on SDL2's surfaces.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace core {

class NearestStretch {
 public:
  // Copies all of src into dst at `at` (which must lie inside dst), scaled by the nearest pixel.
  // The fourth byte of a pixel is copied as it is. False, with nothing drawn, when the pictures'
  // formats do not allow it (then SDL's blit is the way).
  bool copy(const SDL_Surface& src, SDL_Surface& dst, const SDL_Rect& at);

  // True when copy() can take these formats.
  static bool sameLayout(const SDL_PixelFormat& a, const SDL_PixelFormat& b);

 private:
  std::vector<int> cols_;  // source column of each destination column
  // The leading destination columns taken four at a time from one load of the four source
  // pixels they lie in (an enlarged picture), with each four's byte shuffle.
  int quadCols_ = 0;
  std::vector<uint8_t> shuffles_;  // 16 bytes per four columns
  int srcW_ = 0, dstW_ = 0;
};

}  // namespace core
