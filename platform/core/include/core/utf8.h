// UTF-8 reading and writing shared by every text conversion (Windows-1251, wide text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

constexpr uint32_t kReplacementChar = 0xFFFD;

// The code point starting at s[i]; i moves past it. A malformed or cut sequence gives
// kReplacementChar once and i moves past its lead byte and the continuation bytes after it.
inline uint32_t nextCodePoint(std::string_view s, size_t& i) {
  const unsigned char b = static_cast<unsigned char>(s[i++]);
  uint32_t cp;
  int extra;
  if (b < 0x80) return b;
  if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
  else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
  else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; }
  else extra = -1;
  bool ok = extra > 0;
  for (int k = 0; ok && k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) { ok = false; break; }
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  if (ok) return cp;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return kReplacementChar;
}

inline void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace core
