// Text layout of the bitmap font: glyph look-up, line widths, pen positions with alignment,
// and the word wrap of boxed text. Pure arithmetic on glyph metrics (no engine), so BitmapFont
// draws with it and tests check it directly. Rounding is to nearest, halves to even.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rozidiz {

// Alignment: bits 0-1 horizontal, bits 2-3 vertical (boxed text only).
enum : int {
  TEXT_LEFT = 0,
  TEXT_RIGHT = 1,
  TEXT_CENTER = 2,
  TEXT_HORZMASK = 3,
  TEXT_TOP = 0,
  TEXT_BOTTOM = 4,
  TEXT_MIDDLE = 8,
  TEXT_VERTMASK = 12,
};

inline float roundEven(float v) {
  return std::nearbyint(v);
}

struct GlyphMetrics {
  bool drawable = false;  // has a sprite; one without neither draws nor advances
  float xOffset = 0, yOffset = 0, advance = 0;  // pixels at scale 1
};

class FontLayout {
 public:
  FontLayout();

  // Shared settings: every caller sets what it needs before drawing.
  float lineHeight = 0;  // pixels at scale 1
  float scale = 1.0f;
  float proportion = 1.0f;  // extra horizontal scale
  float rotation = 0.0f;    // radians
  float tracking = 0.0f;    // pixels added to every advance
  float spacing = 1.0f;     // line-height factor

  std::vector<GlyphMetrics> glyphs;

  // Glyph i claims code (a later claim of the same code wins); codes outside 0-65535 are ignored.
  void mapCode(int32_t code, uint32_t glyph);
  // The glyph of a character (unclaimed codes give glyph 0), or -1 when the font has no glyphs.
  int glyphFor(wchar_t c) const;

  // Width of the first line, or of the widest line, at the current scale and proportion.
  float GetStringWidth(std::wstring_view text, bool multiline = true) const;

  // Calls draw(glyph, x, y) with the rounded drawing position of every glyph that has a sprite.
  template <typename Draw>
  void layout(float x, float y, int align, std::wstring_view text, Draw&& draw) const;

  // Wraps text in place to a box (spaces or the character after an overlong word become line
  // feeds) and gives the point to render the wrapped text from with align's horizontal bits.
  struct Point {
    float x, y;
  };
  Point wrapInBox(std::wstring& text, float x, float y, float w, float h, int align) const;

 private:
  float lineStartX(float x, int align, std::wstring_view rest) const;
  std::vector<uint32_t> map_;  // 65536 entries, code unit -> glyph number
};

template <typename Draw>
void FontLayout::layout(float x, float y, int align, std::wstring_view text, Draw&& draw) const {
  if (glyphs.empty()) return;
  const float hs = proportion * scale;
  float pen = lineStartX(x, align, text);
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\n') {
      y += roundEven(scale * spacing * lineHeight);
      pen = lineStartX(x, align, text.substr(i + 1));
      continue;
    }
    const int g = glyphFor(c);
    const GlyphMetrics& m = glyphs[static_cast<size_t>(g)];
    if (!m.drawable) continue;
    const float px = pen + m.xOffset * hs;
    draw(g, roundEven(px), roundEven(y + scale * m.yOffset));
    pen = px + (m.advance - m.xOffset + tracking) * hs;
  }
}

}  // namespace rozidiz
