// Picture files for Kimbrel's data generators: a Cairo drawing saved in the format its file name
// says (BMP through SDL, JPEG through SDL_image, GIF through giflib), either opaque or with the
// game's transparent colour, pure white, where the drawing is transparent.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kimgen {

// 24-bit pixels, row by row, 0xRRGGBB.
struct Rgb {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// Opaque: the drawing over black.
Rgb Flatten(cairo_surface_t* surface);
// Keyed: pixels below a coverage threshold become pure white (the key); the others are made
// opaque over `edge` (the drawing's outline colour, so smoothed edges stay smooth), and an opaque
// pixel that happens to be pure white is moved off the key.
Rgb Keyed(cairo_surface_t* surface, uint32_t edge = 0x14141C);

// Writes by the name's extension (.bmp, .jpg, .gif); exits the program with a message on failure.
void Save(const Rgb& picture, const std::string& path);

}  // namespace kimgen
