// The nearest-pixel stretch, as SDL's: source positions stepped in 16.16 fixed point from half a
// step, so each destination column and row takes the same source pixel SDL's stretch takes.
#include "core/stretch.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define STRETCH_SHUFFLES 1
#endif

namespace core {

namespace {

// SDL's step for a source length s shown over d pixels, and the source index of place i.
inline uint32_t step(int s, int d) { return (static_cast<uint32_t>(s) << 16) / static_cast<uint32_t>(d); }
inline int sourceAt(uint32_t inc, int i) { return static_cast<int>((inc / 2 + static_cast<uint32_t>(i) * inc) >> 16); }

#if STRETCH_SHUFFLES
// Four columns a step: their four source pixels loaded at once and shuffled into place.
__attribute__((target("ssse3"))) void shuffleQuads(uint32_t* d, const uint32_t* s, const int* cols,
                                                   const uint8_t* masks, int n) {
  for (int x = 0; x < n; x += 4, masks += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + cols[x]));
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_shuffle_epi8(v, m));
  }
}

bool haveShuffles() {
  static const bool have = __builtin_cpu_supports("ssse3");
  return have;
}
#endif

// One row: d[x] = s[cols[x]].
void stretchRow(uint32_t* d, const uint32_t* s, const int* cols, const uint8_t* masks, int quadCols, int w) {
  int x = 0;
#if STRETCH_SHUFFLES
  if (quadCols > 0) {
    shuffleQuads(d, s, cols, masks, quadCols);
    x = quadCols;
  }
#else
  (void)masks;
  (void)quadCols;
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
    // Fours whose source pixels lie within four of the row's from the first one.
    quadCols_ = 0;
    shuffles_.clear();
#if STRETCH_SHUFFLES
    for (int x = 0; haveShuffles() && x + 4 <= at.w; x += 4) {
      const int* c = &cols_[static_cast<size_t>(x)];
      if (c[0] + 3 >= src.w || c[3] - c[0] > 3 || c[3] < c[0]) break;
      for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) shuffles_.push_back(static_cast<uint8_t>((c[i] - c[0]) * 4 + b));
      quadCols_ = x + 4;
    }
#endif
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
                 shuffles_.data(), quadCols_, at.w);
    }
    lastRow = row;
    lastOut = out;
  }
  if (SDL_MUSTLOCK(&dst)) SDL_UnlockSurface(&dst);
  return true;
}

}  // namespace core
