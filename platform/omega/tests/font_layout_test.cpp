// The glyph layout file: valid files, every kind of damage, width measurement.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "omega/font.h"

namespace {

// Reads the named fixture whole from the folder named by OMEGA_TEST_DATA, in binary mode so that
// CRLF line ends reach the parser unchanged.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(std::getenv("OMEGA_TEST_DATA")) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Hands the parser the string's bytes and length rather than a C string, so an embedded NUL byte
// (the last damaged case) reaches it as data.
bool parse(const std::string& text, omega::FontLayout& f, std::string* error = nullptr) {
  return omega::parseFontLayout(reinterpret_cast<const uint8_t*>(text.data()), text.size(), f,
                                error);
}

}  // namespace

// Width sums from good.ofi: "AB A" is A 11 + B 11 + space 5 + A 11; in "AZ" the Z falls back to
// '?' with advance 9, and each advance gets 1 added before being multiplied by 2, giving (11 + 1)
// * 2 + (9 + 1) * 2 = 44.
TEST(FontLayout, ReadsGlyphsAndFallsBackToQuestionMark) {
  omega::FontLayout f;
  std::string err;
  ASSERT_TRUE(parse(fixture("good.ofi"), f, &err)) << err;
  EXPECT_EQ(f.height, 16);
  const omega::Glyph* b = f.glyphFor('B');
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->x, 10);
  EXPECT_EQ(b->w, 10);
  EXPECT_EQ(b->ox, 1);
  EXPECT_EQ(b->oy, 2);
  EXPECT_EQ(b->advance, 11);
  EXPECT_EQ(f.glyphFor('Z'), f.glyphFor('?'));  // missing: drawn as '?'
  EXPECT_FLOAT_EQ(omega::textWidth(f, "AB A", 1, 0), 11 + 11 + 5 + 11);
  EXPECT_FLOAT_EQ(omega::textWidth(f, "AZ", 2, 1), (11 + 1) * 2 + (9 + 1) * 2);
  EXPECT_FLOAT_EQ(omega::textWidth(f, "", 1, 0), 0);
  EXPECT_TRUE(omega::checkFontLayout(f, 32, 16, &err)) << err;
  // The '?' cell ends at x = 28, so a picture 27 wide cannot hold it, and the error names that
  // glyph by its code, 63.
  EXPECT_FALSE(omega::checkFontLayout(f, 27, 16, &err));  // '?' ends at x = 28
  EXPECT_NE(err.find("character 63"), std::string::npos) << err;
}

TEST(FontLayout, ReadsCrLfLinesAndCyrillicCodes) {
  omega::FontLayout f;
  std::string err;
  ASSERT_TRUE(parse(fixture("crlf-cyrillic.ofi"), f, &err)) << err;
  EXPECT_TRUE(f.glyphs[192].present);  // А
  EXPECT_TRUE(f.glyphs[255].present);  // я
  // This fixture has no '?', so a missing character draws nothing and adds no width: the 18 is the
  // two present glyphs alone.
  EXPECT_EQ(f.glyphFor('x'), nullptr);  // no '?' either: nothing is drawn
  EXPECT_FLOAT_EQ(omega::textWidth(f, "\xC0x\xFF", 1, 0), 18);
}

// Each case pairs a damaged file with a fragment that its error must contain, most of them naming
// the 1-based line at fault.
TEST(FontLayout, DamagedFilesAreRejectedWithTheirLine) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "line 1: empty file"},
      {"# only a comment\n", "line 1: empty file"},
      {"ofi 2\nheight 10\n", "line 1: unknown version"},
      {"font 1\n", "line 1: expected"},
      {"ofi 1\n", "no \"height\""},
      {"ofi 1\nheight 0\n", "line 2: \"height\""},
      {"ofi 1\nheight 10\nheight 11\n", "line 3: second"},
      {"ofi 1\nheight 10\nchar 65 0 0 8 8 0 0\n", "line 3: \"char\" takes eight"},
      {"ofi 1\nheight 10\nchar 65 0 0 8 8 0 0 9 9\n", "line 3: \"char\" takes eight"},
      {"ofi 1\nheight 10\nchar 256 0 0 8 8 0 0 9\n", "line 3: character code"},
      {"ofi 1\nheight 10\nchar -1 0 0 8 8 0 0 9\n", "line 3: character code"},
      {"ofi 1\nheight 10\nchar 65 -1 0 8 8 0 0 9\n", "line 3: cell position"},
      {"ofi 1\nheight 10\nchar 65 0 0 5000 8 0 0 9\n", "line 3: cell size"},
      {"ofi 1\nheight 10\nchar 65 0 0 8 8 0 0 99999999999\n", "line 3: offsets"},
      {"ofi 1\nheight 10\nchar 65 0 0 8x 8 0 0 9\n", "line 3: cell size"},
      {"ofi 1\nheight 10\nchar 65 0 0 8 8 0 0 9\nkern 65 66 -1\n", "line 4: unknown statement"},
      {"ofi 1\nheight 10\n\x01\n", "line 3: control character"},
      {"ofi 1\nheight 10\nchar 65 0 0 8\0 8 0 0 9\n"s, "line 3: control character"},
  };
  for (const auto& c : cases) {
    omega::FontLayout f;
    // The height is preset to a value no case writes, so the last check shows that a rejected
    // parse never touches the layout it was given.
    f.height = 77;
    std::string err;
    EXPECT_FALSE(parse(c.text, f, &err)) << c.text;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.text << " -> " << err;
    EXPECT_EQ(f.height, 77) << "a rejected file leaves the layout as it was";
  }
}
