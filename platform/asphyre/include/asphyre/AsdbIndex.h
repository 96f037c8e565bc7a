// The index of an ASDb archive ("asdb.idx", a text record inside the zip): which records are
// images (with their pattern size and count) and which are fonts (with their glyph table).
// Also the glyph table format of a font. Pure parsing and writing, no files or SDL, so the
// reader, the data generator and the fuzz target share the same code.
//
// asdb.idx, one entry a line, '#' starts a comment:
//   asdb 1
//   image NAME RECORD PATTERN_WIDTH PATTERN_HEIGHT PATTERN_COUNT
//   font NUMBER RECORD
// Glyph table (the RECORD of a font):
//   font 1
//   atlas RECORD
//   metrics LINE_HEIGHT ASCENT
//   glyph CODEPOINT X Y W H HALO_X HALO_Y OFFSET_X OFFSET_Y ADVANCE
// A glyph's picture is the W x H box at (X, Y) of the atlas; its halo (the glyph grown by a
// pixel, drawn behind it for contrast) is the same-sized box at (HALO_X, HALO_Y).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace asphyre {

inline constexpr const char* kAsdbIndexRecord = "asdb.idx";

// Limits that keep a damaged index from driving huge allocations.
inline constexpr int kMaxPatternSide = 8192;    // pixels
inline constexpr int kMaxPatternCount = 4096;
inline constexpr int kMaxEntries = 1024;        // images + fonts in one index
inline constexpr int kMaxGlyphs = 4096;
inline constexpr int kMaxGlyphSide = 512;       // pixels
inline constexpr int kMaxAtlasCoord = 16384;

struct AsdbImageEntry {
  std::string name;    // looked up case-insensitively
  std::string record;  // PNG record in the archive
  int patternWidth = 0, patternHeight = 0, patternCount = 0;
};

struct AsdbFontEntry {
  int number = 0;      // 0..255
  std::string record;  // glyph table record
};

struct AsdbIndex {
  std::vector<AsdbImageEntry> images;
  std::vector<AsdbFontEntry> fonts;
};

struct GlyphEntry {
  uint32_t code = 0;  // Unicode code point
  int x = 0, y = 0, w = 0, h = 0;
  int haloX = 0, haloY = 0;
  int offsetX = 0, offsetY = 0;  // box position relative to the pen (top of the line)
  int advance = 0;               // pixels the pen moves on
};

struct FontTable {
  std::string atlas;  // PNG record holding glyphs and halos
  int lineHeight = 0, ascent = 0;
  std::vector<GlyphEntry> glyphs;
};

// Both parsers accept only well-formed input; on failure *error says "line N: what".
bool parseAsdbIndex(std::string_view text, AsdbIndex& out, std::string* error);
std::string writeAsdbIndex(const AsdbIndex& index);

bool parseFontTable(std::string_view text, FontTable& out, std::string* error);
std::string writeFontTable(const FontTable& table);

// Record and image names: 1..64 characters of [A-Za-z0-9_.-], not starting with '.'.
bool validAsdbName(std::string_view name);

}  // namespace asphyre
