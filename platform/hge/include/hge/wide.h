// Wide text helpers shared by the engine and its callers. A std::wstring holds UTF-16 code
// units, one per wchar_t (surrogate pairs stay two units), so lengths count UTF-16 units as the
// game's file formats do. Formatting follows the Windows wide-printf rule: %s and %c take wide
// arguments, %S and %C narrow ones; %n is refused.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace hge {

std::string toUtf8(std::wstring_view wide);        // pairs combined; lone surrogates -> U+FFFD
std::wstring fromUtf8(std::string_view utf8);      // beyond U+FFFF -> surrogate pair
// size bytes of UTF-16LE (no byte-order mark handling) to units.
std::wstring fromUtf16le(const void* data, size_t size);
std::string toUtf16le(std::wstring_view wide);     // bytes, no byte-order mark

std::wstring formatV(const wchar_t* format, va_list args);
std::wstring format(const wchar_t* format, ...);

}  // namespace hge
