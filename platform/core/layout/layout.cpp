// Data folder and version lookup. GAMES_VERSION and GAMES_DATA_FROM_BIN (the data folder
// relative to the programs' folder in an install tree) come from the build.
#include "core/layout.h"

#include <cstdio>
#include <cstring>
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

}  // namespace core
