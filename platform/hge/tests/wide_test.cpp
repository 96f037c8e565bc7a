// Wide text: conversions keep UTF-16 units; the formatter follows the Windows wide rule.
#include <gtest/gtest.h>

#include "hge/wide.h"

// %s takes a wide string, %S and %hs narrow ones; %X prints uppercase hex without a prefix (0x40
// gives "40"); a precision on %d pads with zeros (1 gives "01"); a null string prints "(null)"; a
// lone % at the end is copied as is.
TEST(Wide, FormatWindowsRule) {
  struct Case {
    std::wstring got, want;
  } cases[] = {
      {hge::format(L"%sgame.log", L"/home/u/"), L"/home/u/game.log"},
      {hge::format(L"[%S]", "narrow"), L"[narrow]"},
      {hge::format(L"%ws|%ls|%hs", L"w", L"l", "h"), L"w|l|h"},
      {hge::format(L"QOR Engine ver. %X.%X", 1, 0x40), L"QOR Engine ver. 1.40"},
      {hge::format(L"%0.2d:%0.2d:%0.2d", 1, 2, 5), L"01:02:05"},
      {hge::format(L"Rozidiz %d%%...", 50), L"Rozidiz 50%..."},
      {hge::format(L"%c%C", L'\u0416', 'z'), L"\u0416z"},
      {hge::format(L"%-4s|%4s", L"ab", L"cd"), L"ab  |  cd"},
      {hge::format(L"%.2s", L"abcdef"), L"ab"},
      {hge::format(L"%5.1f", 2.25), L"  2.2"},
      {hge::format(L"%lld %u", 1234567890123LL, 7u), L"1234567890123 7"},
      {hge::format(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
      {hge::format(L"50%"), L"50%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Wide, Utf8AndUtf16RoundTrip) {
  // "Ann " is 4 units, Zhe 1, the space 1 and the balloon 2, which makes 8.
  std::string utf8 = "Ann \xD0\x96 \xF0\x9F\x8E\x88";  // Cyrillic Zhe, a balloon beyond U+FFFF
  std::wstring w = hge::fromUtf8(utf8);
  ASSERT_EQ(w.size(), 8u);  // the balloon is a surrogate pair: two units
  EXPECT_EQ(static_cast<unsigned>(w[6]), 0xD83Cu);
  EXPECT_EQ(static_cast<unsigned>(w[7]), 0xDF88u);
  EXPECT_EQ(hge::toUtf8(w), utf8);
  std::string bytes = hge::toUtf16le(w);
  // Two bytes per UTF-16 unit: 8 units give 16 bytes.
  EXPECT_EQ(bytes.size(), 16u);
  EXPECT_EQ(hge::fromUtf16le(bytes.data(), bytes.size()), w);
  // A lone high surrogate and a cut-off two-byte sequence both become the replacement character
  // U+FFFD instead of failing.
  EXPECT_EQ(hge::toUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(hge::fromUtf8("\xC3"), std::wstring(1, static_cast<wchar_t>(0xFFFD)));
}
