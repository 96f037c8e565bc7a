// Small shared definitions of the component layer: colours, draw effects, the render target
// the canvas and the image lists draw into.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace asphyre {

// Colours are 0xAARRGGBB.
using TColor = uint32_t;

// Draw effects. fxOpaque ignores the colour's alpha; fxBlend blends by it (source alpha,
// inverse source alpha). Any other value blends like fxBlend.
inline constexpr uint32_t fxOpaque = 1;
inline constexpr uint32_t fxBlend = 0x504;

// Where drawing goes: a renderer and its generation, a number unique to that renderer's life.
// Textures made for an older generation are remade on first use, and freed only while their
// renderer still lives (a renderer frees its own textures when destroyed).
// software: SDL's software renderer draws (pictures scaled once and kept pay off there).
// plainFormat: the pixel format of a canvas without alpha (the software renderer in a real
// window, which takes the window's format), else 0; tinted pictures are then kept ready-tinted
// and blended by the fast plain blend instead of SDL's generic modulating one.
struct RenderTarget {
  SDL_Renderer* renderer = nullptr;
  uint64_t generation = 0;
  bool software = false;
  Uint32 plainFormat = 0;
};

uint64_t registerRenderer();                // a new generation, marked alive
void retireRenderer(uint64_t generation);   // call just before destroying that renderer
bool rendererAlive(uint64_t generation);

inline SDL_Color toSdlColor(TColor c, bool ignoreAlpha) {
  return SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c),
                   ignoreAlpha ? Uint8(255) : static_cast<Uint8>(c >> 24)};
}

}  // namespace asphyre
