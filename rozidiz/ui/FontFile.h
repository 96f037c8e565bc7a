// The bitmap font file: an optional 18-byte header (first 16-bit number 110), the line height,
// the page pictures' file names and the glyph records, all little-endian 32-bit integers.
// Reading works on bytes and never reads past them; the data generator writes the same format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rozidiz {

struct FontGlyphRecord {
  int32_t code = 0;                               // UTF-16 unit; others are ignored by the map
  int32_t x = 0, y = 0, width = 0, height = 0;    // rectangle on its page, pixels
  int32_t xOffset = 0, yOffset = 0, advance = 0;  // pixels
  int32_t page = 0;                               // 0-based index into pages
  int32_t reserved = 0;                           // read and ignored
};

struct FontFileData {
  int32_t lineHeight = 0;          // pixels
  std::vector<std::string> pages;  // 8-bit file names, relative to the font file's folder
  std::vector<FontGlyphRecord> glyphs;
  bool truncated = false;      // the data ended inside a record; complete ones are kept
  size_t glyphsAnnounced = 0;  // glyph count the file gives (when it got that far)
  size_t badPageGlyphs = 0;    // glyphs whose page is outside the page list
};

constexpr uint16_t kFontHeaderMagic = 110;
constexpr size_t kFontHeaderBytes = 18;
constexpr size_t kFontGlyphBytes = 40;

FontFileData readFontFile(const uint8_t* bytes, size_t size);
// The file for data; with header, the 18-byte header (magic 110, then zeros) comes first.
std::vector<uint8_t> writeFontFile(const FontFileData& data, bool header);

// Windows-1251 page names to UTF-16 (the system's 8-bit code page for names), at most maxUnits.
std::wstring fontPageNameToWide(const std::string& name, size_t maxUnits = 259);

}  // namespace rozidiz
