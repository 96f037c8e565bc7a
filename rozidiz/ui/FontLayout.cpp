// Bitmap font layout: widths, alignment and the box word wrap (see FontLayout.h).
#include "ui/FontLayout.h"

#include <algorithm>

namespace rozidiz {

// Every entry starts at 0, so any code never claimed resolves to glyph 0.
FontLayout::FontLayout() : map_(65536, 0) {}

void FontLayout::mapCode(int32_t code, uint32_t glyph) {
  if (code >= 0 && code <= 0xFFFF) map_[static_cast<size_t>(code)] = glyph;
}

int FontLayout::glyphFor(wchar_t c) const {
  if (glyphs.empty()) return -1;
  const auto u = static_cast<uint32_t>(c);
  // A code above 0xFFFF, or a map entry past the end of glyphs, falls back to glyph 0.
  const uint32_t g = u <= 0xFFFF ? map_[u] : 0;
  return g < glyphs.size() ? static_cast<int>(g) : 0;
}

// For example, two glyphs of advance 10 with tracking 1, scale 2 and proportion 1 measure
// (11+11)*2 = 44.
float FontLayout::GetStringWidth(std::wstring_view text, bool multiline) const {
  float widest = 0, line = 0;
  size_t i = 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    if (c == L'\n') {
      // Single-line width stops at the first line feed. A run of '\n' and '\r' after it counts as
      // one break, so blank lines add no width.
      if (!multiline) break;
      widest = std::max(widest, line);
      line = 0;
      while (i < text.size() && (text[i] == L'\n' || text[i] == L'\r')) ++i;
      continue;
    }
    const int g = glyphFor(c);
    if (g >= 0 && glyphs[static_cast<size_t>(g)].drawable)
      line += glyphs[static_cast<size_t>(g)].advance + tracking;
    ++i;
  }
  widest = multiline ? std::max(widest, line) : line;
  return widest * proportion * scale;
}

// Only the text up to the next line feed is measured, so each line is aligned on its own. The
// centred half-width is rounded to even.
float FontLayout::lineStartX(float x, int align, std::wstring_view rest) const {
  switch (align & TEXT_HORZMASK) {
    case TEXT_RIGHT:
      return x - GetStringWidth(rest, false);
    case TEXT_CENTER:
      return x - roundEven(GetStringWidth(rest, false) / 2);
    default:
      return x;
  }
}

// Scans word by word and measures the current line with each new word added. If the line grows
// wider than w, it breaks at the space before that word, or, when the word is first on its line,
// after the word.
FontLayout::Point FontLayout::wrapInBox(std::wstring& text, float x, float y, float w, float h,
                                        int align) const {
  const size_t n = text.size();
  int lines = 0;
  size_t lineStart = 0;
  size_t spaceBefore = 0;  // the space before the current word, when it is not first on its line
  bool firstOnLine = true;
  size_t i = 0;
  for (;;) {
    while (i < n && text[i] != L' ' && text[i] != L'\n') ++i;
    const size_t wordEnd = i;
    const std::wstring_view line = std::wstring_view(text).substr(lineStart, wordEnd - lineStart);
    // The view runs from lineStart to the word's end and contains no line feed, so this is the
    // width of a single line.
    if (GetStringWidth(line, true) > w) {
      if (firstOnLine) {
        // The space or line feed after the word becomes the break, which the check below counts as
        // a line. A word that ends the text changes nothing.
        if (wordEnd < n) text[wordEnd] = L'\n';  // the word stays whole on its own line
      } else {
        // This space becomes the line feed, and the new line starts with the current word.
        text[spaceBefore] = L'\n';  // the word starts the next line
        ++lines;
        lineStart = spaceBefore + 1;
      }
    }
    if (i >= n) break;
    if (text[i] == L'\n') {
      ++lines;
      lineStart = i + 1;
      firstOnLine = true;
    } else {
      spaceBefore = i;
      firstOnLine = false;
    }
    ++i;
  }

  // For example, 2 line feeds with spacing 1, scale 1 and lineHeight 20 give 3*20 = 60. With
  // TEXT_MIDDLE and h=100, y moves down by 20.
  const float textHeight = static_cast<float>(lines + 1) * spacing * scale * lineHeight;
  Point p{x, y};
  switch (align & TEXT_HORZMASK) {
    case TEXT_RIGHT:
      // The anchor is the box's right edge; Render then right-aligns each line against it.
      p.x = x + w;
      break;
    case TEXT_CENTER:
      p.x = x + roundEven(w / 2);
      break;
    default:
      break;
  }
  switch (align & TEXT_VERTMASK) {
    case TEXT_BOTTOM:
      p.y = y + (h - textHeight);
      break;
    case TEXT_MIDDLE:
      p.y = y + roundEven((h - textHeight) / 2);
      break;
    default:
      break;
  }
  return p;
}

}  // namespace rozidiz
