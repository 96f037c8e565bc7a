// The data the build ships (build/rozidiz/data.zip and the font beside it), read by the real
// engine as the game reads it: every name the game asks for exists, nothing is logged, and the
// font has a glyph for every character of the captions and the game's own texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/files.h"
#include "hge/hge.h"
#include "hge/wide.h"
#include "ui/ResourceManager.h"
#include "ui/StringTable.h"
#include "test_files.h"

using namespace rozidiz;
namespace fs = std::filesystem;
using testfiles::readText;

// Points the program directory at the build output so data.zip is found there. Logs to a temp file
// named with the process id so parallel runs do not share it. Loads the real resource script and
// string table, checks lookups and glyph coverage, then scans the log.
TEST(ShippedData, EveryNameTheGameUsesLoadsWithoutALogLine) {
  const fs::path dir = ROZIDIZ_OUT_DIR;
  ASSERT_TRUE(fs::exists(dir / "data.zip")) << "build the rozidiz_data target first";
  const fs::path programDir = core::programDir();
  core::setProgramDir(dir);
  const fs::path logPath =
      fs::temp_directory_path() / ("rozidiz_ui_shipped-" + std::to_string(getpid()) + ".log");
  HGE* hge = hgeCreate(HGE_VERSION);
  hge->System_SetState(HGE_LOGFILE, hge::fromUtf8(logPath.string()).c_str());
  ASSERT_TRUE(hge->Resource_AttachPack(L"data.zip"));
  {
    // The manager lives in its own block so it is destroyed before the engine is released below.
    ResourceManager m;
    m.ChangeScript(L"data/resource.res", true);
    for (const wchar_t* s : {L"cursor", L"loading", L"logo", L"player", L"balloon"}) {
      hgeSprite* sprite = m.GetSprite(s);
      ASSERT_TRUE(sprite) << hge::toUtf8(s);
      EXPECT_NE(sprite->GetTexture(), 0u) << hge::toUtf8(s);
    }
    EXPECT_NE(m.GetTexture(L"default_tex"), 0u);
    BitmapFont* font = m.GetFont(L"default_fnt");
    ASSERT_TRUE(font);
    ASSERT_GT(font->glyphs.size(), 1u);
    EXPECT_EQ(font->GetPageCount(), 1u);

    StringTable strings(L"data/strings.res");
    std::wstring shown = L"Rozidiz 100%... x:0, y:0 Score\nTime\n0123456789:";
    for (const wchar_t* key : {L"Play", L"Profile", L"Records", L"Options", L"Quit", L"New",
                               L"Delete", L"Back", L"ProfileTitle", L"default"}) {
      const wchar_t* v = strings.GetString(key);
      ASSERT_TRUE(v) << hge::toUtf8(key);
      shown += v;
    }
    shown += L"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    // The sprite returned for a zero character serves as the missing-glyph sprite. Any character
    // that maps to the same sprite counts as having no glyph.
    const hgeSprite* missing = font->GetSprite(L'\0');
    for (wchar_t c : shown) {
      // A line break is layout, not a drawn glyph.
      if (c == L'\n') continue;
      EXPECT_NE(font->GetSprite(c), missing) << "no glyph for U+" << std::hex << int(c);
    }
  }
  // The log is read only after the log file is cleared and the engine is released.
  hge->System_SetState(HGE_LOGFILE, L"");
  hge->Resource_RemoveAllPacks();
  hge->Release();
  const std::string log = readText(logPath);
  EXPECT_EQ(log.find("Can't find resource"), std::string::npos) << log;
  // ", line " is the marker of a positioned script error, as produced by the script reader's
  // messages.
  EXPECT_EQ(log.find(", line "), std::string::npos) << log;
  EXPECT_EQ(log.find("not found"), std::string::npos) << log;
  fs::remove(logPath);
  core::setProgramDir(programDir);
}
