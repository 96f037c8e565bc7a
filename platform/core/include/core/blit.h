// SDL's 1:1 blends of the kinds that fill most of a software frame, with SDL's own arithmetic and
// so its pixels, four pixels at a time on 128-bit lanes where the compiler has SSE2 (natively, and
// in the browser's build through WebAssembly's SIMD); SDL's C blitters, which are what the
// browser's build of SDL has, take one pixel at a time. The kinds, as SDL chooses them for a
// blended surface without a colour key:
//  - ARGB8888 with its per-pixel alpha onto BGR888 or ABGR8888 (SDL's RGB-to-BGR blend);
//  - BGR888 or RGB888 faded by the surface's alpha onto the same format;
//  - ARGB8888 with colour or alpha modulation onto BGR888 or RGB888 (SDL's generated blitters).
#pragma once

#include <SDL.h>

namespace core {

// SDL_UpperBlit's arguments and clipping (dstrect, when given, is left as SDL leaves it). True
// when blitted here; false for every other kind, which SDL then blits.
bool blit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect);

}  // namespace core
