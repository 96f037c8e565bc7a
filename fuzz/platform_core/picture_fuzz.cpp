// Picture files are data a player can replace: any bytes go through the decoder all three
// engines load pictures with, and a picture it accepts is a sane surface.
#include <cstdint>
#include <cstdlib>

#include "core/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  SDL_Surface* s = core::decodePicture(data, size, &error);
  if (!s) {
    if (error.empty()) std::abort();  // every refusal says why
    return 0;
  }
  if (s->w <= 0 || s->h <= 0 || s->w > core::kMaxPictureSide || s->h > core::kMaxPictureSide ||
      static_cast<long long>(s->w) * s->h > core::kMaxPicturePixels ||
      s->format->format != SDL_PIXELFORMAT_ARGB8888)
    std::abort();
  SDL_FreeSurface(s);
  return 0;
}
