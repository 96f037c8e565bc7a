// rozidiz: balloon-and-cart physics lander. Runs the application; ends with 1 when it could not
// start (the player has been told why), else 0. --levels plays a player's level set,
// --test-pilot flies it at once (exit status 0 when landed, 3 when not), --verify replays the
// levels' proofs (app/Verify.h).
#include <cstdio>
#include <cstring>
#include <iostream>

#include "app/GameApp.h"
#include "app/Verify.h"
#include "core/files.h"
#include "core/layout.h"

int main(int argc, char** argv) {
  if (!core::startProgram(argc, argv, "rozidiz")) return 0;
  const core::LevelsArgument levels = core::findLevelsArgument(argc, argv, "Rozidiz");
  if (!levels.error.empty()) {
    std::fprintf(stderr, "rozidiz: %s (see rozidiz --help)\n", levels.error.c_str());
    return 2;
  }
  rozidiz::LaunchOptions options;
  options.levels = levels.dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--test-pilot") == 0) options.testPilot = true;
    if (std::strcmp(argv[i], "--verify") == 0) {
      std::filesystem::path dir = core::programDir() / "data/ter";
      if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) dir = core::resolveLevelsFolder(argv[i + 1], "Rozidiz");
      std::error_code ec;
      const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
      return rozidiz::VerifyLevels(dir, ec ? std::filesystem::path(argv[0]) : self, std::cout);
    }
  }
  if (options.testPilot && !levels.given) {
    std::fprintf(stderr, "rozidiz: --test-pilot flies a level set: give it with --levels DIR\n");
    return 2;
  }
  // A test pilot keeps a user folder of its own: the player's pilots and settings are untouched.
  auto* app = new rozidiz::GameApp(options);
  const bool ran = app->Run(options.testPilot ? L"tarvost/Rozidiz/test-pilot" : L"tarvost/Rozidiz", L"Rozidiz");
  const bool landed = app->TestLanded();
  delete app;
  if (!ran) return 1;
  return options.testPilot && !landed ? 3 : 0;
}
