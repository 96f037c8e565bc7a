// Where a program's data lies: beside its executable in the build tree, or under the install
// tree's data folder (bin/../share/tarvost/<folder>/) once installed; and the project's version.
// Plain C++ with no SDL, so the Qt editor shares it with the SDL programs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace core {

// The one version of the project ("1.0.0").
const char* projectVersion();

struct DataFolder {
  std::filesystem::path dir;  // absolute, no trailing separator
  bool installed = false;     // dir lies in an install tree, which is never written to
};

// exeDir: the folder of the running executable; program: its file name. The data folder is
// named after the program, or after its name's part before the first "-" (kimbrel-nomusic uses
// kimbrel's). Installed when exeDir/<bin-to-data>/<that name> exists; otherwise the data lies
// beside the executable.
DataFolder findDataFolder(const std::filesystem::path& exeDir, std::string_view program);

// True when an argument is "--version"; then "NAME (tarvost-games) VERSION" has been written
// to standard output and the program should end with 0.
bool printVersionIfAsked(int argc, char** argv, std::string_view name);

// True when an argument is "--help" or "-h"; then the program's usage (its arguments, the
// environment it reads, where its manual is) has been written to standard output.
bool printHelpIfAsked(int argc, char** argv, std::string_view name);

// "--levels DIR": a folder of the player's own levels. A bare name (no "/", not "." or "..")
// stands for $XDG_DATA_HOME/tarvost/<game>/levels/NAME (game: "Rozidiz"; HOME/.local/share
// when XDG_DATA_HOME is not set); anything else is a path, taken from the current folder.
struct LevelsArgument {
  bool given = false;
  std::filesystem::path dir;  // absolute when given
  std::string error;          // "--levels needs a folder" and the like; empty when fine
};
LevelsArgument findLevelsArgument(int argc, char** argv, std::string_view game);
std::filesystem::path resolveLevelsFolder(std::string_view arg, std::string_view game);

}  // namespace core
