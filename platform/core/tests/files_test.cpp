/*
 * Tests the core file helpers: CP1251 and UTF-8 conversion, resolving Windows-style names beside
 * the program folder, atomic writes, removal of leftover temp files and numbered copies of damaged
 * files. Each test works in its own temporary folder named with the process ID and removes it at
 * the end. setProgramDir sets state that later mapWindowsPath calls read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "core/files.h"

namespace fs = std::filesystem;

// The CP1251 bytes must become the UTF-8 text and come back unchanged. A character outside CP1251,
// and a cut UTF-8 sequence, each become a single '?'.
TEST(Files, Cp1251RoundTrip) {
  std::string cp = "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8 abc";  // "Привет Ёё abc"
  std::string utf8 = core::cp1251ToUtf8(cp);
  EXPECT_EQ(utf8, "Привет Ёё abc");
  EXPECT_EQ(core::utf8ToCp1251(utf8), cp);
  EXPECT_EQ(core::utf8ToCp1251("日"), "?");
  EXPECT_EQ(core::utf8ToCp1251("\xE0\x80"), "?");  // cut sequence
}

// Backslashes act as folder separators and letter case is ignored, so "media\\MUSIC.MP3" finds
// Media/Music.mp3. With the second argument true, the CP1251 bytes must match the UTF-8 name
// written above. An absolute name comes back unchanged.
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

// The second write must replace the whole content, so "old" leaves no trace. A missing file reads
// as an empty optional.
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
  // Exactly one regular file, profile.dat, may be left; a failed write must remove its temp file.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(core::readFile(dir / "missing"));
  fs::remove_all(dir);
}

// Only files named exactly ".profile.dat.tmp-" plus digits qualify. Such a file is removed when
// its process is gone or is this one, or when it has been stale for two hours even if its PID is
// alive again. The parent's fresh file stays, and so do the seven non-matching entries.
TEST(Files, StaleTempFilesOfThisNameAloneAreRemoved) {
  auto dir = fs::temp_directory_path() / ("core_stale_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto put = [&](const std::string& name) { std::ofstream(dir / name) << "x"; };
  const std::string me = std::to_string(::getpid()), parent = std::to_string(::getppid());
  const std::string gone = "999999999";  // above any PID the kernel hands out
  put("profile.dat");
  put(".profile.dat.tmp-" + gone);
  put(".profile.dat.tmp-" + me);
  put(".profile.dat.tmp-" + parent);     // a running program may be saving right now
  put(".profile.dat.tmp-1");             // PID taken again long after the kill
  // Backdating the file is what makes it removable even though PID 1 is running.
  fs::last_write_time(dir / ".profile.dat.tmp-1",
                      fs::file_time_type::clock::now() - std::chrono::hours(2));
  put(".profile.dat.tmp-" + gone + "x");  // not the pattern
  put(".profile.dat.tmp-");
  put(".game.cfg.tmp-" + gone);           // another file's
  put("profile.dat.tmp-" + gone);
  // This folder's name fits the pattern, but it must be kept because it is not a regular file.
  fs::create_directories(dir / (".profile.dat.tmp-" + gone + "0"));  // not a file

  auto removed = core::removeStaleTempFiles(dir / "profile.dat");
  std::set<std::string> names;
  for (auto& p : removed) names.insert(p.filename().string());
  const std::set<std::string> want = {".profile.dat.tmp-" + gone, ".profile.dat.tmp-" + me,
                                      ".profile.dat.tmp-1"};
  EXPECT_EQ(names, want);
  std::set<std::string> left;
  for (auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
  EXPECT_EQ(left.size(), 7u);
  for (auto& w : want) EXPECT_FALSE(left.count(w)) << w;
  fs::remove_all(dir);
}

// keepDamagedCopy copies the file, leaving it in place, to ".damaged" or the first free
// ".damaged.N" counting from 2. With no file it succeeds and sets the path empty. Once ".damaged"
// is removed, the third copy takes that name again and ".damaged.2" keeps "second".
TEST(Files, DamagedCopiesAreNumberedAndNeverReplaced) {
  auto dir = fs::temp_directory_path() / ("core_damaged_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto f = dir / "scores.top";
  auto text = [](const fs::path& p) {
    auto d = core::readFile(p);
    return d ? std::string(d->begin(), d->end()) : std::string("(none)");
  };
  fs::path kept = "unset";
  EXPECT_TRUE(core::keepDamagedCopy(f, &kept));  // no file: nothing to keep
  EXPECT_TRUE(kept.empty());
  std::ofstream(f) << "first";
  ASSERT_TRUE(core::keepDamagedCopy(f, &kept));
  EXPECT_EQ(kept, dir / "scores.top.damaged");
  std::ofstream(f) << "second";
  ASSERT_TRUE(core::keepDamagedCopy(f, &kept));
  EXPECT_EQ(kept, dir / "scores.top.damaged.2");
  fs::remove(dir / "scores.top.damaged");  // a gap is filled; later numbers stay as they are
  std::ofstream(f) << "third";
  ASSERT_TRUE(core::keepDamagedCopy(f, &kept));
  EXPECT_EQ(kept, dir / "scores.top.damaged");
  EXPECT_EQ(text(dir / "scores.top.damaged"), "third");
  EXPECT_EQ(text(dir / "scores.top.damaged.2"), "second");
  EXPECT_EQ(text(f), "third");
  fs::remove_all(dir);
}
