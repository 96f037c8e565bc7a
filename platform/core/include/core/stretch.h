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
  // Per four destination columns that take at most four neighbouring source pixels (a picture
  // enlarged): which of them each takes, as steps of 0 or 1 in three bits; kLoose otherwise.
  std::vector<uint8_t> quads_;
  static constexpr uint8_t kLoose = 0xFF;
  int srcW_ = 0, dstW_ = 0;
};

}  // namespace core
