// Data folder and version lookup. GAMES_VERSION and GAMES_DATA_FROM_BIN (the data folder
// relative to the programs' folder in an install tree) come from the build.
#include "core/layout.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace core {

const char* projectVersion() {
  return GAMES_VERSION;
}

DataFolder findDataFolder(const std::filesystem::path& exeDir, std::string_view program) {
  const std::string_view names[] = {program, program.substr(0, program.find('-'))};
  for (std::string_view folder : names) {
    if (folder.empty() || folder.find('/') != std::string_view::npos) continue;
    std::error_code ec;
    std::filesystem::path installed =
        (exeDir / GAMES_DATA_FROM_BIN / std::filesystem::path(folder)).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) {
      std::string s = installed.string();
      while (s.size() > 1 && s.back() == '/') s.pop_back();
      return {s, true};
    }
  }
  return {exeDir, false};
}

bool printVersionIfAsked(int argc, char** argv, std::string_view name) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::strcmp(argv[i], "--version") == 0) {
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
constexpr Usage kUsages[] = {
    {"rozidiz", "", "a balloon-and-cart physics lander"},
    {"vatrel", " [windowed]", "a one-screen UFO lander (full screen unless the first argument is \"windowed\")"},
    {"kimbrel", "", "a platform shooter"},
    {"kimbrel-nomusic", "", "a platform shooter (the build without music)"},
    {"orvane", "", "a planet-gravity flight sandbox"},
};

}  // namespace

bool printHelpIfAsked(int argc, char** argv, std::string_view name) {
  bool asked = false;
  for (int i = 1; i < argc; ++i)
    if (argv[i] && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) asked = true;
  if (!asked) return false;
  std::string_view arguments, about;
  for (const Usage& u : kUsages)
    if (u.program == name) arguments = u.arguments, about = u.about;
  const int n = static_cast<int>(name.size());
  std::printf("Usage: %.*s [--help] [--version]%.*s\n", n, name.data(),
              static_cast<int>(arguments.size()), arguments.data());
  if (!about.empty()) std::printf("%.*s: %.*s.\n", n, name.data(), static_cast<int>(about.size()), about.data());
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

}  // namespace core
