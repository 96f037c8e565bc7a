// ProfileStore: the file's byte layout, the operations' rules, round trips of every value type,
// crash-safe saving, and damaged files (kept as far as complete, one log line, no crash).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hge/hge.h"
#include "hge/wide.h"
#include "ui/ProfileStore.h"

using namespace rozidiz;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, so
// comparisons and logText still work before anything has been written.
std::vector<uint8_t> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void writeAll(const fs::path& p, const std::vector<uint8_t>& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
// Appends a 32-bit value low byte first. For example, 340 (0x154) gives 54 01 00 00, and -7 gives
// F9 FF FF FF through the unsigned cast.
void i32(std::vector<uint8_t>& o, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  o.insert(o.end(), {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)});
}
// Appends a length counted in characters, then each character as a two-byte unit with a zero high
// byte, so "Ann" gives 03 00 00 00 41 00 6E 00 6E 00. Only ASCII text comes out right this way.
void units(std::vector<uint8_t>& o, const std::string& s) {
  i32(o, static_cast<int32_t>(s.size()));
  for (char c : s) o.insert(o.end(), {uint8_t(c), 0});
}

// The engine's log, redirected into the test's folder.
struct ProfilesTest : ::testing::Test {
  fs::path dir;
  HGE* hge = nullptr;
  void SetUp() override {
    // The process id and the test's name keep each test's folder apart, and the folder is emptied
    // first so no file left by an earlier run is read.
    dir = fs::temp_directory_path() / ("rozidiz_profiles_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_LOGFILE, hge::fromUtf8((dir / "game.log").string()).c_str());
  }
  void TearDown() override {
    hge->Release();
    fs::remove_all(dir);
  }
  std::wstring path(const char* name) const { return hge::fromUtf8((dir / name).string()); }
  std::string logText() const {
    auto b = readAll(dir / "game.log");
    return std::string(b.begin(), b.end());
  }
};

// Ann in slot 2 as the store writes her: the profile count, the slot, the value count, then for
// each value its name, a type and a payload. Type 2 holds text as units and type 0 holds a 32-bit
// integer.
std::vector<uint8_t> annBytes() {
  std::vector<uint8_t> b;
  i32(b, 1);
  i32(b, 2);
  i32(b, 3);
  units(b, "_PLAYERNAME_");
  i32(b, 2);
  units(b, "Ann");
  units(b, "SCORE");
  i32(b, 0);
  i32(b, 340);
  units(b, "TIME");
  i32(b, 0);
  i32(b, 75);
  return b;
}

}  // namespace

TEST_F(ProfilesTest, ByteLayoutOfAnEmptyStoreAndOfAnn) {
  ProfileStore s;
  ASSERT_TRUE(s.Save(path("empty.dat")));
  // An empty store is just a zero profile count.
  EXPECT_EQ(readAll(dir / "empty.dat"), (std::vector<uint8_t>{0, 0, 0, 0}));

  s.Select(2);
  s.SetName(L"Ann");
  s.SetInteger(L"SCORE", 340);
  s.SetInteger(L"TIME", 75);
  ASSERT_TRUE(s.Save(path("profile.dat")));
  EXPECT_EQ(readAll(dir / "profile.dat"), annBytes());
  // Whatever temporary file a save uses, none with .tmp in its name may remain in the folder.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "temporary file left";

  ProfileStore again;
  ASSERT_TRUE(again.Load(path("profile.dat")));
  EXPECT_EQ(again.SelectedIndex(), -1) << "loading selects none";
  EXPECT_EQ(again.Select(2), 2);
  EXPECT_STREQ(again.GetName(), L"Ann");
  EXPECT_EQ(again.GetInteger(L"TIME"), 75);
}

TEST_F(ProfilesTest, OperationRules) {
  ProfileStore s;
  EXPECT_EQ(s.Select(-2), -1);
  EXPECT_EQ(s.Select(3), 3) << "selecting an empty slot creates an unnamed profile";
  EXPECT_TRUE(s.Exists(3));
  EXPECT_EQ(s.GetName(), nullptr);
  s.SetName(L"Bob");
  s.SetInteger(L"SCORE", 5);
  EXPECT_EQ(s.GetInteger(L"_PLAYERNAME_"), 0) << "get-integer of a string is 0";
  EXPECT_EQ(s.GetString(L"SCORE"), nullptr) << "get-string of an integer is none";
  EXPECT_EQ(s.GetInteger(L"score"), 0) << "names are case-sensitive";
  s.SetInteger(L"", 9);
  // The two values are the name and SCORE.
  EXPECT_EQ(s.profiles()[0].values.size(), 2u) << "an empty name sets nothing";
  s.SetString(L"_PLAYERNAME_", L"");
  EXPECT_EQ(s.GetName(), nullptr) << "an empty text leaves a type-0 value and no name";
  EXPECT_EQ(s.profiles()[0].values[0].type, ProfileValue::Integer);
  s.Create(1, L"Cy");
  EXPECT_STREQ(s.GetName(1), L"Cy");
  EXPECT_EQ(s.SelectedIndex(), 3);
  // -1 stands for the selected profile, so slot 3 goes and slot 1 stays.
  s.Delete(-1);
  EXPECT_FALSE(s.Exists(-1));
  EXPECT_FALSE(s.Exists(3));
  EXPECT_TRUE(s.Exists(1));
  EXPECT_EQ(s.Select(-7), -1);
  s.SetInteger(L"SCORE", 1);  // no selected profile: nothing
  // With an index, the read goes to profile 1, which holds no SCORE, so 0 comes back.
  EXPECT_EQ(s.GetInteger(L"SCORE", 1), 0);
}

TEST_F(ProfilesTest, EveryValueTypeSurvivesARoundTrip) {
  // Types as read here: 1 carries four bytes, kept bit for bit even as a NaN; 3 carries a byte
  // count, then the bytes; 4 carries one byte; 2 carries a unit count, then the units. Two of the
  // values have empty names.
  std::vector<uint8_t> b;
  i32(b, 1);
  i32(b, 4);
  i32(b, 4);
  units(b, "F");
  i32(b, 1);
  i32(b, 0x7fc00001);  // a NaN's bits
  units(b, "B");
  i32(b, 3);
  i32(b, 3);
  b.insert(b.end(), {0xde, 0xad, 0x00});
  units(b, "");
  i32(b, 4);
  b.push_back(1);
  i32(b, 0);  // empty name
  i32(b, 2);
  i32(b, 2);
  b.insert(b.end(), {0x3d, 0xd8, 0x00, 0xde});  // a surrogate pair stays two units
  writeAll(dir / "profile.dat", b);
  ProfileStore s;
  ASSERT_TRUE(s.Load(path("profile.dat")));
  // Save without a path writes back to the file last loaded.
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(readAll(dir / "profile.dat"), b);
}

// A value of a type outside 0 to 4 has no payload: it is kept, the values and profiles after it
// are read as usual, and a save writes the file back unchanged.
TEST_F(ProfilesTest, UnknownValueTypesHaveNoPayloadAndLoseNothing) {
  std::vector<uint8_t> b;
  // Two profiles. Slot 0 holds four values, and ODD (type 9) and the empty-named value (type -7)
  // are each followed directly by the next value's name.
  i32(b, 2);
  i32(b, 0);  // profile 0: an unknown type between its name and its score
  i32(b, 4);
  units(b, "_PLAYERNAME_");
  i32(b, 2);
  units(b, "Ann");
  units(b, "ODD");
  i32(b, 9);
  units(b, "");
  i32(b, -7);
  units(b, "SCORE");
  i32(b, 0);
  i32(b, 340);
  i32(b, 1);  // profile 1 after it
  i32(b, 1);
  units(b, "_PLAYERNAME_");
  i32(b, 2);
  units(b, "Bo");
  writeAll(dir / "profile.dat", b);
  ProfileStore s;
  ASSERT_TRUE(s.Load(path("profile.dat")));
  EXPECT_EQ(logText().find("damaged"), std::string::npos) << logText();
  ASSERT_EQ(s.profiles().size(), 2u);
  EXPECT_EQ(s.profiles()[0].values.size(), 4u);
  EXPECT_EQ(s.profiles()[0].values[1].type, 9);
  EXPECT_EQ(s.profiles()[0].values[2].type, -7);
  EXPECT_EQ(s.GetInteger(L"SCORE", 0), 340);
  EXPECT_STREQ(s.GetName(1), L"Bo");
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(readAll(dir / "profile.dat"), b);
}

TEST_F(ProfilesTest, FailedSaveKeepsTheOldFileAndSaysSo) {
  ProfileStore s;
  s.Create(1, L"Dee");
  ASSERT_TRUE(s.Save(path("profile.dat")));
  const auto before = readAll(dir / "profile.dat");
  writeAll(dir / "blocker", {1});
  // Only the log text added by the failing save is searched.
  const size_t logged = logText().size();
  EXPECT_FALSE(s.Save(path("blocker/profile.dat")));  // a file where the folder should be
  EXPECT_NE(logText().substr(logged).find("Could not save profiles"), std::string::npos);
  EXPECT_STREQ(s.GetName(1), L"Dee");
  EXPECT_EQ(readAll(dir / "profile.dat"), before);
}

TEST_F(ProfilesTest, MissingFileIsCreatedEmpty) {
  ProfileStore s;
  // A missing file is written at once with a zero count and counts as a success. Where its folder
  // is missing, the write fails and nothing is loaded.
  EXPECT_TRUE(s.Load(path("profile.dat")));
  EXPECT_EQ(readAll(dir / "profile.dat"), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_FALSE(s.Load(path("no/such/folder/profile.dat")));
  EXPECT_TRUE(s.profiles().empty());
}

TEST_F(ProfilesTest, DamagedFilesKeepCompleteProfilesAndLogOneLine) {
  // Two profiles: Ann, then one more whose data is damaged in various ways.
  std::vector<uint8_t> good = annBytes();
  // Raising the count to two makes the parser expect a second profile after Ann.
  good[0] = 2;
  std::vector<uint8_t> second;
  // The second profile: slot 4, one value, SCORE of type 0 holding 9.
  i32(second, 4);
  i32(second, 1);
  units(second, "SCORE");
  i32(second, 0);
  i32(second, 9);
  struct Case {
    const char* what;
    std::vector<uint8_t> tail;
    size_t kept;
  };
  std::vector<Case> cases = {
      {"complete", second, 2},
      {"ends inside the second profile", {second.begin(), second.end() - 3}, 1},
      {"huge value count", {}, 1},
      {"negative name length", {}, 1},
      {"name longer than the file", {}, 1},
  };
  // Each damaged tail starts at slot 4. It then has either a value count of 0x7fffffff with no
  // values after it, a name length of -1, or a name of 0x40000000 units (2^31 bytes), far past the
  // file's end.
  i32(cases[2].tail, 4), i32(cases[2].tail, 0x7fffffff);
  i32(cases[3].tail, 4), i32(cases[3].tail, 1), i32(cases[3].tail, -1);
  i32(cases[4].tail, 4), i32(cases[4].tail, 1), i32(cases[4].tail, 0x40000000);
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    file.insert(file.end(), c.tail.begin(), c.tail.end());
    writeAll(dir / "profile.dat", file);
    const size_t before = logText().size();
    ProfileStore s;
    // Load succeeds only for the complete file, yet a damaged file still keeps Ann in slot 2.
    EXPECT_EQ(s.Load(path("profile.dat")), c.kept == 2) << c.what;
    EXPECT_EQ(s.profiles().size(), c.kept) << c.what;
    EXPECT_STREQ(s.GetName(2), L"Ann") << c.what;
    const std::string added = logText().substr(before);
    // A damaged file adds exactly one log line; a sound one adds none.
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), c.kept == 2 ? 0 : 1) << c.what << ": " << added;
  }
  // Every cut of a valid file loads without a crash and keeps only complete profiles.
  std::vector<uint8_t> full = good;
  full.insert(full.end(), second.begin(), second.end());
  // A cut at any length shorter than the file fails with an error text and keeps at most one
  // profile.
  for (size_t n = 0; n < full.size(); ++n) {
    std::vector<Profile> out;
    std::string error;
    EXPECT_FALSE(ParseProfiles(full.data(), n, out, &error));
    EXPECT_LE(out.size(), 1u);
    EXPECT_FALSE(error.empty());
  }
  // A profile count of -1 is refused, and a null error pointer is accepted.
  const std::vector<uint8_t> negative{0xff, 0xff, 0xff, 0xff};
  std::vector<Profile> out;
  EXPECT_FALSE(ParseProfiles(negative.data(), negative.size(), out, nullptr));
}
