// String table files: header, entries, comments, wrapped and escaped values, key lengths.
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include "UiFixtures.h"
#include "hge/wide.h"

using rozidiz::StringTable;

namespace {

// Keeps the table together with every line it logged through the callback.
struct Parsed {
  std::vector<std::wstring> lines;
  std::unique_ptr<StringTable> table;
};

// Builds a table from raw bytes named "s.res", which appears in its error message. Each logged
// line is appended to p.lines.
Parsed parse(const std::vector<uint8_t>& bytes) {
  Parsed p;
  p.table = std::make_unique<StringTable>(bytes.data(), bytes.size(), L"s.res",
                                          [&p](const std::wstring& l) { p.lines.push_back(l); });
  return p;
}

Parsed parseText(std::wstring_view text) {
  return parse(uitest::utf16File(text));
}

std::wstring get(const Parsed& p, const wchar_t* key) {
  const wchar_t* v = p.table->GetString(key);
  return v ? v : L"<none>";
}

}  // namespace

TEST(StringTable, ReadsCaptionsWithWrapsEscapesAndComments) {
  const Parsed p = parse(uitest::readBytes(uitest::fixture("strings/captions.res")));
  EXPECT_TRUE(p.lines.empty());
  EXPECT_EQ(get(p, L"New"), L"Newer");  // defined twice: the later one wins
  EXPECT_EQ(get(p, L"Delete"), L"Delete");
  EXPECT_EQ(get(p, L"Back"), L"Back");
  EXPECT_EQ(get(p, L"wrapped"), L"first part second part");
  EXPECT_EQ(get(p, L"escaped"), L"a \"quoted\" word\nnext line \\ done");
  EXPECT_EQ(get(p, L"back"), L"<none>");  // case-sensitive
  // Six distinct keys: the second New replaces the first and does not add an entry.
  EXPECT_EQ(p.table->size(), 6u);
}

// Each body is preceded by the header and a CR LF, and must parse with no log line.
TEST(StringTable, ValueCases) {
  struct Case {
    const wchar_t* body;  // after the header line
    const wchar_t* value;
  };
  const Case cases[] = {
      {L"k = \"a\n\n\t  b\"", L"a b"},  // blank lines between parts join as one space
      {L"k=\"a  \r\n  b  \r\n c\"", L"a b c"},
      {L"k = \"line\\n\n   more\"", L"line\n more"},  // an escaped line break is kept
      {L"k = \"x\\\\\"", L"x\\"},
      {L"k = \"tab\\tx\"", L"tabtx"},  // other escapes give the character
      {L"k = \"open", L"open"},        // the text ends inside the value
      {L"k = \"end\\", L"end"},        // a backslash at the very end
      {L"  ; c1\n; c2\nk = \"v\" ; tail", L"v"},
      {L"k = \"\"", L""},
      {L"k = \"\xD83D\xDE00 \x0416\"", L"\xD83D\xDE00 \x0416"},  // surrogates and Cyrillic stay
  };
  for (const Case& c : cases) {
    const Parsed p = parseText(std::wstring(L"[HGESTRINGTABLE]\r\n") + c.body);
    EXPECT_TRUE(p.lines.empty()) << hge::toUtf8(c.body);
    EXPECT_EQ(get(p, L"k"), c.value) << hge::toUtf8(c.body);
  }
}

// A key of 70 units is stored under its first 64, so looking up the full 70 finds nothing. A key
// of exactly 64 is kept whole.
TEST(StringTable, KeysAreCutTo64Units) {
  const std::wstring k64(64, L'k');
  const std::wstring k70 = std::wstring(64, L'q') + L"rstuvw";
  const Parsed p =
      parseText(L"[HGESTRINGTABLE]\r\n" + k64 + L" = \"sixty-four\"\n" + k70 + L"=\"seventy\"");
  EXPECT_EQ(get(p, k64.c_str()), L"sixty-four");
  EXPECT_EQ(get(p, std::wstring(64, L'q').c_str()), L"seventy");
  EXPECT_EQ(get(p, k70.c_str()), L"<none>");
}

// The value is cut to kMaxValueUnits. The rest of it is skipped up to its closing quote, so the
// following entry still parses.
TEST(StringTable, LongValuesAreCutAndTheRestSkipped) {
  const std::wstring big(9000, L'v');
  const Parsed p = parseText(L"[HGESTRINGTABLE]\r\nbig = \"" + big + L"\"\nnext = \"ok\"");
  EXPECT_EQ(std::wstring(p.table->GetString(L"big")).size(), StringTable::kMaxValueUnits);
  EXPECT_EQ(get(p, L"next"), L"ok");
}

// Each case gives the bytes, the number of entries still kept, and the number of log lines (0 or
// 1). When a line is logged, it is the format message naming the file.
TEST(StringTable, BadFilesLogOneLineAndKeepWhatCameBefore) {
  const std::wstring msg = L"String table s.res has incorrect format.";
  struct Case {
    std::vector<uint8_t> bytes;
    size_t entries;
    size_t lines;
  };
  const Case cases[] = {
      {uitest::readBytes(uitest::fixture("strings/badheader.res")), 0, 1},  // letter case
      {uitest::readBytes(uitest::fixture("strings/syntax.res")), 1, 1},
      {uitest::readBytes(uitest::fixture("strings/truncated.res")), 1, 0},
      {uitest::utf16File(L"[HGESTRINGTABLE]"), 0, 0},  // header only: empty, no message
      {uitest::utf16File(L"[HGESTRINGTABLE]\r\n"), 0, 0},
      {uitest::utf16File(L"[HGESTRINGTABLE]\r\nlonely"), 0, 0},  // the key is dropped
      {uitest::utf16File(L"[HGESTRINGTABLE]\r\nk = v"), 0, 1},
      {uitest::utf16File(L"[HGESTR"), 0, 1},
      {{}, 0, 1},
      {{0xFF, 0xFE, '['}, 0, 1},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.bytes);
    EXPECT_EQ(p.table->size(), c.entries);
    ASSERT_EQ(p.lines.size(), c.lines);
    if (c.lines) {
      EXPECT_EQ(p.lines[0], msg);
    }
  }
  // The entry read before the syntax error in syntax.res survives with its value.
  EXPECT_EQ(get(parse(uitest::readBytes(uitest::fixture("strings/syntax.res"))), L"ok"), L"fine");
}
