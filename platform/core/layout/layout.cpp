// Data folder and version lookup. GAMES_VERSION and GAMES_DATA_FROM_BIN (the data folder
// relative to the programs' folder in an install tree) come from the build.
#include "core/layout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace core {

const char* projectVersion() {
  return GAMES_VERSION;
}

// Tries the program's name, then its part before the first '-' (for example "kimbrel-nomusic",
// then "kimbrel"), as a folder under exeDir/GAMES_DATA_FROM_BIN. The first one that is a directory
// is returned with true. When none is, exeDir comes back with false. A name with no '-' is tried
// twice, since substr(0, npos) is the whole name.
DataFolder findDataFolder(const std::filesystem::path& exeDir, std::string_view program) {
  const std::string_view names[] = {program, program.substr(0, program.find('-'))};
  for (std::string_view folder : names) {
    // An empty name, or one holding '/', is never tried.
    if (folder.empty() || folder.find('/') != std::string_view::npos) continue;
    std::error_code ec;
    std::filesystem::path installed =
        (exeDir / GAMES_DATA_FROM_BIN / std::filesystem::path(folder)).lexically_normal();
    // With the error_code overload, a failing check counts as "not a directory" and throws
    // nothing.
    if (std::filesystem::is_directory(installed, ec)) {
      std::string s = installed.string();
      while (s.size() > 1 && s.back() == '/') s.pop_back();
      return {s, true};
    }
  }
  return {exeDir, false};
}

// Any argument after argv[0] that equals --version counts. True tells the caller that the version
// was printed and the program can end.
bool printVersionIfAsked(int argc, char** argv, std::string_view name) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::strcmp(argv[i], "--version") == 0) {
      // The %.*s precision is needed because a string_view need not end in a null byte.
      std::printf("%.*s (tarvost-games) %s\n", static_cast<int>(name.size()), name.data(),
                  GAMES_VERSION);
      std::fflush(stdout);
      return true;
    }
  }
  return false;
}

namespace {

// What each SDL game takes on its command line beyond --help and --version.
struct Usage {
  std::string_view program, arguments, about;
};
// printHelpIfAsked looks each entry up by the exact program name. For a name not listed, it prints
// the usage line without extra arguments and leaves out the description line.
constexpr Usage kUsages[] = {
    {"rozidiz", " [--levels DIR [--test-pilot]] [--verify [DIR]]",
     "a balloon-and-cart physics lander.\n"
     "  --levels DIR   play the levels DIR/0.ter, 1.ter, ... instead of the shipped ones (a bare\n"
     "                 name: $XDG_DATA_HOME/tarvost/Rozidiz/levels/NAME/)\n"
     "  --test-pilot   with --levels: straight into the first level with a test pilot of its own\n"
     "                 (kept apart from the player's pilots); ends when the run ends, with exit\n"
     "                 status 0 when every level was landed, 3 when not\n"
     "  --verify [DIR] replay each level's proof N.ter.run headless and say whether it still\n"
     "                 lands; exit status 1 when one does not (no DIR: the shipped levels)"},
    {"vatrel", " [windowed] [--levels DIR]",
     "a one-screen UFO lander (full screen unless the first argument is \"windowed\").\n"
     "  --levels DIR   play DIR/lands.ini and the land files it names (a bare name:\n"
     "                 $XDG_DATA_HOME/tarvost/Vatrel/levels/NAME/)"},
    {"kimbrel", " [--levels DIR]",
     "a platform shooter.\n"
     "  --levels DIR   play DIR/level1.map, level2.map, ... (a bare name:\n"
     "                 $XDG_DATA_HOME/tarvost/Kimbrel/levels/NAME/)"},
    {"kimbrel-nomusic", " [--levels DIR]",
     "a platform shooter (the build without music).\n"
     "  --levels DIR   play DIR/level1.map, level2.map, ... (a bare name:\n"
     "                 $XDG_DATA_HOME/tarvost/Kimbrel/levels/NAME/)"},
    {"orvane", "", "a planet-gravity flight sandbox."},
};

}  // namespace

bool printHelpIfAsked(int argc, char** argv, std::string_view name) {
  bool asked = false;
  // All arguments are scanned, so --help or -h counts wherever it stands.
  for (int i = 1; i < argc; ++i)
    if (argv[i] && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) asked = true;
  if (!asked) return false;
  std::string_view arguments, about;
  for (const Usage& u : kUsages)
    if (u.program == name) arguments = u.arguments, about = u.about;
  const int n = static_cast<int>(name.size());
  std::printf("Usage: %.*s [--help] [--version]%.*s\n", n, name.data(),
              static_cast<int>(arguments.size()), arguments.data());
  if (!about.empty()) std::printf("%.*s: %.*s\n", n, name.data(), static_cast<int>(about.size()), about.data());
  std::printf(
      "\n"
      "Environment:\n"
      "  PLATFORM_SCRIPT=FILE   play an input script on a virtual clock (a replay)\n"
      "  PLATFORM_RECORD=FILE   record the input of a game played by hand as such a script\n"
      "  PLATFORM_DRAW=shots    under a script, draw only the frames it shoots\n"
      "  SDL_VIDEODRIVER, SDL_AUDIODRIVER, SDL_RENDER_DRIVER   SDL's own choices\n"
      "\n"
      "Alt+Enter switches between full screen and a window. The keys, files and script\n"
      "commands are in the manual page: man %.*s\n",
      n, name.data());
  std::fflush(stdout);
  return true;
}

// A bare name is non-empty, holds no '/', and is not "." or "..". For example, "mine" for game
// "Rozidiz" with XDG_DATA_HOME=/d gives /d/tarvost/Rozidiz/levels/mine. XDG_DATA_HOME is used only
// when it is absolute; otherwise HOME/.local/share is used. With neither set, the name is taken as
// a path relative to the working folder.
std::filesystem::path resolveLevelsFolder(std::string_view arg, std::string_view game) {
  namespace fs = std::filesystem;
  const bool bare = !arg.empty() && arg.find('/') == std::string_view::npos && arg != "." && arg != "..";
  if (bare) {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".local/share";
    if (!base.empty()) return base / "tarvost" / fs::path(game) / "levels" / fs::path(arg);
  }
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(arg), ec);
  // If absolute() fails, the argument as given is normalised instead.
  return (ec ? fs::path(arg) : p).lexically_normal();
}

// Each --levels is handled in turn, so a later one replaces the folder of an earlier one. A
// missing or empty value, or one starting with "--", stops the scan at once with an error set.
LevelsArgument findLevelsArgument(int argc, char** argv, std::string_view game) {
  LevelsArgument result;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i] || std::strcmp(argv[i], "--levels") != 0) continue;
    result.given = true;
    if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1] || std::strncmp(argv[i + 1], "--", 2) == 0) {
      result.error = "--levels needs a folder (or the name of one of your level sets)";
      return result;
    }
    result.dir = resolveLevelsFolder(argv[i + 1], game);
    // Steps over the folder argument that was just used.
    ++i;
  }
  return result;
}

}  // namespace core
