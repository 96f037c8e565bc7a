// Windows-1251 table for 0x80..0xBF (0xC0..0xFF are U+0410..U+044F in order).
#include "Cp1251.h"

#include <cstdint>

namespace {

// 0x98 is unassigned; it maps to U+0098 so that such a byte survives a round trip.
constexpr char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Three ranges: ASCII as it is, 0xC0..0xFF as one Cyrillic block (e.g. 0xC0 to U+0410), and the
// rest from kHigh.
char32_t ByteToCode(uint8_t b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kHigh[b - 0x80];
}

// Codes from ByteToCode stay below U+10000, so at most three bytes are needed; e.g. U+0410 gives
// 0xD0 0x90.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The inverse of ByteToCode by a linear search of kHigh; '?' for anything else, including codes
// above U+FFFF.
char CodeToByte(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  if (c >= 0x0410 && c <= 0x044F) return static_cast<char>(0xC0 + (c - 0x0410));
  for (int i = 0; i < 64; ++i)
    if (kHigh[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) AppendUtf8(out, ByteToCode(static_cast<uint8_t>(b)));
  return out;
}

std::string Utf8ToCp1251(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    // Continuation bytes after the lead: 110xxxxx needs 1, 1110xxxx 2, 11110xxx 3. A lone
    // continuation byte, or 0xF8 and above, gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // i + extra must still be inside the string, else the sequence is cut off by its end.
    if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
      out += '?';  // stray or cut-off byte
      ++i;
      continue;
    }
    // The lead keeps 0x3F >> extra bits: 0x1F, 0x0F or 0x07. E.g. D0 90 gives 0x10, then (0x10 <<
    // 6) | 0x10 = U+0410, written as 0xC0.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const uint8_t t = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
      if ((t & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (t & 0x3F);
    }
    // A bad sequence gives one '?' and moves on by one byte, so the bytes after its lead are read
    // again as leads of their own.
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    out += CodeToByte(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}
