// Engine: scene manager and main loop under a script, settings, resource packs, input queue,
// random numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/files.h"
#include "hge/hge.h"
#include "hge/testing.h"
#include "hge/wide.h"
#include "test_files.h"

namespace fs = std::filesystem;
using testfiles::readText;

namespace {

// Each test gets its own fresh folder under the shared "hge-test" root, named after the test, so
// files from one test never meet another's.
fs::path tempDir(const std::string& name) { return testfiles::freshDir("hge-test", name); }

// Counts overlapping matches, since the search resumes one character past each hit: countOf("aaa",
// "aa") is 2.
int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++n;
  return n;
}

uint32_t crc32(const std::string& data) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : data) {
    c ^= b;
    // The mask 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
    // constant is XORed in only after shifting out a 1 bit.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A zip holding stored (uncompressed) entries, enough for the pack reader.
void writeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& files) {
  std::string out, central;
  // Little-endian, as zip fields are stored: u16 of 0x1234 appends 0x34 then 0x12; u32 writes its
  // low half first.
  auto u16 = [](std::string& s, unsigned v) { s += char(v & 0xFF); s += char((v >> 8) & 0xFF); };
  auto u32 = [&](std::string& s, unsigned long v) { u16(s, v & 0xFFFF); u16(s, (v >> 16) & 0xFFFF); };
  for (const auto& [name, data] : files) {
    unsigned long crc = crc32(data);
    // Where this entry's local header starts; the central record written below points back to it.
    size_t offset = out.size();
    u32(out, 0x04034b50); u16(out, 10); u16(out, 0); u16(out, 0); u16(out, 0); u16(out, 0);
    u32(out, crc); u32(out, data.size()); u32(out, data.size()); u16(out, name.size()); u16(out, 0);
    out += name + data;
    u32(central, 0x02014b50); u16(central, 20); u16(central, 10); u16(central, 0); u16(central, 0);
    u16(central, 0); u16(central, 0); u32(central, crc); u32(central, data.size()); u32(central, data.size());
    u16(central, name.size()); u16(central, 0); u16(central, 0); u16(central, 0); u16(central, 0);
    u32(central, 0); u32(central, offset);
    central += name;
  }
  // The central directory follows the last file's data, and the end record must give its size and
  // this start offset.
  size_t cdOffset = out.size();
  out += central;
  u32(out, 0x06054b50); u16(out, 0); u16(out, 0); u16(out, files.size()); u16(out, files.size());
  u32(out, central.size()); u32(out, cdOffset); u16(out, 0);
  // Binary mode keeps every byte as written, with no newline translation.
  std::ofstream(path, std::ios::binary) << out;
}

class Engine : public ::testing::Test {
 protected:
  // The program folder is set before any resource call so relative names resolve inside this
  // test's folder, and the log file is set before anything can log.
  void SetUp() override {
    hge = hgeCreate(HGE_VERSION);
    ASSERT_NE(hge, nullptr);
    dir = tempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    core::setProgramDir(dir);
    logPath = dir / "game.log";
    hge->System_SetState(HGE_LOGFILE, hge::fromUtf8(logPath.string()).c_str());
  }
  // Detaches the log, the settings file and every pack before Release, so nothing keeps pointing
  // into this test's folder.
  void TearDown() override {
    hge->System_SetState(HGE_LOGFILE, L"");
    hge->System_SetState(HGE_INIFILE, L"");
    hge->Resource_RemoveAllPacks();
    hge->Release();
  }
  std::string log() { return readText(logPath); }

  HGE* hge = nullptr;
  fs::path dir, logPath;
};

// Every scene and app callback appends here in call order; tests clear it right before the part
// they check.
std::vector<std::string> g_calls;
// Recorder::Frame has no other way to reach the engine when it pushes a scene; set after
// System_Initiate.
HGE* g_hge = nullptr;

struct Recorder : hgeScene {
  std::string name;
  int frames = 0;
  int quitAt = 0;           // Frame result -1 on this frame
  // Scene to push during this scene's second Frame; null means no push.
  hgeScene* pushAt2 = nullptr;
  explicit Recorder(std::string n) : name(std::move(n)) {}
  void Enter() override { g_calls.push_back(name + ".Enter"); }
  void Leave() override { g_calls.push_back(name + ".Leave"); }
  void Notify() override { g_calls.push_back(name + ".Notify"); }
  // Since frames is at least 1 after the increment, the default quitAt of 0 never ends the loop.
  int Frame(float) override {
    ++frames;
    g_calls.push_back(name + ".Frame");
    if (pushAt2 && frames == 2) g_hge->Scene_Push(pushAt2, 1);
    return frames == quitAt ? -1 : 0;
  }
  void Render() override { g_calls.push_back(name + ".Render"); }
};

// Returns false every frame, so the loop is ended only by a scene returning -1.
bool frameFunc() {
  g_calls.push_back("app.Frame");
  return false;
}
bool renderFunc() {
  g_calls.push_back("app.Render");
  return false;
}

}  // namespace

TEST_F(Engine, SceneLoopEntersBeforeFrameDrawsSceneBeforeAppAndStopsOnMinusOne) {
  fs::path script = dir / "s.txt";
  std::ofstream(script) << "wait 1000\n";
  // The script must be in the environment before System_Initiate; "wait 1000" keeps the loop from
  // ending by the script first.
  setenv("PLATFORM_SCRIPT", script.string().c_str(), 1);
  hge->System_SetState(HGE_FRAMEFUNC, frameFunc);
  hge->System_SetState(HGE_RENDERFUNC, renderFunc);
  hge->System_SetState(HGE_USESOUND, false);
  ASSERT_TRUE(hge->System_Initiate());
  g_hge = hge;
  Recorder a("A"), b("B");
  a.pushAt2 = &b;
  b.quitAt = 2;
  g_calls.clear();
  hge->Scene_Set(&a, 1);
  EXPECT_TRUE(hge->System_Start());
  // On A's second frame the push makes B enter at once and render in A's place that same frame;
  // B's -1 on its own second frame ends the loop before any render.
  std::vector<std::string> want = {"A.Enter",
                                   "app.Frame", "A.Frame", "A.Render", "app.Render",
                                   "app.Frame", "A.Frame", "B.Enter", "B.Render", "app.Render",
                                   "app.Frame", "B.Frame", "B.Render", "app.Render",
                                   "app.Frame", "B.Frame"};
  EXPECT_EQ(g_calls, want);
  EXPECT_FLOAT_EQ(hge->Timer_GetDelta(), 1.0f / 60.0f);

  // Closing the pushed scene returns to the one beneath without entering it again.
  g_calls.clear();
  // Closing B leaves and notifies A instead of entering it again.
  hge->Scene_Close(&b);
  EXPECT_EQ(hge->Scene_GetCurrent(), &a);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"B.Leave", "A.Notify"}));
  hge->Scene_Push(&b, 1);
  // After Scene_Clear, B is no longer current, so closing it leaves nothing current.
  hge->Scene_Clear();
  hge->Scene_Close(&b);
  EXPECT_EQ(hge->Scene_GetCurrent(), nullptr);
  hge->System_Shutdown();
  // Removed so later tests do not run under the script.
  unsetenv("PLATFORM_SCRIPT");
}

TEST_F(Engine, SettingsDefaultsJunkAndWrites) {
  fs::path cfg = dir / "game.cfg";
  std::ofstream(cfg) << "[options]\nfullscreen=abc\nsoundvolume=70x\n";
  hge->System_SetState(HGE_INIFILE, hge::fromUtf8(cfg.string()).c_str());
  // A fully non-numeric value reads as 0, not as the default; the second read is there so the log
  // count below shows it is reported only once.
  EXPECT_EQ(hge->Ini_GetInt(L"options", L"fullscreen", 5), 0);   // junk counts as 0
  EXPECT_EQ(hge->Ini_GetInt(L"options", L"fullscreen", 5), 0);
  // Section names match regardless of case, and "70x" yields its leading 70 without being logged.
  EXPECT_EQ(hge->Ini_GetInt(L"OPTIONS", L"soundvolume", 100), 70);  // leading number
  EXPECT_EQ(hge->Ini_GetInt(L"options", L"musicvolume", 100), 100);
  EXPECT_EQ(hge->Ini_GetInt(L"profile", L"select", -1), -1);
  EXPECT_EQ(countOf(log(), "is not a number"), 1);  // one line for the junk key, once

  // The write goes straight to the file while keeping the keys already there; setting HGE_INIFILE
  // again rereads it from disk.
  hge->Ini_SetInt(L"profile", L"select", 0);
  EXPECT_NE(readText(cfg).find("select"), std::string::npos);
  EXPECT_NE(readText(cfg).find("fullscreen"), std::string::npos);  // other keys kept
  hge->System_SetState(HGE_INIFILE, hge::fromUtf8(cfg.string()).c_str());
  EXPECT_EQ(hge->Ini_GetInt(L"profile", L"select", -1), 0);

  // No settings file at all: defaults, nothing written.
  hge->System_SetState(HGE_INIFILE, L"");
  // With no settings file every read returns its default.
  EXPECT_EQ(hge->Ini_GetInt(L"profile", L"select", -1), -1);
}

TEST_F(Engine, PackFirstThenDiskAndMissingPackLogsOneLine) {
  writeZip(dir / "data.zip", {{"data/a.txt", "from pack"}, {"data/b.txt", "pack b"}});
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "a.txt") << "from disk";
  std::ofstream(dir / "data" / "c.txt") << "only disk";

  // A missing pack fails and logs exactly one line; the pack attached next is still usable.
  EXPECT_FALSE(hge->Resource_AttachPack(L"missing.zip"));
  EXPECT_EQ(countOf(log(), "Resource pack not found"), 1);
  ASSERT_TRUE(hge->Resource_AttachPack(L"data.zip"));

  struct Case {
    const wchar_t* name;
    const char* want;
  } cases[] = {{L"data/a.txt", "from pack"}, {L"data\\b.txt", "pack b"}, {L"data/c.txt", "only disk"},
               {L"data/none.txt", nullptr}};
  for (const Case& c : cases) {
    // Receives the byte count, since the loaded data carries no terminator.
    uint32_t size = 0;
    void* p = hge->Resource_Load(c.name, &size);
    if (!c.want) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr) << hge::toUtf8(c.name);
    EXPECT_EQ(std::string(static_cast<char*>(p), size), c.want);
    hge->Resource_Free(p);
  }
  // Backslashes become slashes and the name is placed under the program folder.
  EXPECT_EQ(hge::toUtf8(hge->Resource_MakePath(L"data\\ter\\0.ter")), (dir / "data/ter/0.ter").string());
}

TEST_F(Engine, EventsWaitFromFrameToFrameAndMovesMerge) {
  hgeInputEvent down, move1, move2;
  down.type = INPUT_MBUTTONDOWN;
  down.key = HGEK_LBUTTON;
  move1.type = move2.type = INPUT_MOUSEMOVE;
  move1.x = 10;
  move2.x = 20;
  // Empties the queue so events left from creation cannot shift what is read below.
  while (hge->Input_GetEvent(nullptr)) {
  }
  // Two moves then a press, with the left button held and the mouse at (20, 0).
  hge::testing::beginFrame({move1, move2, down}, {HGEK_LBUTTON}, 20, 0);
  EXPECT_TRUE(hge->Input_KeyDown(HGEK_LBUTTON));
  EXPECT_TRUE(hge->Input_GetKeyState(HGEK_LBUTTON));
  hgeInputEvent e;
  ASSERT_TRUE(hge->Input_GetEvent(&e));
  EXPECT_EQ(e.type, INPUT_MOUSEMOVE);
  EXPECT_EQ(e.x, 20);  // the two moves became one
  // In the next frame nothing is held, so KeyDown turns false while the deferred press is now
  // delivered.
  hge::testing::beginFrame({}, {}, 20, 0);
  EXPECT_FALSE(hge->Input_KeyDown(HGEK_LBUTTON));
  ASSERT_TRUE(hge->Input_GetEvent(&e));  // the press waited for this frame
  EXPECT_EQ(e.type, INPUT_MBUTTONDOWN);
  EXPECT_FALSE(hge->Input_GetEvent(&e));
}

TEST_F(Engine, RandomFloatStaysInRangeAndRepeatsFromASeed) {
  hge->Random_Seed(12345);
  std::vector<float> first;
  for (int i = 0; i < 20000; ++i) {
    float v = hge->Random_Float(100.0f, 700.0f);
    ASSERT_GE(v, 100.0f);
    ASSERT_LT(v, 700.0f);
    if (i < 10) first.push_back(v);
    // The bounds are inclusive at both ends, unlike Random_Float, whose upper bound is never
    // reached.
    int n = hge->Random_Int(-3, 3);
    ASSERT_GE(n, -3);
    ASSERT_LE(n, 3);
  }
  hge->Random_Seed(12345);
  for (float f : first) {
    EXPECT_EQ(hge->Random_Float(100.0f, 700.0f), f);
    // Repeats the interleaved Random_Int calls so the replay draws in the same order as the first
    // pass.
    hge->Random_Int(-3, 3);
  }
}

TEST_F(Engine, EarlyLogLinesReachTheLogFileOnceItIsSet) {
  hge->System_SetState(HGE_LOGFILE, L"");
  // Logged while no file is set; the line is kept and written once a file is set, ahead of later
  // lines.
  hge->System_Log(L"before %s", L"the file");
  hge->System_SetState(HGE_LOGFILE, hge::fromUtf8(logPath.string()).c_str());
  hge->System_Log(L"after");
  EXPECT_EQ(log(), "before the file\nafter\n");
}
