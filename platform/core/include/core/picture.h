// Pictures for the engines: BMP, PNG, JPG and GIF bytes decoded by SDL_image into ARGB8888
// surfaces. Relies on SDL2_image. The size a picture's header declares is checked before it is
// decoded, so a damaged header cannot make a loader ask for gigabytes.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

namespace core {

// Largest width or height accepted, in pixels (a 256 MiB surface at most).
inline constexpr int kMaxPictureSide = 8192;

// A new ARGB8888 surface (the caller frees it), or null with *error saying why: not one of the
// four formats, a declared size of 0 or beyond kMaxPictureSide, or data the decoder refused.
SDL_Surface* decodePicture(const void* data, size_t size, std::string* error = nullptr);

}  // namespace core
