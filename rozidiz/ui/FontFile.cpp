// Bitmap font file reading and writing (see FontFile.h).
#include "ui/FontFile.h"

#include <algorithm>

namespace rozidiz {

namespace {

// A bounded little-endian reader: a read past the end fails and leaves the value alone.
struct Reader {
  // Cursor and bytes remaining. Each successful i32 advances p by 4 and lowers left by 4.
  const uint8_t* p;
  size_t left;
  bool i32(int32_t& v) {
    if (left < 4) return false;
    // Little-endian: the bytes 01 00 00 00 give 1, and FF FF FF FF give -1.
    v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                             (static_cast<uint32_t>(p[2]) << 16) |
                             (static_cast<uint32_t>(p[3]) << 24));
    p += 4;
    left -= 4;
    return true;
  }
};

void put32(std::vector<uint8_t>& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(u >> (8 * k)));
}

}  // namespace

FontFileData readFontFile(const uint8_t* bytes, size_t size) {
  FontFileData d;
  if (!bytes) size = 0;
  Reader r{bytes, size};
  // Only the first two bytes, read little-endian, decide whether a header is present. Any file
  // starting with the magic value is treated as having one.
  if (size >= 2 && (bytes[0] | (bytes[1] << 8)) == kFontHeaderMagic) {
    // A file too short to hold its header is marked truncated, with nothing read and lineHeight
    // left at 0.
    if (size < kFontHeaderBytes) {
      d.truncated = true;
      return d;
    }
    r.p += kFontHeaderBytes;
    r.left -= kFontHeaderBytes;
  }
  int32_t pages = 0;
  if (!r.i32(d.lineHeight) || !r.i32(pages)) {
    d.truncated = true;
    return d;
  }
  // A negative page count skips this loop. Each page costs at least 4 bytes, so a huge count ends
  // in truncation once the data runs out.
  for (int32_t i = 0; i < pages; ++i) {
    int32_t len = 0;
    // The length is checked against the remaining bytes before any copy. A negative length is then
    // treated as an empty name that consumes nothing.
    if (!r.i32(len) || (len > 0 && static_cast<size_t>(len) > r.left)) {
      d.truncated = true;
      return d;
    }
    if (len < 0) len = 0;
    d.pages.emplace_back(reinterpret_cast<const char*>(r.p), static_cast<size_t>(len));
    r.p += len;
    r.left -= static_cast<size_t>(len);
  }
  int32_t count = 0;
  if (!r.i32(count)) {
    d.truncated = true;
    return d;
  }
  // A negative glyph count is read as zero glyphs.
  if (count < 0) count = 0;
  d.glyphsAnnounced = static_cast<size_t>(count);
  // Only whole 40-byte records are kept. For example, 3 announced with 100 bytes left gives
  // complete=2 and n=2, and marks the file truncated. Bytes after the announced records are
  // ignored.
  const size_t complete = r.left / kFontGlyphBytes;
  const size_t n = std::min(d.glyphsAnnounced, complete);
  if (n < d.glyphsAnnounced) d.truncated = true;
  d.glyphs.resize(n);
  // None of these reads can fail, because n whole records are known to remain.
  for (FontGlyphRecord& g : d.glyphs) {
    r.i32(g.code);
    r.i32(g.x);
    r.i32(g.y);
    r.i32(g.width);
    r.i32(g.height);
    r.i32(g.xOffset);
    r.i32(g.yOffset);
    r.i32(g.advance);
    r.i32(g.page);
    r.i32(g.reserved);
    // A glyph with a bad page is kept but counted, so build can report it.
    if (g.page < 0 || static_cast<size_t>(g.page) >= d.pages.size()) ++d.badPageGlyphs;
  }
  return d;
}

std::vector<uint8_t> writeFontFile(const FontFileData& data, bool header) {
  std::vector<uint8_t> out;
  if (header) {
    // The header is 18 zero bytes with the magic value in the first two, low byte first.
    out.resize(kFontHeaderBytes, 0);
    out[0] = static_cast<uint8_t>(kFontHeaderMagic & 0xFF);
    out[1] = static_cast<uint8_t>(kFontHeaderMagic >> 8);
  }
  put32(out, data.lineHeight);
  put32(out, static_cast<int32_t>(data.pages.size()));
  for (const std::string& p : data.pages) {
    put32(out, static_cast<int32_t>(p.size()));
    out.insert(out.end(), p.begin(), p.end());
  }
  // The counts are written as int32, matching what readFontFile expects.
  put32(out, static_cast<int32_t>(data.glyphs.size()));
  for (const FontGlyphRecord& g : data.glyphs) {
    for (int32_t v :
         {g.code, g.x, g.y, g.width, g.height, g.xOffset, g.yOffset, g.advance, g.page, g.reserved})
      put32(out, v);
  }
  return out;
}

std::wstring fontPageNameToWide(const std::string& name, size_t maxUnits) {
  // Windows-1251, bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F.
  static const uint16_t kHigh[64] = {
      0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
      0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
      0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
      0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
      0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
  std::wstring out;
  for (unsigned char c : name) {
    // Output stops at maxUnits units or at the first NUL byte, whichever comes first.
    if (out.size() >= maxUnits) break;
    if (c == 0) break;  // a C string ends here
    if (c < 0x80) {
      out.push_back(static_cast<wchar_t>(c));
    } else if (c < 0xC0) {
      out.push_back(static_cast<wchar_t>(kHigh[c - 0x80]));
    } else {
      out.push_back(static_cast<wchar_t>(0x0410 + (c - 0xC0)));
    }
  }
  return out;
}

}  // namespace rozidiz
