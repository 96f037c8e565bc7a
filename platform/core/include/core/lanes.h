// Pixel loops on SSE2's 128-bit lanes (natively; in the browser's build emscripten turns them
// into WebAssembly SIMD): what more than one blend needs.
#pragma once

#ifdef __SSE2__
#include <emmintrin.h>

namespace core::lanes {

// x / 255 rounded down on 16-bit lanes, exact for 0 <= x <= 65025 (any product of two bytes).
inline __m128i div255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

}  // namespace core::lanes
#endif
