// Wide text helpers for the game's UTF-16 data: text is kept in std::wstring with one UTF-16
// code unit per element (surrogate pairs stay two elements), so lengths are UTF-16 counts.
// Offers UTF-16LE and UTF-8 conversion and printf-style formatting with the Windows wide rule
// (%s and %c take wide arguments, %S and %C narrow ones). Relies on the standard library only.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rozidiz {

// Little-endian UTF-16 bytes to code units; a trailing odd byte is dropped. With stopAtNul the
// text ends at the first zero unit, as a C string would.
std::wstring utf16leToWide(const uint8_t* bytes, size_t size, bool stopAtNul = true);
std::string wideToUtf16le(std::wstring_view text);  // raw bytes, no byte-order mark

// UTF-16 units (surrogate pairs joined) to UTF-8; a lone surrogate becomes U+FFFD.
std::string wideToUtf8(std::wstring_view text);
// UTF-8 to UTF-16 units; malformed bytes become U+FFFD.
std::wstring utf8ToWide(std::string_view text);

// Formats with the Windows wide-printf rule: %s / %ls / %ws a wide string, %S / %hs a narrow
// one, %c a wide character, %C / %hc a narrow one; numbers as in C. The result is cut to
// maxUnits units when maxUnits is not 0. %n writes nothing.
std::wstring formatWideV(const wchar_t* format, va_list args, size_t maxUnits = 0);
std::wstring formatWide(const wchar_t* format, ...);

}  // namespace rozidiz
