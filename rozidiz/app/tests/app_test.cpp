// Application frame rules: IniReader defaults and numbers, the per-user folder made level by
// level, InputState's one event per frame and strict InRect, the in-game time line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/EngineApp.h"
#include "app/IniReader.h"
#include "app/InputState.h"
#include "hge/hge.h"
#include "hge/testing.h"
#include "hge/wide.h"
#include "test_files.h"

namespace fs = std::filesystem;
using testfiles::readText;
using namespace rozidiz;

namespace {

fs::path tempDir(const std::string& name) { return testfiles::freshDir("rozidiz-app-test", name); }

}  // namespace

TEST(IniReader, DefaultsAndNumberParsing) {
  fs::path dir = tempDir("ini");
  fs::path file = dir / "gui.res";
  std::ofstream(file) << "[a]\nint=42\nneg= -7 \nlead=12abc\njunk=abc\nempty=\nf=2.5e1x\ntext=\"Play game\"\n";
  IniReader r(hge::fromUtf8(file.string()).c_str());
  struct Case {
    const wchar_t* key;
    int want;
  } ints[] = {{L"int", 42}, {L"neg", -7}, {L"lead", 12}, {L"junk", 0}, {L"empty", 99}, {L"none", 99}};
  for (const Case& c : ints) EXPECT_EQ(r.GetInt(L"a", c.key, 99), c.want) << hge::toUtf8(c.key);
  EXPECT_EQ(r.GetInt(L"A", L"INT", 0), 42);  // private-profile rule: case does not matter
  EXPECT_EQ(r.GetInt(L"b", L"int", 5), 5);
  EXPECT_FLOAT_EQ(r.GetFloat(L"a", L"f", 1.0f), 25.0f);
  EXPECT_FLOAT_EQ(r.GetFloat(L"a", L"junk", 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(r.GetFloat(L"a", L"none", 1.5f), 1.5f);
  EXPECT_STREQ(r.GetString(L"a", L"text", L"d"), L"Play game");
  EXPECT_STREQ(r.GetString(L"a", L"none", L"d"), L"d");

  IniReader none(L"");  // no file: every default
  EXPECT_EQ(none.GetInt(L"a", L"int", 3), 3);
  EXPECT_STREQ(none.GetString(L"a", L"text", L"x"), L"x");
  IniReader missing(hge::fromUtf8((dir / "missing.res").string()).c_str());
  EXPECT_EQ(missing.GetInt(L"a", L"int", 4), 4);

  // A UTF-16LE file with a byte-order mark reads the same.
  std::string u16 = "\xFF\xFE" + hge::toUtf16le(L"[a]\r\nname=\u0416\u0443\r\n");
  std::ofstream(dir / "w.res", std::ios::binary) << u16;
  IniReader w(hge::fromUtf8((dir / "w.res").string()).c_str());
  EXPECT_STREQ(w.GetString(L"a", L"name", L""), L"\u0416\u0443");
}

class AppEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    hge = hgeCreate(HGE_VERSION);
    dir = tempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    logPath = dir / "test.log";
    hge->System_SetState(HGE_LOGFILE, hge::fromUtf8(logPath.string()).c_str());
    if (const char* x = std::getenv("XDG_DATA_HOME")) oldXdg = x;
  }
  void TearDown() override {
    if (oldXdg.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    hge->System_SetState(HGE_LOGFILE, L"");
    hge->Release();
  }
  HGE* hge = nullptr;
  fs::path dir, logPath;
  std::string oldXdg;
};

TEST_F(AppEngine, UserFolderIsMadeLevelByLevel) {
  fs::path base = dir / "share" / "deep";  // two missing levels below the test folder
  setenv("XDG_DATA_HOME", base.string().c_str(), 1);
  std::wstring out;
  ASSERT_TRUE(BuildUserFolder(L"tarvost/Rozidiz", out, EngineApp::kUserFolderMax));
  EXPECT_EQ(hge::toUtf8(out), (base / "tarvost" / "Rozidiz").string() + "/");
  EXPECT_TRUE(fs::is_directory(base / "tarvost" / "Rozidiz"));
  EXPECT_EQ(readText(logPath), "");


  // A level that cannot be made (a file stands in its place): logged with its prefix, trailing
  // separator included, and the folder stays empty.
  fs::path base2 = dir / "blocked";
  fs::create_directories(base2);
  std::ofstream(base2 / "tarvost") << "a file";
  setenv("XDG_DATA_HOME", base2.string().c_str(), 1);
  out = L"old";
  EXPECT_FALSE(BuildUserFolder(L"tarvost/Rozidiz", out, EngineApp::kUserFolderMax));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(readText(logPath), "Could not create directory '" + base2.string() + "/tarvost/'.\n");
}

TEST_F(AppEngine, UserFolderUnderAFileFails) {
  fs::path file = dir / "plainfile";
  std::ofstream(file) << "x";
  setenv("XDG_DATA_HOME", file.string().c_str(), 1);
  std::wstring out;
  EXPECT_FALSE(BuildUserFolder(L"tarvost/Rozidiz", out, EngineApp::kUserFolderMax));
  EXPECT_EQ(readText(logPath), "Could not get Application Data.\n");
}

TEST_F(AppEngine, InputStateOneEventPerFrameAndStrictInRect) {
  while (hge->Input_GetEvent(nullptr)) {
  }
  InputState in;
  hgeInputEvent click, esc;
  click.type = INPUT_MBUTTONDOWN;
  click.key = 1;
  click.x = 300;
  click.y = 184;
  esc.type = INPUT_KEYDOWN;
  esc.key = 27;
  esc.x = 300;
  esc.y = 184;
  hge::testing::beginFrame({click, esc}, {37}, 300, 184);
  in.Refresh();
  EXPECT_TRUE(in.Pressed(1));
  EXPECT_FALSE(in.Pressed(27));  // only the first event is looked at this frame
  EXPECT_TRUE(in.Held(37));
  EXPECT_FALSE(in.Held(256));
  EXPECT_FALSE(in.Held(-1));
  struct Case {
    float x, y, w, h;
    bool want;
  } rects[] = {{300, 120, 180, 320, false},  // on the left border
               {299, 120, 180, 320, true},
               {120, 120, 180, 64, false},   // on the right border (120 + 180 = 300)
               {299, 184, 10, 10, false},    // on the top border
               {299, 120, 10, 64, false}};   // on the bottom border
  for (const Case& c : rects) EXPECT_EQ(in.InRect(c.x, c.y, c.w, c.h), c.want) << c.x << "," << c.y;

  hge::testing::beginFrame({}, {}, 0, 0);
  in.Refresh();
  EXPECT_TRUE(in.Pressed(27));  // the second event is taken by the next frame
  hge::testing::beginFrame({}, {}, 0, 0);
  in.Refresh();
  EXPECT_EQ(in.Type(), -1);
  EXPECT_FALSE(in.Pressed(27));
  EXPECT_EQ(in.X(), 300);  // no event: the last position stays
  EXPECT_EQ(in.Y(), 184);
}

TEST(EngineApp, InGameTimeLine) {
  EXPECT_EQ(EngineApp::InGameTimeLine(3725.9f), L"  In game time: 01:02:05");
  EXPECT_EQ(EngineApp::InGameTimeLine(2.5f), L"  In game time: 00:00:02");
  EXPECT_EQ(EngineApp::InGameTimeLine(0.0f), L"  In game time: 00:00:00");
}
