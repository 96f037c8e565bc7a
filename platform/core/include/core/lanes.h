// Pixel loops shared by the fills and blends of the host and the engines, on SSE2's 128-bit lanes
// where the compiler has them (natively; in the browser's build emscripten turns them into
// WebAssembly SIMD).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace core::lanes {

// n pixels of one value: the C library's wide-character fill natively (the fastest 32-bit fill
// to hand); in the browser's build a plain loop, which the compiler makes SIMD stores (the
// library's fill there is a loop of single pixels).
inline void fill(uint32_t* p, size_t n, uint32_t value) {
#ifdef __EMSCRIPTEN__
  for (size_t i = 0; i < n; ++i) p[i] = value;
#else
  static_assert(sizeof(wchar_t) == sizeof(uint32_t));
  std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(value), n);
#endif
}

#ifdef __SSE2__
// x / 255 rounded down on 16-bit lanes, exact for 0 <= x <= 65025 (any product of two bytes).
inline __m128i div255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
#endif

}  // namespace core::lanes
