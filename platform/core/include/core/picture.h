// Pictures for the engines: BMP, PNG, JPG and GIF bytes decoded by SDL_image into ARGB8888
// surfaces. Relies on SDL2_image. The size a picture's header declares is checked before it is
// decoded, so a damaged header cannot make a loader ask for gigabytes.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

namespace core {

// Largest width or height accepted, in pixels.
inline constexpr int kMaxPictureSide = 8192;
// Largest number of pixels accepted (a 64 MiB surface): a 69-byte PNG declaring 8192 x 8192
// made the decoder fill a 256 MiB surface for seconds before it found the data missing.
inline constexpr long long kMaxPicturePixels = 4096LL * 4096;

// A new ARGB8888 surface (the caller frees it), or null with *error saying why: not one of the
// four formats, a declared size of 0, a side beyond kMaxPictureSide or more than
// kMaxPicturePixels pixels, or data the decoder refused.
SDL_Surface* decodePicture(const void* data, size_t size, std::string* error = nullptr);

}  // namespace core
