// SDL's blends on 128-bit lanes (see core/blit.h). Each kind is SDL's formula per channel, which
// its packed C loops and its MMX loops both compute:
//  - blend by alpha a (SDL_blit_A.c): d + floor((s - d) * a / 256), the new alpha of a pixel-alpha
//    blend a + (dA * (255 - a) >> 8); alpha 0 leaves the pixel, alpha 255 copies it;
//  - the generated blitters (SDL_blit_auto.c): every product divided by 255, rounded down.
// On 16-bit lanes (s - d) * a is taken modulo 2^16 and shifted logically, and the sum kept to its
// low byte: the same value, as SDL's MMX loops take it.
#include "core/blit.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/lanes.h"

namespace core {

namespace {

enum class Kind { PixelAlphaSwapped, SurfaceAlpha, Modulated };

struct Rows {
  const Uint8* s;
  int sPitch;
  Uint8* d;
  int dPitch;
  int w, h;
};

inline Uint32 load(const Uint8* p) {
  Uint32 v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store(Uint8* p, Uint32 v) { std::memcpy(p, &v, 4); }

inline unsigned div255(unsigned x) { return x / 255; }

// ---- One pixel, as SDL computes it.

inline Uint32 pixelAlphaSwapped(Uint32 s, Uint32 d) {
  const Uint32 alpha = s >> 24;
  if (!alpha) return d;
  Uint32 s1 = s & 0xff00ff;
  s1 = (s1 >> 16) | (s1 << 16);
  s &= 0xff00;
  if (alpha == 255) return 0xff000000u | s | s1;
  Uint32 dalpha = d >> 24;
  Uint32 d1 = d & 0xff00ff;
  d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
  d &= 0xff00;
  d = (d + ((s - d) * alpha >> 8)) & 0xff00;
  dalpha = alpha + (dalpha * (alpha ^ 0xFF) >> 8);
  return d1 | d | (dalpha << 24);
}

inline Uint32 surfaceAlpha(Uint32 s, Uint32 d, Uint32 alpha) {
  const Uint32 s1 = s & 0xff00ff;
  Uint32 d1 = d & 0xff00ff;
  d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
  s &= 0xff00;
  d &= 0xff00;
  d = (d + ((s - d) * alpha >> 8)) & 0xff00;
  return d1 | d | 0xff000000u;
}

// mod: the modulation in the destination's byte order (channels 0..2), alpha in channel 3;
// swap: the destination has red and blue the other way round from ARGB8888.
inline Uint32 modulated(Uint32 s, Uint32 d, const unsigned mod[4], bool swap) {
  unsigned c[3] = {s & 0xFF, (s >> 8) & 0xFF, (s >> 16) & 0xFF};  // in ARGB8888's byte order
  if (swap) std::swap(c[0], c[2]);
  const unsigned a = div255(((s >> 24) & 0xFF) * mod[3]);
  Uint32 out = 0;
  for (int i = 0; i < 3; ++i) {
    const unsigned sc = div255(div255(c[i] * mod[i]) * a);
    const unsigned dc = (d >> (8 * i)) & 0xFF;
    out |= (sc + div255((255 - a) * dc)) << (8 * i);
  }
  return out;
}

#ifdef __SSE2__
// ---- Four pixels.

using lanes::div255;
inline __m128i swapRB(__m128i v16) {  // 16-bit lanes B,G,R,A of two pixels -> R,G,B,A
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v16, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
}
inline __m128i spreadAlpha(__m128i v16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
// d + ((s - d) * a mod 2^16 >> 8), low byte: SDL's blend by a.
inline __m128i blendBy(__m128i s16, __m128i d16, __m128i a16) {
  const __m128i t = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(s16, d16), a16), 8);
  return _mm_and_si128(_mm_add_epi16(d16, t), _mm_set1_epi16(0xFF));
}

inline __m128i pixelAlphaSwapped4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  // Four pixels all transparent (a picture's surroundings) or all opaque (its inside) take no
  // blending.
  const __m128i a = _mm_srli_epi32(s, 24);
  const __m128i full = _mm_cmpeq_epi32(a, _mm_set1_epi32(255)), none = _mm_cmpeq_epi32(a, zero);
  if (_mm_movemask_epi8(none) == 0xFFFF) return d;
  const __m128i rb = _mm_and_si128(s, _mm_set1_epi32(0x00ff00ff));
  const __m128i opaque = _mm_or_si128(_mm_or_si128(_mm_srli_epi32(rb, 16), _mm_slli_epi32(rb, 16)),
                                      _mm_or_si128(_mm_and_si128(s, _mm_set1_epi32(0xff00)),
                                                   _mm_set1_epi32(int(0xff000000u))));
  if (_mm_movemask_epi8(full) == 0xFFFF) return opaque;
  const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  __m128i half[2];
  for (int i = 0; i < 2; ++i) {
    const __m128i s16 = swapRB(i ? _mm_unpackhi_epi8(s, zero) : _mm_unpacklo_epi8(s, zero));
    const __m128i d16 = i ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
    const __m128i a16 = spreadAlpha(s16);
    const __m128i colour = blendBy(s16, d16, a16);
    const __m128i alpha =
        _mm_add_epi16(a16, _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(_mm_set1_epi16(255), a16)), 8));
    half[i] = _mm_or_si128(_mm_and_si128(alphaLane, alpha), _mm_andnot_si128(alphaLane, colour));
  }
  const __m128i blended = _mm_packus_epi16(half[0], half[1]);
  const __m128i out = _mm_or_si128(_mm_and_si128(full, opaque), _mm_andnot_si128(full, blended));
  return _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
}

inline __m128i surfaceAlpha4(__m128i s, __m128i d, __m128i a16) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = blendBy(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), a16);
  const __m128i hi = blendBy(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), a16);
  return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(int(0xff000000u)));
}

inline __m128i modulated4(__m128i s, __m128i d, __m128i mod16, bool swap) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  __m128i half[2];
  for (int i = 0; i < 2; ++i) {
    __m128i s16 = i ? _mm_unpackhi_epi8(s, zero) : _mm_unpacklo_epi8(s, zero);
    if (swap) s16 = swapRB(s16);
    const __m128i d16 = i ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
    s16 = div255(_mm_mullo_epi16(s16, mod16));  // colour and alpha modulated
    const __m128i a16 = spreadAlpha(s16);
    const __m128i sc = div255(_mm_mullo_epi16(s16, a16));
    const __m128i dc = div255(_mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), a16), d16));
    half[i] = _mm_and_si128(colourLanes, _mm_add_epi16(sc, dc));
  }
  return _mm_packus_epi16(half[0], half[1]);
}
#endif

template <typename One, typename Four>
void run(const Rows& r, One one, Four four) {
  for (int y = 0; y < r.h; ++y) {
    const Uint8* s = r.s + size_t(y) * size_t(r.sPitch);
    Uint8* d = r.d + size_t(y) * size_t(r.dPitch);
    int x = 0;
#ifdef __SSE2__
    for (; x + 4 <= r.w; x += 4) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4));
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x * 4));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), four(sv, dv));
    }
#else
    (void)four;
#endif
    for (; x < r.w; ++x) store(d + x * 4, one(load(s + x * 4), load(d + x * 4)));
  }
}

}  // namespace

bool blit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
  if (!src || !dst || src->locked || dst->locked || SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst) ||
      !src->pixels || !dst->pixels || (src->flags & SDL_RLEACCEL) || SDL_HasColorKey(src))
    return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  Uint8 a = 255, r = 255, g = 255, b = 255;
  if (SDL_GetSurfaceBlendMode(src, &mode) != 0 || mode != SDL_BLENDMODE_BLEND ||
      SDL_GetSurfaceAlphaMod(src, &a) != 0 || SDL_GetSurfaceColorMod(src, &r, &g, &b) != 0)
    return false;
  const bool modColour = r != 255 || g != 255 || b != 255, modAlpha = a != 255;
  const Uint32 sf = src->format->format, df = dst->format->format;
  Kind kind;
  bool swap = false;
  if (sf == SDL_PIXELFORMAT_ARGB8888 && !modColour && !modAlpha &&
      (df == SDL_PIXELFORMAT_BGR888 || df == SDL_PIXELFORMAT_ABGR8888)) {
    kind = Kind::PixelAlphaSwapped;
  } else if (sf == SDL_PIXELFORMAT_ARGB8888 && (modColour || modAlpha) &&
             (df == SDL_PIXELFORMAT_BGR888 || df == SDL_PIXELFORMAT_RGB888)) {
    kind = Kind::Modulated;
    swap = df == SDL_PIXELFORMAT_BGR888;
  } else if (!modColour && modAlpha && sf == df &&
             (sf == SDL_PIXELFORMAT_BGR888 || sf == SDL_PIXELFORMAT_RGB888)) {
    kind = Kind::SurfaceAlpha;
  } else {
    return false;
  }

  // SDL_UpperBlit's clipping, each axis alike: the source part cut to the source, then the place
  // to the destination's clip rectangle.
  auto cut = [](int& from, int& length, int& to, int size, int clipFrom, int clipLength) {
    if (from < 0) {
      length += from;
      to -= from;
      from = 0;
    }
    if (size - from < length) length = size - from;
    const int before = clipFrom - to;
    if (before > 0) {
      length -= before;
      to += before;
      from += before;
    }
    const int after = to + length - clipFrom - clipLength;
    if (after > 0) length -= after;
  };
  SDL_Rect whole{0, 0, dst->w, dst->h};
  SDL_Rect& at = dstrect ? *dstrect : whole;
  int srcx = srcrect ? srcrect->x : 0, srcy = srcrect ? srcrect->y : 0;
  int w = srcrect ? srcrect->w : src->w, h = srcrect ? srcrect->h : src->h;
  const SDL_Rect& clip = dst->clip_rect;
  cut(srcx, w, at.x, src->w, clip.x, clip.w);
  cut(srcy, h, at.y, src->h, clip.y, clip.h);
  if (w <= 0 || h <= 0) {
    at.w = at.h = 0;
    return true;
  }
  at.w = w;
  at.h = h;

  const Rows rows{static_cast<const Uint8*>(src->pixels) + size_t(srcy) * size_t(src->pitch) + size_t(srcx) * 4,
                  src->pitch,
                  static_cast<Uint8*>(dst->pixels) + size_t(at.y) * size_t(dst->pitch) + size_t(at.x) * 4,
                  dst->pitch, w, h};
  switch (kind) {
    case Kind::PixelAlphaSwapped:
      run(rows, pixelAlphaSwapped,
#ifdef __SSE2__
          pixelAlphaSwapped4
#else
          nullptr
#endif
      );
      break;
    case Kind::SurfaceAlpha: {
#ifdef __SSE2__
      const __m128i a16 = _mm_set1_epi16(short(a));
      run(rows, [a](Uint32 s, Uint32 d) { return surfaceAlpha(s, d, a); },
          [a16](__m128i s, __m128i d) { return surfaceAlpha4(s, d, a16); });
#else
      run(rows, [a](Uint32 s, Uint32 d) { return surfaceAlpha(s, d, a); }, nullptr);
#endif
      break;
    }
    case Kind::Modulated: {
      // In the destination's byte order: BGR888 is R, G, B from the lowest byte, RGB888 B, G, R.
      const unsigned mod[4] = {swap ? r : b, g, swap ? b : r, a};
#ifdef __SSE2__
      const __m128i mod16 = _mm_set_epi16(short(mod[3]), short(mod[2]), short(mod[1]), short(mod[0]),
                                          short(mod[3]), short(mod[2]), short(mod[1]), short(mod[0]));
      run(rows, [&mod, swap](Uint32 s, Uint32 d) { return modulated(s, d, mod, swap); },
          [mod16, swap](__m128i s, __m128i d) { return modulated4(s, d, mod16, swap); });
#else
      run(rows, [&mod, swap](Uint32 s, Uint32 d) { return modulated(s, d, mod, swap); }, nullptr);
#endif
      break;
    }
  }
  return true;
}

}  // namespace core
