// The nearest-pixel stretch, as SDL's: source positions stepped in 16.16 fixed point from half a
// step, so each destination column and row takes the same source pixel SDL's stretch takes.
#include "core/stretch.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

// SDL's step for a source length s shown over d pixels, and the source index of place i.
inline uint32_t step(int s, int d) { return (static_cast<uint32_t>(s) << 16) / static_cast<uint32_t>(d); }
inline int sourceAt(uint32_t inc, int i) { return static_cast<int>((inc / 2 + static_cast<uint32_t>(i) * inc) >> 16); }

// One row: d[x] = s[cols[x]].
void stretchRow(uint32_t* d, const uint32_t* s, const int* cols, const uint8_t* quads, int w, int srcW) {
  int x = 0;
#if defined(__SSE2__)
  // Four columns at a time from one load of the four source pixels they lie in.
  (void)srcW;
  for (; x + 4 <= w; x += 4) {
    const uint8_t q = quads[x / 4];
    if (q == 0xFF) {
      for (int i = 0; i < 4; ++i) d[x + i] = s[cols[x + i]];
      continue;
    }
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + cols[x]));
    __m128i o;
    switch (q) {
      case 0: o = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 0, 0, 0)); break;
      case 1: o = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 0)); break;
      case 2: o = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 0, 0)); break;
      case 3: o = _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 1, 0)); break;
      case 4: o = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 0, 0)); break;
      case 5: o = _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 1, 1, 0)); break;
      case 6: o = _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 1, 0, 0)); break;
      default: o = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 2, 1, 0)); break;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), o);
  }
#else
  (void)quads;
  (void)srcW;
#endif
  for (; x < w; ++x) d[x] = s[cols[x]];
}

}  // namespace

bool NearestStretch::sameLayout(const SDL_PixelFormat& a, const SDL_PixelFormat& b) {
  return a.BytesPerPixel == 4 && b.BytesPerPixel == 4 && a.Rmask == b.Rmask && a.Gmask == b.Gmask &&
         a.Bmask == b.Bmask && a.Rmask && a.Gmask && a.Bmask;
}

bool NearestStretch::copy(const SDL_Surface& src, SDL_Surface& dst, const SDL_Rect& at) {
  if (!src.format || !dst.format || !sameLayout(*src.format, *dst.format)) return false;
  if (src.w <= 0 || src.h <= 0 || at.w <= 0 || at.h <= 0) return at.w <= 0 || at.h <= 0;
  if (at.x < 0 || at.y < 0 || at.x + at.w > dst.w || at.y + at.h > dst.h) return false;
  // SDL's fixed point holds sizes below 65536.
  if (src.w > 0xFFFF || src.h > 0xFFFF || at.w > 0xFFFF || at.h > 0xFFFF) return false;
  if (SDL_MUSTLOCK(&dst) && SDL_LockSurface(&dst) != 0) return false;

  const bool sameWidth = src.w == at.w;
  if (!sameWidth && (srcW_ != src.w || dstW_ != at.w)) {
    const uint32_t incx = step(src.w, at.w);
    cols_.resize(static_cast<size_t>(at.w));
    for (int x = 0; x < at.w; ++x) cols_[static_cast<size_t>(x)] = sourceAt(incx, x);
    quads_.assign(static_cast<size_t>(at.w / 4), kLoose);
    for (int g = 0; g < at.w / 4; ++g) {
      const int* c = &cols_[static_cast<size_t>(g) * 4];
      if (c[0] + 3 >= src.w) continue;  // the load would reach past the row's end
      uint8_t bits = 0;
      bool fits = true;
      for (int i = 1; i < 4; ++i) {
        const int stepBy = c[i] - c[i - 1];
        fits = fits && (stepBy == 0 || stepBy == 1);
        bits = static_cast<uint8_t>(bits | (stepBy == 1 ? 1 << (i - 1) : 0));
      }
      if (fits) quads_[static_cast<size_t>(g)] = bits;
    }
    srcW_ = src.w;
    dstW_ = at.w;
  }
  const uint32_t incy = step(src.h, at.h);
  const size_t rowBytes = static_cast<size_t>(at.w) * 4;
  const auto* srcBase = static_cast<const uint8_t*>(src.pixels);
  auto* out = static_cast<uint8_t*>(dst.pixels) + static_cast<ptrdiff_t>(at.y) * dst.pitch + at.x * 4;
  const uint8_t* lastOut = nullptr;
  int lastRow = -1;
  const int* cols = cols_.data();
  for (int y = 0; y < at.h; ++y, out += dst.pitch) {
    const int row = src.h == at.h ? y : sourceAt(incy, y);
    if (row == lastRow) {
      std::memcpy(out, lastOut, rowBytes);  // a row shown twice
    } else if (sameWidth) {
      std::memcpy(out, srcBase + static_cast<ptrdiff_t>(row) * src.pitch, rowBytes);
    } else {
      stretchRow(reinterpret_cast<uint32_t*>(out),
                 reinterpret_cast<const uint32_t*>(srcBase + static_cast<ptrdiff_t>(row) * src.pitch), cols,
                 quads_.data(), at.w, src.w);
    }
    lastRow = row;
    lastOut = out;
  }
  if (SDL_MUSTLOCK(&dst)) SDL_UnlockSurface(&dst);
  return true;
}

}  // namespace core
