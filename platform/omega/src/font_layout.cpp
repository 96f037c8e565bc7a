// Reader of the glyph layout file (".ofi") described in omega/font.h. Works on bytes in memory;
// every number is range-checked before use, so no input can make it read or allocate out of
// bounds.
#include <charconv>
#include <string_view>
#include <vector>

#include "omega/font.h"

namespace omega {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Splits a line at runs of spaces and tabs and drops empty fields, so "  char\t65  1 " gives
// "char", "65" and "1", and a line of only blanks gives nothing.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Accepts a whole string of decimal digits with an optional sign, within lo..hi, and writes out
// only on success. For example, "+12" skips the '+' and gives 12, while "+", "12a", an empty
// string or one over 11 characters fail.
bool number(std::string_view s, int lo, int hi, int& out) {
  if (s.empty() || s.size() > 11) return false;
  const char* b = s.data();
  if (*b == '+') ++b;  // from_chars takes no '+'
  long v = 0;
  auto [p, ec] = std::from_chars(b, s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || b == s.data() + s.size()) return false;
  if (v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// Falls back to the '?' glyph for a character the layout lacks, and gives null when '?' is missing
// too.
const Glyph* FontLayout::glyphFor(unsigned char c) const {
  if (glyphs[c].present) return &glyphs[c];
  if (glyphs['?'].present) return &glyphs['?'];
  return nullptr;
}

// Builds into a local layout and copies it to out only at the end, so a failure leaves out as it
// was. A null data pointer reads as empty text and fails as an empty file.
bool parseFontLayout(const uint8_t* data, size_t size, FontLayout& out, std::string* error) {
  FontLayout f;
  std::string_view text(reinterpret_cast<const char*>(data), data ? size : 0);
  bool sawHeader = false, sawHeight = false;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    // This runs after '#' comments are cut, so control characters inside a comment are allowed; a
    // tab passes as a blank.
    for (char c : line)
      if (static_cast<unsigned char>(c) < 32 && !isBlank(c)) return fail("control character");
    auto f0 = fields(line);
    // Blank and comment-only lines are skipped, before the header too.
    if (f0.empty()) continue;
    if (!sawHeader) {
      int version = 0;
      // number() lets "ofi 01" or "ofi +1" pass as version 1.
      if (f0[0] != "ofi" || f0.size() != 2) return fail("expected \"ofi 1\"");
      if (!number(f0[1], 0, 1000000, version) || version != 1)
        return fail("unknown version (this engine reads version 1)");
      sawHeader = true;
      continue;
    }
    if (f0[0] == "height") {
      if (sawHeight) return fail("second \"height\"");
      if (f0.size() != 2 || !number(f0[1], 1, 4096, f.height))
        return fail("\"height\" takes one number, 1 to 4096");
      sawHeight = true;
    } else if (f0[0] == "char") {
      if (f0.size() != 9) return fail("\"char\" takes eight numbers: C X Y W H OX OY ADV");
      int c = 0;
      Glyph g;
      g.present = true;
      if (!number(f0[1], 0, 255, c)) return fail("character code must be 0 to 255");
      if (!number(f0[2], 0, 65535, g.x) || !number(f0[3], 0, 65535, g.y))
        return fail("cell position must be 0 to 65535");
      if (!number(f0[4], 0, 4096, g.w) || !number(f0[5], 0, 4096, g.h))
        return fail("cell size must be 0 to 4096");
      if (!number(f0[6], -4096, 4096, g.ox) || !number(f0[7], -4096, 4096, g.oy) ||
          !number(f0[8], -4096, 4096, g.advance))
        return fail("offsets and advance must be -4096 to 4096");
      // A later "char" line for the same code replaces the earlier one.
      f.glyphs[static_cast<size_t>(c)] = g;
    } else {
      return fail("unknown statement \"" + std::string(f0[0].substr(0, 32)) + "\"");
    }
  }
  if (!sawHeader) {
    lineNo = 1;
    return fail("empty file (expected \"ofi 1\")");
  }
  if (!sawHeight) return fail("no \"height\"");
  out = f;
  return true;
}

// Fails on the first present glyph whose cell passes the picture's right or bottom edge: x 60 with
// w 10 against a width of 64 fails, while a zero-sized cell on the edge passes. The parser's
// bounds keep these sums far from int overflow.
bool checkFontLayout(const FontLayout& layout, int pictureWidth, int pictureHeight,
                     std::string* error) {
  for (int c = 0; c < 256; ++c) {
    const Glyph& g = layout.glyphs[static_cast<size_t>(c)];
    if (!g.present) continue;
    if (g.x + g.w > pictureWidth || g.y + g.h > pictureHeight) {
      if (error)
        *error = "the cell of character " + std::to_string(c) + " reaches outside the " +
                 std::to_string(pictureWidth) + " x " + std::to_string(pictureHeight) + " picture";
      return false;
    }
  }
  return true;
}

// Sums (advance + step) * scale over the characters, and a character with no glyph and no '?'
// fallback adds nothing. Advance 8, step 1 and scale 2 give 18 a character, so two characters give
// 36.
float textWidth(const FontLayout& layout, const char* text, float scale, float step) {
  if (!text) return 0;
  float w = 0;
  for (const char* p = text; *p; ++p)
    if (const Glyph* g = layout.glyphFor(static_cast<unsigned char>(*p)))
      w += (static_cast<float>(g->advance) + step) * scale;
  return w;
}

}  // namespace omega
