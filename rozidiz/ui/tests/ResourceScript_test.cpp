// Resource script tokens, value readings and grammar, against in-memory scripts.
#include "ui/ResourceScript.h"

#include <gtest/gtest.h>

#include "UiFixtures.h"
#include "hge/wide.h"

using namespace rozidiz;
using uitest::MemoryHost;
using uitest::MemoryStore;

namespace {

// One tokenizer case: the input text and the (kind, text) pairs it should yield, stopping before
// End, which is never listed.
struct TokenCase {
  std::wstring text;
  std::vector<std::pair<Tok, std::wstring>> tokens;  // up to End
};

// Reads tokens until End and records each kind with the text of that token. End itself is left
// out, so input that holds only comments or blanks gives an empty vector. The name "t.res" shows
// up only in positioned() messages.
std::vector<std::pair<Tok, std::wstring>> tokenize(const std::wstring& text) {
  ScriptTokenizer t(text, L"t.res");
  std::vector<std::pair<Tok, std::wstring>> out;
  for (Tok k = t.next(); k != Tok::End; k = t.next()) out.emplace_back(k, t.text());
  return out;
}

}  // namespace

// Each case is a script fragment and the exact token list the grammar sees. The cases cover
// colours that start with digits, numbers and exponents, keywords glued to names, single-character
// punctuation, comments and quotes, blend flags, and an embedded zero unit.
TEST(ScriptTokenizer, SplitsAsTheGrammarReadsIt) {
  const std::vector<TokenCase> cases = {
      // a colour written digits first is one text token
      {L"color = 80FF00FF",
       {{Tok::color, L"color"}, {Tok::Equals, L"="}, {Tok::Text, L"80FF00FF"}}},
      {L"0.5 -3 1e5", {{Tok::Number, L"0.5"}, {Tok::Number, L"-3"}, {Tok::Text, L"1e5"}}},
      // names that begin with a keyword are the keyword and the rest
      {L"trueName Fontish sizeable",
       {{Tok::True, L"true"},
        {Tok::Text, L"Name"},
        {Tok::Font, L"Font"},
        {Tok::Text, L"ish"},
        {Tok::size, L"size"},
        {Tok::Text, L"able"}}},
      {L"Sprite sprite RECT rect",
       {{Tok::Sprite, L"Sprite"},
        {Tok::sprite, L"sprite"},
        {Tok::RECT, L"RECT"},
        {Tok::rect, L"rect"}}},
      {L"a{b}c:d,e=f",
       {{Tok::Text, L"a"},
        {Tok::LBrace, L"{"},
        {Tok::Text, L"b"},
        {Tok::RBrace, L"}"},
        {Tok::Text, L"c"},
        {Tok::Colon, L":"},
        {Tok::Text, L"d"},
        {Tok::Comma, L","},
        {Tok::Text, L"e"},
        {Tok::Equals, L"="},
        {Tok::Text, L"f"}}},
      {L"; comment\n\"quoted text\" ;x\r\nnext",
       {{Tok::Text, L"quoted text"}, {Tok::Text, L"next"}}},
      {L"ALPHABLEND ALPHAADD ALPHA NOZWRITE",
       {{Tok::ALPHABLEND, L"ALPHABLEND"},
        {Tok::ALPHAADD, L"ALPHAADD"},
        {Tok::ALPHA, L"ALPHA"},
        {Tok::NOZWRITE, L"NOZWRITE"}}},
      {std::wstring(L"x\0hidden", 8), {{Tok::Text, L"x"}}},  // the text ends at a zero unit
  };
  // The failing input is appended to the failure message as UTF-8, so it is clear which case
  // broke.
  for (const TokenCase& c : cases) EXPECT_EQ(tokenize(c.text), c.tokens) << hge::toUtf8(c.text);
}

TEST(ScriptTokenizer, CountsLinesAndLeavesAnUnterminatedQuotesBreakUncounted) {
  ScriptTokenizer t(L"a\nb\r\n\"open\nc\nd", L"t.res");
  EXPECT_EQ(t.next(), Tok::Text);
  EXPECT_EQ(t.line(), 1);
  t.next();
  EXPECT_EQ(t.line(), 2);
  t.next();  // "open, its line feed consumed without counting
  EXPECT_EQ(t.text(), L"open");
  t.next();
  EXPECT_EQ(t.text(), L"c");
  EXPECT_EQ(t.line(), 3);  // really line 4
  t.next();
  EXPECT_EQ(t.line(), 4);
  EXPECT_EQ(t.next(), Tok::End);
  // positioned() wraps a prefix and suffix around the current token as "file, line N: prefix
  // 'token' suffix". At End the token reads <EOF>.
  EXPECT_EQ(t.positioned(L"P ", L" S"), L"t.res, line 4: P '<EOF>' S");
  // Putting End back and reading again still gives End, so a caller that backs up one token at the
  // end cannot get past it.
  t.putBack();
  EXPECT_EQ(t.next(), Tok::End);
}

// A bare name, a quoted name and a run of digits, each longer than kMaxNameUnits. Each comes back
// cut to kMaxNameUnits. The units past the cut are skipped, not returned as a further token,
// because the next token read is "next".
TEST(ScriptTokenizer, CutsLongTokensToTheFieldSize) {
  const std::wstring longName(300, L'n');
  for (const std::wstring& text : {longName, L"\"" + longName + L"\"", std::wstring(200, L'7')}) {
    ScriptTokenizer t(text + L" next", L"t.res");
    t.next();
    EXPECT_EQ(t.text().size(), kMaxNameUnits);
    t.next();
    EXPECT_EQ(t.text(), L"next");
  }
}

// scriptInt takes a leading signed integer and ignores what follows, gives 0 when there is none,
// and caps overflow at 2147483647. scriptFloat accepts a bare leading dot and an exponent. In
// these cases, a first letter t or T reads as true, while "1" and "yes" read as false.
TEST(ScriptValues, ReadAsTheScriptsExpect) {
  EXPECT_EQ(scriptInt(L"42"), 42);
  EXPECT_EQ(scriptInt(L"-17xyz"), -17);
  EXPECT_EQ(scriptInt(L"abc"), 0);
  EXPECT_EQ(scriptInt(L"99999999999"), 2147483647);
  EXPECT_FLOAT_EQ(scriptFloat(L"12.5"), 12.5f);
  EXPECT_FLOAT_EQ(scriptFloat(L"-.25"), -0.25f);
  EXPECT_FLOAT_EQ(scriptFloat(L"1e2"), 100.0f);
  EXPECT_FLOAT_EQ(scriptFloat(L"x"), 0.0f);
  for (const wchar_t* t : {L"true", L"T", L"tx"}) EXPECT_TRUE(scriptBool(t)) << t;
  for (const wchar_t* f : {L"1", L"false", L"yes", L""}) EXPECT_FALSE(scriptBool(f)) << f;
  EXPECT_EQ(scriptColor(L"80FF00FF"), 0x80FF00FFu);
  EXPECT_EQ(scriptColor(L"ff00ff00"), 0xFF00FF00u);
  EXPECT_EQ(scriptColor(L"FF0000GZ"), 0xFF0000FFu);  // non-hex characters count as F
  // Nine digits keep only the last eight: each digit shifts the 32-bit value left by four, so the
  // leading 1 of 0x123456789 falls off and 0x23456789 remains.
  EXPECT_EQ(scriptColor(L"123456789"), 0x23456789u);
}

namespace {

// Holds an in-memory host (files by name, every logged line, a count of loadScript calls) and a
// record store. load builds a fresh ScriptReader each time, so the reader's own state does not
// outlive one top-level load.
struct ScriptRun {
  MemoryHost host;
  MemoryStore store;
  void load(const std::wstring& name) {
    ScriptReader reader(host, store);
    reader.load(name);
  }
  // Stores the text under the given name as a byte-order mark followed by UTF-16LE.
  void add(const std::wstring& name, std::wstring_view text) {
    host.files[name] = uitest::utf16File(text);
  }
};

}  // namespace

// The fixture has one fault per statement. Each fault logs a single line with its file and line
// number, and reading then goes on with the next statement.
TEST(ScriptReader, ReportsEachErrorOnItsLineAndGoesOn) {
  ScriptRun run;
  run.host.files[L"errors.res"] = uitest::readBytes(uitest::fixture("scripts/errors.res"));
  run.load(L"errors.res");
  const std::vector<std::wstring> expected = {
      L"errors.res, line 3: Unrecognized resource specificator 'Sprit'.",
      L"errors.res, line 5: Resource 'spr1' of the same type already has been defined.",
      L"errors.res, line 6: Base resource 'nobase' is not defined.",
      L"errors.res, line 7: Unsupported resource parameter 'mipmap'.",
      L"errors.res, line 8: Unsupported value 'BLUE'.",
      L"errors.res, line 9: Illegal resource syntax, '=' found; '{' expected.",
      L"errors.res, line 10: Script 'errors.res' already has been parsed.",
      // the file has CR LF line ends: the CR ends the open quote on line 11 and the LF is
      // still counted (a lone LF would not be, see the tokenizer test)
      L"errors.res, line 14: '}' missed, 'Sprite' encountered.",
      L"errors.res, line 15: Unsupported resource parameter 'size'.",
      L"errors.res, line 16: '}' missed, '<EOF>' encountered.",
  };
  EXPECT_EQ(run.host.lines, expected);
  EXPECT_EQ(run.host.loads, 1);

  // what survived: the first spr1, spr2 with defaults, spr3's colour, spr4's flags, the
  // records whose lists were left open
  const ResourceRecord* spr1 = run.store.get(ResourceKind::Sprite, L"spr1");
  // ASSERT stops the test here, because the lines below dereference the record.
  ASSERT_TRUE(spr1);
  EXPECT_FLOAT_EQ(spr1->rectW, 16);
  const ResourceRecord* spr2 = run.store.get(ResourceKind::Sprite, L"spr2");
  ASSERT_TRUE(spr2);
  EXPECT_TRUE(spr2->source.empty());
  EXPECT_FLOAT_EQ(spr2->rectH, 4);
  EXPECT_EQ(run.store.get(ResourceKind::Sprite, L"spr3")->color, 0x80FF00FFu);
  EXPECT_EQ(run.store.get(ResourceKind::Sprite, L"spr4")->blend, 3);
  EXPECT_FALSE(run.store.get(ResourceKind::Sprite, L"spr5"));
  EXPECT_EQ(run.store.get(ResourceKind::Sprite, L"spr6")->source, L"tex1");
  EXPECT_EQ(run.store.get(ResourceKind::Font, L"fnt1")->source, L"font.fnt");
  EXPECT_TRUE(run.store.get(ResourceKind::Sprite, L"spr7"));
  EXPECT_EQ(run.store.get(ResourceKind::Sound, L"snd1")->source, L"a.wav");
  EXPECT_EQ(run.store.get(ResourceKind::Sprite, L"spr8")->source, L"tex1");
}

// main.res includes second.res. Both files are stored under data/, so the include is resolved next
// to the including script's directory.
TEST(ScriptReader, ReadsEveryKindWithIncludesAndBases) {
  ScriptRun run;
  run.host.files[L"data/main.res"] = uitest::readBytes(uitest::fixture("scripts/main.res"));
  run.host.files[L"data/second.res"] = uitest::readBytes(uitest::fixture("scripts/second.res"));
  run.load(L"data/main.res");
  // gtest evaluates the streamed message only when the check fails, so lines[0] is read only when
  // at least one line exists.
  EXPECT_TRUE(run.host.lines.empty()) << hge::toUtf8(run.host.lines[0]);
  // the included script's records come first, where the Include stands
  ASSERT_EQ(run.store.records.size(), 14u);
  EXPECT_EQ(run.store.records[0].name, L"second_tex");
  // The second record names the included texture as its source.
  EXPECT_EQ(run.store.records[1].source, L"second_tex");

  const ResourceRecord* base = run.store.get(ResourceKind::Sprite, L"base_spr");
  const ResourceRecord* derived = run.store.get(ResourceKind::Sprite, L"derived");
  ASSERT_TRUE(base && derived);
  EXPECT_EQ(base->blend, 3);  // COLORADD on the default keeps alpha blending
  EXPECT_TRUE(base->flipX);
  EXPECT_FALSE(base->flipY);  // 1 is false
  // The expected derived record is a copy of the base with only name and rectX changed, so every
  // other compared field has to come from the base.
  ResourceRecord expect = *base;
  expect.name = L"derived";
  expect.rectX = 32;
  EXPECT_EQ(derived->name, expect.name);
  EXPECT_EQ(derived->source, expect.source);
  // std::tie builds tuples of references, so the fields are compared one by one and both whole
  // tuples are printed on a mismatch.
  EXPECT_EQ(
      std::tie(derived->rectX, derived->rectY, derived->rectW, derived->rectH, derived->hotX,
               derived->hotY, derived->blend, derived->color, derived->z, derived->flipX,
               derived->flipY),
      std::tie(expect.rectX, expect.rectY, expect.rectW, expect.rectH, expect.hotX, expect.hotY,
               expect.blend, expect.color, expect.z, expect.flipX, expect.flipY));

  const ResourceRecord* anim = run.store.get(ResourceKind::Animation, L"anim");
  EXPECT_EQ(anim->frames, 4);
  EXPECT_FLOAT_EQ(anim->fps, 8.5f);
  EXPECT_EQ(anim->mode, 2);  // ping-pong, no loop, forward
  const ResourceRecord* fnt = run.store.get(ResourceKind::Font, L"fnt");
  EXPECT_FLOAT_EQ(fnt->tracking, 1.5f);
  EXPECT_FLOAT_EQ(fnt->spacing, 1.25f);
  EXPECT_FLOAT_EQ(fnt->scale, 2.0f);
  EXPECT_FLOAT_EQ(fnt->proportion, 0.9f);
  EXPECT_FLOAT_EQ(fnt->rotation, 0.1f);
  EXPECT_EQ(fnt->color, 0xFFFF0000u);
  const ResourceRecord* dist = run.store.get(ResourceKind::Distortion, L"dist");
  EXPECT_EQ(dist->meshCols, 4);
  EXPECT_EQ(dist->meshRows, 3);
  EXPECT_EQ(dist->blend, 6);
  EXPECT_EQ(run.store.get(ResourceKind::Music, L"mus")->amplify, 70);
  const ResourceRecord* tgt = run.store.get(ResourceKind::Target, L"tgt");
  EXPECT_EQ(tgt->width, 128);
  EXPECT_EQ(tgt->height, 64);
  EXPECT_TRUE(tgt->zbuffer);
  EXPECT_EQ(run.store.get(ResourceKind::Texture, L"tex1")->group, 1);
  EXPECT_EQ(run.store.get(ResourceKind::StringTable, L"strs")->source, L"strings.res");
}

// f2 takes the font-only fields (file name, mipmap, tracking) and the blend mode from f1, then
// sets its own scale. s1 has an empty body, so it shows the sprite defaults.
TEST(ScriptReader, BaseCopiesKindSpecificFieldsAndDefaultsOtherwise) {
  ScriptRun run;
  run.add(L"a.res",
          L"Font f1 { filename = \"a.fnt\" mipmap = True tracking = 3 blendmode = ZWRITE }\n"
          L"Font f2 : f1 { scale = 0.5 }\n"
          L"Animation a1 { frames = 9 mode = REVERSE }\n"
          L"Animation a2 : a1 { mode = NOLOOP }\n"
          L"Sprite s1 { }\n");
  run.load(L"a.res");
  EXPECT_TRUE(run.host.lines.empty());
  const ResourceRecord* f2 = run.store.get(ResourceKind::Font, L"f2");
  EXPECT_EQ(f2->source, L"a.fnt");
  EXPECT_TRUE(f2->mipmap);
  EXPECT_FLOAT_EQ(f2->tracking, 3);
  // 6 is the mode ZWRITE gave f1, carried over through the base.
  EXPECT_EQ(f2->blend, 6);
  EXPECT_FLOAT_EQ(f2->scale, 0.5f);
  const ResourceRecord* a2 = run.store.get(ResourceKind::Animation, L"a2");
  EXPECT_EQ(a2->frames, 9);
  EXPECT_EQ(a2->mode, 1);  // reverse kept from the base, loop cleared
  const ResourceRecord* s1 = run.store.get(ResourceKind::Sprite, L"s1");
  EXPECT_EQ(s1->blend, 2);
  EXPECT_EQ(s1->color, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(s1->z, 0.5f);
}

TEST(ScriptReader, IncludesLoopOnceAndMissingScriptsAreNamed) {
  ScriptRun run;
  run.add(L"a.res", L"Include b.res\nTexture ta { }\nInclude \"none.res\"\n");
  run.add(L"b.res", L"\n\nInclude a.res\nTexture tb { }\n");
  run.load(L"a.res");
  EXPECT_EQ(run.host.lines,
            (std::vector<std::wstring>{L"b.res, line 3: Script 'a.res' already has been parsed.",
                                       L"a.res, line 3: Script 'none.res' not found."}));
  EXPECT_EQ(run.store.records.size(), 2u);

  // the list of scripts read lasts one top-level load: a second load reads them again
  // (and finds its records already defined)
  run.host.lines.clear();
  // Four lines: the refused nested include, the missing none.res, and one duplicate message each
  // for tb and ta.
  run.load(L"a.res");
  EXPECT_EQ(run.host.lines.size(), 4u);
  run.host.lines.clear();
  run.load(L"missing.res");
  // A script that is missing at top level is logged with no file and line prefix, because no
  // script is being read at that point.
  EXPECT_EQ(run.host.lines, std::vector<std::wstring>{L"Script 'missing.res' not found."});
}

// Empty bytes, a single byte, a byte-order mark followed by an odd byte, a keyword alone, a colon
// with no base name, an unfinished list, and an Include with no name. Each must load without
// crashing and log at most two lines.
TEST(ScriptReader, SurvivesDegenerateFiles) {
  for (const std::vector<uint8_t>& bytes :
       {std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF}, std::vector<uint8_t>{0xFF, 0xFE, 'S'},
        uitest::utf16File(L"Sprite"), uitest::utf16File(L"Sprite x :"),
        uitest::utf16File(L"Sprite x { rect = 1,"), uitest::utf16File(L"Include")}) {
    ScriptRun run;
    run.host.files[L"d.res"] = bytes;
    run.load(L"d.res");
    EXPECT_LE(run.host.lines.size(), 2u);
  }
}
