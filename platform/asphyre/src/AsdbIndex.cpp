// Parsing and writing of the ASDb index and of font glyph tables (formats in AsdbIndex.h).
#include "asphyre/AsdbIndex.h"

#include <charconv>
#include <cctype>
#include <set>

namespace asphyre {
namespace {

// Splits one line into at most 16 whitespace-separated tokens; false when there are more.
bool tokenize(std::string_view line, std::vector<std::string_view>& tokens) {
  // Clears the vector first, so on a false return it holds the first 16 tokens of the line. Only
  // space, tab and carriage return separate tokens, which lets lines ending in "\r\n" parse the
  // same as lines ending in "\n".
  tokens.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // The check comes before the push, so exactly 16 tokens pass and a 17th makes the whole line
    // fail.
    if (tokens.size() == 16) return false;
    tokens.push_back(line.substr(start, i - start));
  }
  return true;
}

// Parses into a long and then range-checks it, so [lo, hi] must fit in int. The whole token must
// be consumed, so "12x", "+5", "" and leading spaces are rejected.
bool toInt(std::string_view s, long lo, long hi, int& out) {
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// Always returns false, so callers can write "return fail(...)" to stop parsing with a message.
bool fail(std::string* error, int line, const std::string& what) {
  if (error) *error = "line " + std::to_string(line) + ": " + what;
  return false;
}

// Used only for the duplicate-name check, so "Ship" and "ship" count as the same image name.
std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Calls fn(lineNumber, tokens) for every non-empty, non-comment line.
template <class Fn>
bool forEachLine(std::string_view text, std::string* error, Fn fn) {
  if (text.find('\0') != std::string_view::npos) return fail(error, 1, "binary data");
  std::vector<std::string_view> tokens;
  int lineNo = 0;
  size_t pos = 0;
  // The "<=" lets a last line without a trailing newline be read; the break below ends the loop
  // after that line. For "a\n", the second pass sees an empty line at pos == size and then exits.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    ++lineNo;
    pos = end + 1;
    // A '#' starts a comment anywhere, even in the middle of a token.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!tokenize(line, tokens)) return fail(error, lineNo, "too many fields");
    if (tokens.empty()) continue;
    if (!fn(lineNo, tokens)) return false;
    if (end == text.size()) break;
  }
  return true;
}

}  // namespace

// Accepts 1 to 64 characters drawn from letters, digits, '_', '.' and '-', and the first may not
// be '.'. For example, "a..b" passes but ".x" does not.
bool validAsdbName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-') return false;
  return true;
}

bool parseAsdbIndex(std::string_view text, AsdbIndex& out, std::string* error) {
  // The output is reset first; after a failure it holds the entries read before the bad line.
  out = AsdbIndex{};
  bool header = false;
  std::set<std::string> imageNames;
  std::set<int> fontNumbers;
  bool ok = forEachLine(text, error, [&](int n, const std::vector<std::string_view>& t) {
    if (!header) {
      // The first non-blank, non-comment line must be exactly the two tokens "asdb 1".
      if (t.size() != 2 || t[0] != "asdb") return fail(error, n, "expected 'asdb 1'");
      if (t[1] != "1") return fail(error, n, "unsupported index version");
      header = true;
      return true;
    }
    // Images and fonts share one limit, checked before adding, so the total never goes past
    // kMaxEntries.
    if (out.images.size() + out.fonts.size() >= static_cast<size_t>(kMaxEntries))
      return fail(error, n, "too many entries");
    if (t[0] == "image") {
      AsdbImageEntry e;
      if (t.size() != 6) return fail(error, n, "image needs NAME RECORD WIDTH HEIGHT COUNT");
      if (!validAsdbName(t[1]) || !validAsdbName(t[2])) return fail(error, n, "bad name");
      if (!toInt(t[3], 1, kMaxPatternSide, e.patternWidth) ||
          !toInt(t[4], 1, kMaxPatternSide, e.patternHeight))
        return fail(error, n, "bad pattern size");
      if (!toInt(t[5], 1, kMaxPatternCount, e.patternCount))
        return fail(error, n, "bad pattern count");
      // The name is recorded only after all fields are valid.
      if (!imageNames.insert(lower(t[1])).second) return fail(error, n, "duplicate image name");
      e.name = t[1];
      e.record = t[2];
      out.images.push_back(std::move(e));
      return true;
    }
    if (t[0] == "font") {
      AsdbFontEntry e;
      if (t.size() != 3) return fail(error, n, "font needs NUMBER RECORD");
      // Font numbers must be from 0 to 255 and appear only once.
      if (!toInt(t[1], 0, 255, e.number)) return fail(error, n, "bad font number");
      if (!validAsdbName(t[2])) return fail(error, n, "bad name");
      if (!fontNumbers.insert(e.number).second) return fail(error, n, "duplicate font number");
      e.record = t[2];
      out.fonts.push_back(std::move(e));
      return true;
    }
    // The unknown keyword is cut to 32 characters in the message.
    return fail(error, n, "unknown entry '" + std::string(t[0].substr(0, 32)) + "'");
  });
  if (!ok) return false;
  // Text made only of blank or comment lines has no header, so it fails.
  if (!header) return fail(error, 1, "empty index");
  return true;
}

// Writes the header, then every image, then every font, in the field order that parseAsdbIndex
// reads. Nothing is checked here.
std::string writeAsdbIndex(const AsdbIndex& index) {
  std::string s = "asdb 1\n";
  for (const auto& e : index.images)
    s += "image " + e.name + " " + e.record + " " + std::to_string(e.patternWidth) + " " +
         std::to_string(e.patternHeight) + " " + std::to_string(e.patternCount) + "\n";
  for (const auto& e : index.fonts)
    s += "font " + std::to_string(e.number) + " " + e.record + "\n";
  return s;
}

bool parseFontTable(std::string_view text, FontTable& out, std::string* error) {
  out = FontTable{};
  bool header = false, metrics = false;
  std::set<uint32_t> codes;
  bool ok = forEachLine(text, error, [&](int n, const std::vector<std::string_view>& t) {
    if (!header) {
      // The header here is checked in one test, unlike the index, which reports a bad version
      // separately.
      if (t.size() != 2 || t[0] != "font" || t[1] != "1") return fail(error, n, "expected 'font 1'");
      header = true;
      return true;
    }
    // Atlas and metrics lines may come anywhere after the header and may repeat; the last one
    // wins.
    if (t[0] == "atlas") {
      if (t.size() != 2 || !validAsdbName(t[1])) return fail(error, n, "bad atlas name");
      out.atlas = t[1];
      return true;
    }
    if (t[0] == "metrics") {
      if (t.size() != 3 || !toInt(t[1], 1, kMaxGlyphSide, out.lineHeight) ||
          !toInt(t[2], 0, kMaxGlyphSide, out.ascent))
        return fail(error, n, "bad metrics");
      metrics = true;
      return true;
    }
    if (t[0] == "glyph") {
      if (t.size() != 11) return fail(error, n, "glyph needs 10 numbers");
      // Checked before adding, so at most kMaxGlyphs glyphs are kept.
      if (out.glyphs.size() >= static_cast<size_t>(kMaxGlyphs)) return fail(error, n, "too many glyphs");
      GlyphEntry g;
      int code = 0;
      // Any value from 0 to 0x10FFFF is accepted, including the surrogate range.
      if (!toInt(t[1], 0, 0x10FFFF, code)) return fail(error, n, "bad code point");
      g.code = static_cast<uint32_t>(code);
      // Positions and halo positions lie in [0, kMaxAtlasCoord]. Sizes and advance lie in [0,
      // kMaxGlyphSide]. Offsets may be negative down to -kMaxGlyphSide.
      if (!toInt(t[2], 0, kMaxAtlasCoord, g.x) || !toInt(t[3], 0, kMaxAtlasCoord, g.y) ||
          !toInt(t[4], 0, kMaxGlyphSide, g.w) || !toInt(t[5], 0, kMaxGlyphSide, g.h) ||
          !toInt(t[6], 0, kMaxAtlasCoord, g.haloX) || !toInt(t[7], 0, kMaxAtlasCoord, g.haloY) ||
          !toInt(t[8], -kMaxGlyphSide, kMaxGlyphSide, g.offsetX) ||
          !toInt(t[9], -kMaxGlyphSide, kMaxGlyphSide, g.offsetY) ||
          !toInt(t[10], 0, kMaxGlyphSide, g.advance))
        return fail(error, n, "glyph field out of range");
      if (!codes.insert(g.code).second) return fail(error, n, "duplicate glyph");
      out.glyphs.push_back(g);
      return true;
    }
    return fail(error, n, "unknown entry '" + std::string(t[0].substr(0, 32)) + "'");
  });
  if (!ok) return false;
  if (!header) return fail(error, 1, "empty glyph table");
  // validAsdbName never accepts an empty name, so an empty atlas means no atlas line appeared.
  if (out.atlas.empty()) return fail(error, 1, "no atlas");
  if (!metrics) return fail(error, 1, "no metrics");
  return true;
}

// The nine numbers after the code are written in the order parseFontTable reads tokens 2 to 10.
std::string writeFontTable(const FontTable& table) {
  std::string s = "font 1\natlas " + table.atlas + "\nmetrics " + std::to_string(table.lineHeight) +
                  " " + std::to_string(table.ascent) + "\n";
  for (const auto& g : table.glyphs) {
    s += "glyph " + std::to_string(g.code);
    for (int v : {g.x, g.y, g.w, g.h, g.haloX, g.haloY, g.offsetX, g.offsetY, g.advance})
      s += " " + std::to_string(v);
    s += "\n";
  }
  return s;
}

}  // namespace asphyre
