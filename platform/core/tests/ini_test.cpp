/*
 * Checks that IniFile reads settings from memory with names matched regardless of case,
 * surrounding quotes stripped and numbers taken from their leading digits, and that values set
 * after a failed load survive a save and a reload.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ini.h"

TEST(Ini, PrivateProfileRules) {
  core::IniFile ini;
  ASSERT_TRUE(ini.loadFromMemory(
      "\xEF\xBB\xBF[Options]\nFullScreen = 1\nname = \"Quoted Text\" \njunk=abc\nneg=-12xyz\n"
      "f=2.5e1s\nempty=\n"));
  EXPECT_EQ(ini.getInt("options", "fullscreen", 7), 1);  // names ignore case
  EXPECT_EQ(ini.getString("OPTIONS", "NAME"), "Quoted Text");
  EXPECT_EQ(ini.getInt("options", "junk", 7), 0);  // not a number: 0, not the default
  EXPECT_EQ(ini.getInt("options", "neg", 7), -12);
  // 2.5e1s reads as 25: the exponent is kept and the trailing letter ignored.
  EXPECT_DOUBLE_EQ(ini.getFloat("options", "f", 1), 25.0);
  // An empty value gives the default, unlike a non-number such as junk, which gives 0.
  EXPECT_EQ(ini.getInt("options", "empty", 7), 7);
  EXPECT_EQ(ini.getInt("options", "absent", 7), 7);
  EXPECT_EQ(ini.getInt("nosection", "fullscreen", -1), -1);
  EXPECT_EQ(ini.getString("options", "absent", "def"), "def");
}

TEST(Ini, SavesAndReloads) {
  auto dir = std::filesystem::temp_directory_path() / ("core_ini_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  core::IniFile ini;
  EXPECT_FALSE(ini.load(dir / "game.cfg"));  // missing: empty but usable
  ini.setInt("profile", "select", 3);
  ini.setString("options", "title", "Rozidiz");
  // With no path given, save writes to the path of the earlier failed load.
  ASSERT_TRUE(ini.save());
  core::IniFile back;
  ASSERT_TRUE(back.load(dir / "game.cfg"));
  EXPECT_EQ(back.getInt("profile", "select", -1), 3);
  EXPECT_EQ(back.getString("options", "title"), "Rozidiz");
  std::filesystem::remove_all(dir);
}
