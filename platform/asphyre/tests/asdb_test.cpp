// The ASDb archive: index and glyph-table parsing, opening archives, and the image and font
// lists loaded from them, with damaged and missing data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "asphyre/ASDb.h"
#include "asphyre/AsphyreFonts.h"
#include "asphyre/AsphyreImages.h"
#include "fixtures.h"

namespace {

using namespace asphyre;
using asphyre_test::makePng;
using asphyre_test::smallArchive;

// A leading comment line and trailing blank or space-only lines must not change the parsed
// entries.
TEST(AsdbIndex, RoundTripAndComments) {
  AsdbIndex idx;
  idx.images.push_back({"fire", "fire.png", 64, 64, 33});
  idx.fonts.push_back({0, "font0.fnt"});
  AsdbIndex back;
  std::string err;
  ASSERT_TRUE(parseAsdbIndex("# made by hand\n" + writeAsdbIndex(idx) + "\n  \n", back, &err)) << err;
  ASSERT_EQ(back.images.size(), 1u);
  EXPECT_EQ(back.images[0].name, "fire");
  EXPECT_EQ(back.images[0].patternCount, 33);
  ASSERT_EQ(back.fonts.size(), 1u);
  EXPECT_EQ(back.fonts[0].record, "font0.fnt");
}

// Each damaged text must fail with the exact message, including the line number.
TEST(AsdbIndex, RejectsDamagedLines) {
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "line 1: empty index"},
      {"asdb 2\n", "line 1: unsupported index version"},
      {"image a a.png 1 1 1\n", "line 1: expected 'asdb 1'"},
      {"asdb 1\nimage a a.png 0 8 1\n", "line 2: bad pattern size"},
      {"asdb 1\nimage a a.png 8 99999 1\n", "line 2: bad pattern size"},
      {"asdb 1\nimage a a.png 8 8 -1\n", "line 2: bad pattern count"},
      {"asdb 1\nimage a a.png 8 8 1x\n", "line 2: bad pattern count"},
      {"asdb 1\nimage a ../etc/passwd 8 8 1\n", "line 2: bad name"},
      {"asdb 1\nimage a a.png 8 8\n", "line 2: image needs NAME RECORD WIDTH HEIGHT COUNT"},
      {"asdb 1\nimage a a.png 8 8 1\nimage A b.png 8 8 1\n", "line 3: duplicate image name"},
      {"asdb 1\nfont 256 f.fnt\n", "line 2: bad font number"},
      {"asdb 1\nsound s.wav\n", "line 2: unknown entry 'sound'"},
      {std::string("asdb 1\n\0image", 13), "line 1: binary data"},
  };
  for (const Case& c : cases) {
    AsdbIndex idx;
    std::string err;
    // The text is streamed after each failure to show which case failed.
    EXPECT_FALSE(parseAsdbIndex(c.text, idx, &err)) << c.text;
    EXPECT_EQ(err, c.error) << c.text;
  }
}

TEST(FontTable, RoundTripAndDamage) {
  FontTable t;
  std::string err;
  ASSERT_TRUE(parseFontTable(asphyre_test::smallFontTable(), t, &err)) << err;
  EXPECT_EQ(t.atlas, "atlas.png");
  EXPECT_EQ(t.glyphs.size(), 3u);
  EXPECT_EQ(t.glyphs[1].code, uint32_t('B'));
  EXPECT_EQ(t.glyphs[1].haloX, 12);

  // Each text breaks one rule in turn: no metrics, no atlas, a glyph line with 9 fields instead of
  // 10, a glyph 600 high, code point 0x110000 (past Unicode), a duplicate code, and a wrong header
  // keyword.
  const char* bad[] = {
      "font 1\natlas a.png\n",                                    // no metrics
      "font 1\nmetrics 8 6\n",                                    // no atlas
      "font 1\natlas a.png\nmetrics 8 6\nglyph 65 0 0 4 6 0 0 0 0\n",        // field missing
      "font 1\natlas a.png\nmetrics 8 6\nglyph 65 0 0 4 600 0 0 0 0 5\n",    // huge glyph
      "font 1\natlas a.png\nmetrics 8 6\nglyph 1114112 0 0 4 6 0 0 0 0 5\n", // no such code point
      "font 1\natlas a.png\nmetrics 8 6\nglyph 65 0 0 4 6 0 0 0 0 5\nglyph 65 0 0 4 6 0 0 0 0 5\n",
      "fnt 1\n",
  };
  for (const char* text : bad) EXPECT_FALSE(parseFontTable(text, t, &err)) << text;
}

TEST(ASDb, OpensAnArchiveAndLoadsImagesAndFonts) {
  std::vector<uint8_t> bytes = smallArchive();
  TASDb db;
  ASSERT_TRUE(db.OpenMemory(bytes.data(), bytes.size())) << db.LastError();
  TAsphyreImages images;
  std::vector<std::string> errors;
  EXPECT_TRUE(images.LoadFromASDb(db, &errors));
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(images.Count(), 2);
  TAsphyreImage* box = images.Image("BOX");  // names ignore case
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->PatternWidth(), 8);
  EXPECT_EQ(box->PatternCount(), 2);
  SDL_Rect r;
  // Pattern 1 of the 16 x 8 box picture starts at x 8. Index 2 is past the pattern count.
  EXPECT_TRUE(box->PatternRect(1, r));
  EXPECT_EQ(r.x, 8);
  EXPECT_FALSE(box->PatternRect(2, r));
  EXPECT_EQ(images.Image("ship"), nullptr);

  TAsphyreFonts fonts;
  EXPECT_TRUE(fonts.LoadFromASDb(db, &errors));
  ASSERT_NE(fonts.Font(0), nullptr);
  EXPECT_EQ(fonts.Font(1), nullptr);
  fonts.Font(0)->Interleave = 1.0;
  // Each of the two glyphs adds its advance plus Interleave 1, giving 12 in all.
  EXPECT_EQ(fonts.Font(0)->TextWidth("AB"), 12);
  // The two-byte sequence counts as one character. It has no glyph, so it takes the '?' width.
  EXPECT_EQ(fonts.Font(0)->TextWidth("A\xD0\x96"), 12);  // unknown letters draw as '?'
}

// Each damaged archive must fail to open, stay closed, and give a message starting with the
// default "memory.asdb" label.
TEST(ASDb, DamagedArchivesGiveClearErrors) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {{}, "memory.asdb: the archive is empty"},
      {{'P', 'K', 3, 4, 0, 0, 0}, "memory.asdb: not a valid archive"},
      {std::vector<uint8_t>(300, 0x55), "memory.asdb: not a valid archive"},
      {[] {
         AsdbWriter w;
         w.add("a.png", makePng(4, 4, 0xFFFFFFFF));
         return w.finish();
       }(),
       "memory.asdb: record 'asdb.idx': missing"},
      {[] {
         AsdbWriter w;
         w.add(kAsdbIndexRecord, "asdb 1\nimage x\n");
         return w.finish();
       }(),
       "memory.asdb: damaged index asdb.idx, line 2: image needs"},
  };
  for (const Case& c : cases) {
    TASDb db;
    EXPECT_FALSE(db.OpenMemory(c.bytes.data(), c.bytes.size()));
    // rfind with start position 0 matches only at the start, so this checks for a prefix.
    EXPECT_EQ(db.LastError().rfind(c.error, 0), 0u) << db.LastError();
    EXPECT_FALSE(db.IsOpen());
  }
  // A cut-off archive: whatever opens must not crash the loaders.
  std::vector<uint8_t> whole = smallArchive();
  // The archive is cut at three lengths. Either opening fails with a message, or both loaders must
  // get through whatever records remain.
  for (size_t cut : {whole.size() / 3, whole.size() / 2, whole.size() - 30}) {
    TASDb db;
    if (db.OpenMemory(whole.data(), cut)) {
      TAsphyreImages images;
      TAsphyreFonts fonts;
      images.LoadFromASDb(db);
      fonts.LoadFromASDb(db);
    } else {
      EXPECT_FALSE(db.LastError().empty());
    }
  }
}

TEST(ASDb, MissingOrDamagedRecordsLeaveOnlyThoseOut) {
  AsdbWriter w;
  w.add("ok.png", makePng(8, 8, 0xFFFFFFFF));
  w.add("junk.png", "not a picture at all");
  w.add("small.png", makePng(8, 8, 0xFFFFFFFF));
  std::vector<uint8_t> huge = makePng(8, 8, 0xFFFFFFFF);
  // Byte 16 is the high byte of the width field, so the width becomes 0x7F000008 = 2130706440.
  huge[16] = 0x7F;  // header claims a picture two billion pixels wide
  w.add("huge.png", huge);
  // The glyph starts at x 6 and is 4 wide, so it ends at 10, past the 8-pixel-wide ok.png.
  w.add("font.fnt", "font 1\natlas ok.png\nmetrics 8 6\nglyph 65 6 0 4 6 0 0 0 0 5\n");
  w.add(kAsdbIndexRecord,
        "asdb 1\nimage ok ok.png 8 8 1\nimage gone gone.png 8 8 1\nimage junk junk.png 8 8 1\n"
        "image small small.png 8 8 4\nimage huge huge.png 8 8 1\nfont 0 font.fnt\nfont 1 none.fnt\n");
  std::vector<uint8_t> bytes = w.finish();
  TASDb db;
  ASSERT_TRUE(db.OpenMemory(bytes.data(), bytes.size(), "test.asdb")) << db.LastError();
  TAsphyreImages images;
  std::vector<std::string> errors;
  EXPECT_FALSE(images.LoadFromASDb(db, &errors));
  EXPECT_EQ(images.Count(), 1);
  EXPECT_NE(images.Image("ok"), nullptr);
  // Errors come in index order, and only 'ok' loads.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0], "test.asdb: image 'gone': record 'gone.png': missing");
  EXPECT_EQ(errors[1], "test.asdb: image 'junk': not a PNG picture");
  EXPECT_EQ(errors[2], "test.asdb: image 'small': a 8 x 8 picture holds fewer than 4 patterns of 8 x 8");
  EXPECT_EQ(errors[3], "test.asdb: image 'huge': picture size 2130706440 x 8 out of range");

  TAsphyreFonts fonts;
  errors.clear();
  EXPECT_FALSE(fonts.LoadFromASDb(db, &errors));
  EXPECT_EQ(fonts.Count(), 0);
  ASSERT_EQ(errors.size(), 2u);
  // Font 0 fails its atlas check and font 1 has no record, so both are skipped and no font loads.
  EXPECT_EQ(errors[0], "test.asdb: font 0: a glyph lies outside the atlas");
  EXPECT_EQ(errors[1], "test.asdb: font 1: record 'none.fnt': missing");
}

TEST(ASDb, OpensFilesBesideTheProgram) {
  namespace fs = std::filesystem;
  // The process id in the directory name keeps parallel test runs apart.
  fs::path dir = fs::temp_directory_path() / ("asdb_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<uint8_t> bytes = smallArchive();
  std::ofstream(dir / "data.asdb", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  TASDb db;
  db.FileName = (dir / "data.asdb").string();
  EXPECT_TRUE(db.Open()) << db.LastError();
  EXPECT_EQ(db.Index().images.size(), 2u);
  // Two archives at once, each under its own mount point.
  TASDb second;
  ASSERT_TRUE(second.OpenMemory(bytes.data(), bytes.size()));
  std::string err;
  EXPECT_TRUE(db.ReadRecord("box.png", &err).has_value()) << err;
  db.Close();
  EXPECT_TRUE(second.ReadRecord("box.png", &err).has_value()) << err;
  // After Close, db can no longer read, while the second archive still can.
  EXPECT_FALSE(db.ReadRecord("box.png", &err).has_value());

  TASDb missing;
  missing.FileName = (dir / "nothing.asdb").string();
  EXPECT_FALSE(missing.Open());
  EXPECT_NE(missing.LastError().find("archive not found"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
