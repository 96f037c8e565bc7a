#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/files.h"

namespace fs = std::filesystem;

TEST(Files, Cp1251RoundTrip) {
  std::string cp = "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8 abc";  // "Привет Ёё abc"
  std::string utf8 = core::cp1251ToUtf8(cp);
  EXPECT_EQ(utf8, "Привет Ёё abc");
  EXPECT_EQ(core::utf8ToCp1251(utf8), cp);
  EXPECT_EQ(core::utf8ToCp1251("日"), "?");
  EXPECT_EQ(core::utf8ToCp1251("\xE0\x80"), "?");  // cut sequence
}

TEST(Files, WindowsNamesResolveBesideTheProgram) {
  auto dir = fs::temp_directory_path() / ("core_files_" + std::to_string(::getpid()));
  fs::create_directories(dir / "Media");
  std::ofstream(dir / "Media" / "Music.mp3") << "x";
  std::ofstream(dir / "Неуязвимость.bmp") << "x";
  core::setProgramDir(dir);
  EXPECT_EQ(core::mapWindowsPath("Media\\Music.mp3"), dir / "Media" / "Music.mp3");
  EXPECT_EQ(core::mapWindowsPath("media\\MUSIC.MP3"), dir / "Media" / "Music.mp3");
  EXPECT_EQ(core::mapWindowsPath("\xCD\xE5\xF3\xFF\xE7\xE2\xE8\xEC\xEE\xF1\xF2\xFC.bmp", true),
            dir / "Неуязвимость.bmp");
  EXPECT_EQ(core::mapWindowsPath("/abs/x.txt"), fs::path("/abs/x.txt"));
  fs::remove_all(dir);
}

TEST(Files, AtomicWriteReplacesOrKeepsTheOldFile) {
  auto dir = fs::temp_directory_path() / ("core_atomic_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto f = dir / "profile.dat";
  ASSERT_TRUE(core::writeFileAtomic(f, "old", 3));
  ASSERT_TRUE(core::writeFileAtomic(f, "newer", 5));
  auto data = core::readFile(f);
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string(data->begin(), data->end()), "newer");
  // A target that cannot be replaced (a folder in its place) fails and leaves no temp file.
  fs::create_directories(dir / "taken");
  std::string err;
  EXPECT_FALSE(core::writeFileAtomic(dir / "taken", "x", 1, &err));
  EXPECT_FALSE(err.empty());
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(core::readFile(dir / "missing"));
  fs::remove_all(dir);
}
