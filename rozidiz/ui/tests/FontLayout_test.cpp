// Bitmap font file reading and text layout: alignment, tracking, spacing, box wrap.
#include "ui/FontLayout.h"

#include <gtest/gtest.h>

#include "UiFixtures.h"
#include "hge/wide.h"
#include "ui/FontFile.h"

using namespace rozidiz;

namespace {

// One glyph callback from layout: the glyph index and pen position. The defaulted == lets
// EXPECT_EQ compare whole entries.
struct Drawn {
  int glyph;
  float x, y;
  bool operator==(const Drawn&) const = default;
};

// Glyph 0 is the fallback box; 'a' advance 10, 'b' advance 12, 'W' 60 wide, ' ' advance 5.
FontLayout testFont() {
  // Table row i becomes glyph number i, and mapCode links the row's character code to it. Row 0
  // has code 0 and serves as the fallback.
  FontLayout f;
  f.lineHeight = 20;
  const struct {
    int32_t code;
    float xOff, yOff, adv;
  } g[] = {{0, 0, 0, 8},    {'a', 0, 2, 10}, {'b', 0, 0, 12},
           {'W', 0, 0, 60}, {' ', 0, 0, 5},  {'o', 1, 0, 9}};
  for (uint32_t i = 0; i < std::size(g); ++i) {
    f.glyphs.push_back(GlyphMetrics{true, g[i].xOff, g[i].yOff, g[i].adv});
    f.mapCode(g[i].code, i);
  }
  return f;
}

// Collects glyphs in the order layout reports them.
std::vector<Drawn> draw(const FontLayout& f, float x, float y, int align, std::wstring_view t) {
  std::vector<Drawn> out;
  f.layout(x, y, align, t, [&](int g, float px, float py) { out.push_back({g, px, py}); });
  return out;
}

}  // namespace

// "ab" is 10 + 12 = 22 wide, so the centred pen starts at 100 - 11 = 89 and 'b' follows at 89 + 10
// = 99. Right-aligned, it starts at 100 - 22 = 78.
TEST(FontLayout, CentredTextStartsHalfItsWidthLeft) {
  const FontLayout f = testFont();
  EXPECT_FLOAT_EQ(f.GetStringWidth(L"ab"), 22);
  const auto d = draw(f, 100, 50, TEXT_CENTER, L"ab");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], (Drawn{1, 89, 52}));  // x - 11; y + y offset
  EXPECT_EQ(d[1], (Drawn{2, 99, 50}));
  EXPECT_EQ(draw(f, 100, 50, TEXT_RIGHT, L"ab")[0].x, 78);
}

TEST(FontLayout, HalvesRoundToEven) {
  FontLayout f = testFont();
  // width 10 + 12 + 9 = 31: the centred start is x - round(15.5) = x - 16
  EXPECT_EQ(draw(f, 100, 0, TEXT_CENTER, L"abo")[0].x, 84);
  // width 9 + 12 = 21 -> round(10.5) = 10
  EXPECT_EQ(draw(f, 100, 0, TEXT_CENTER, L"ob")[0].x, 91);  // 100 - 10 + x offset 1
  f.scale = 0.5f;  // 'o' at pen 0 + 0.5 -> round(0.5) = 0; y 10 + 0 stays
  EXPECT_EQ(draw(f, 0, 10, TEXT_LEFT, L"o")[0], (Drawn{5, 0, 10}));
}

TEST(FontLayout, TrackingWidensEveryAdvance) {
  FontLayout f = testFont();
  const float before = f.GetStringWidth(L"aba");
  f.tracking = 2;
  // Tracking 2 is added after each of the three glyphs, 6 in all. 'b' starts at 10 + 2 = 12 and
  // the second 'a' at 12 + 12 + 2 = 26.
  EXPECT_FLOAT_EQ(f.GetStringWidth(L"aba") - before, 6);
  const auto d = draw(f, 0, 0, TEXT_LEFT, L"aba");
  EXPECT_EQ(d[1].x, 12);
  EXPECT_EQ(d[2].x, 26);
  f.proportion = 2;  // horizontal only
  EXPECT_FLOAT_EQ(f.GetStringWidth(L"aba"), 2 * (before + 6));
}

TEST(FontLayout, LinesStepByScaledSpacing) {
  FontLayout f = testFont();
  f.scale = 2;
  f.spacing = 1.5f;
  const auto d = draw(f, 400, 100, TEXT_CENTER, L"ab\nb");
  ASSERT_EQ(d.size(), 3u);
  // The line step is lineHeight 20 times scale 2 times spacing 1.5, which is 60.
  EXPECT_EQ(d[2].y, 160);       // 60 pixels down
  EXPECT_EQ(d[2].x, 400 - 12);  // each line centred on its own width
  // With false the result is the 'b' line, 12 doubled to 24. With true it is 44, the "ab" line's
  // 22 doubled.
  EXPECT_FLOAT_EQ(f.GetStringWidth(L"b\n\r\nab", false), 24);
  EXPECT_FLOAT_EQ(f.GetStringWidth(L"b\n\r\nab", true), 44);
}

TEST(FontLayout, MissingCharactersUseGlyphZeroAndEmptyFontsDrawNothing) {
  const FontLayout f = testFont();
  // Neither U+0416 nor 'z' is mapped, so both use glyph 0 with advance 8, and 'z' starts at 8.
  const auto d = draw(f, 0, 0, TEXT_LEFT, L"\x0416z");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].glyph, 0);
  EXPECT_EQ(d[1].x, 8);
  FontLayout empty;
  EXPECT_TRUE(draw(empty, 0, 0, TEXT_LEFT, L"abc").empty());
  EXPECT_EQ(empty.GetStringWidth(L"abc"), 0);
  FontLayout noSprite = testFont();
  noSprite.glyphs[1].drawable = false;  // neither draws nor advances
  // Only 'b' counts toward the width: 12.
  EXPECT_FLOAT_EQ(noSprite.GetStringWidth(L"aab"), 12);
  EXPECT_EQ(draw(noSprite, 0, 0, TEXT_LEFT, L"ab")[0], (Drawn{2, 0, 0}));
}

TEST(FontLayout, BoxWrapsWordsAndAlignsTheBlock) {
  const FontLayout f = testFont();
  struct Case {
    const wchar_t* text;
    float w, h;
    int align;
    const wchar_t* wrapped;
    float x, y;
  };
  // Boxes sit at (10, 20). In the last case "a a" is 10 + 5 + 10 = 25 wide, and a third word would
  // reach 40, past 39, so each line holds two words.
  const Case cases[] = {
      // two 60-wide words in a box 100 wide: two lines, 2 x 20 high, at the top
      {L"W W", 100, 200, TEXT_LEFT, L"W\nW", 10, 20},
      // a word wider than the box stays whole on its own line
      {L"WW a", 100, 200, TEXT_LEFT, L"WW\na", 10, 20},
      {L"a WW", 100, 200, TEXT_LEFT, L"a\nWW", 10, 20},
      {L"WW", 100, 200, TEXT_LEFT, L"WW", 10, 20},
      // one line 20 high, middle of 200: 90 below the top
      {L"ab", 100, 200, TEXT_MIDDLE, L"ab", 10, 110},
      {L"W W", 100, 200, TEXT_BOTTOM | TEXT_RIGHT, L"W\nW", 110, 180},
      {L"a\nb a", 100, 201, TEXT_MIDDLE | TEXT_CENTER, L"a\nb a", 60, 100},  // round(80.5) = 80
      {L"a a a a a a a a", 39, 0, TEXT_LEFT, L"a a\na a\na a\na a", 10, 20},
  };
  for (const Case& c : cases) {
    std::wstring text = c.text;
    // wrapInBox rewrites text in place with line breaks and returns the point where the block
    // starts.
    const FontLayout::Point p = f.wrapInBox(text, 10, 20, c.w, c.h, c.align);
    EXPECT_EQ(text, c.wrapped) << hge::toUtf8(c.text);
    EXPECT_EQ(p.x, c.x) << hge::toUtf8(c.text);
    EXPECT_EQ(p.y, c.y) << hge::toUtf8(c.text);
  }
}

TEST(FontFile, ReadsWhatItWritesWithOrWithoutHeader) {
  FontFileData d;
  d.lineHeight = 23;
  d.pages = {"page0.png", "\xC0\xE1.png"};
  d.glyphs = {{65, 1, 2, 3, 4, 5, 6, 7, 0, 0}, {0x416, 8, 9, 10, 11, -1, -2, 12, 1, 99}};
  // The file must read back the same whether it is written with or without the optional header.
  for (bool header : {false, true}) {
    const std::vector<uint8_t> bytes = writeFontFile(d, header);
    const FontFileData r = readFontFile(bytes.data(), bytes.size());
    EXPECT_FALSE(r.truncated);
    EXPECT_EQ(r.lineHeight, 23);
    EXPECT_EQ(r.pages, d.pages);
    ASSERT_EQ(r.glyphs.size(), 2u);
    EXPECT_EQ(r.glyphs[1].code, 0x416);
    EXPECT_EQ(r.glyphs[1].yOffset, -2);
    // Page 1 exists because two pages are given, so no glyph counts as being on a missing page.
    EXPECT_EQ(r.glyphs[1].page, 1);
    EXPECT_EQ(r.badPageGlyphs, 0u);
  }
  EXPECT_EQ(fontPageNameToWide("\xC0\xE1.png"), L"\x0410\x0431.png");
}

TEST(FontFile, TruncatedFilesKeepCompleteRecords) {
  FontFileData d;
  d.lineHeight = 16;
  d.pages = {"p.png"};
  d.glyphs = {{65, 0, 0, 8, 8, 0, 0, 8, 0, 0}, {66, 8, 0, 8, 8, 0, 0, 8, 3, 0}};
  const std::vector<uint8_t> full = writeFontFile(d, false);
  const FontFileData whole = readFontFile(full.data(), full.size());
  // The second glyph names page 3 while only one page exists.
  EXPECT_EQ(whole.badPageGlyphs, 1u);  // page 3 of one
  // Every shorter prefix is reported as truncated and keeps at most the one complete record it can
  // contain.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    const FontFileData r = readFontFile(full.data(), cut);
    EXPECT_TRUE(r.truncated) << cut;
    EXPECT_LE(r.glyphs.size(), 1u) << cut;
  }
  // a count far beyond the data allocates nothing for it
  std::vector<uint8_t> huge = writeFontFile(FontFileData{16, {}, {}, false, 0, 0}, false);
  // Overwrites the bytes at offsets 8 to 11 so that the count read there far exceeds the data that
  // follows.
  huge[8] = huge[9] = huge[10] = 0xFF;
  huge[11] = 0x7F;
  const FontFileData r = readFontFile(huge.data(), huge.size());
  EXPECT_TRUE(r.truncated);
  EXPECT_TRUE(r.glyphs.empty());
}
