// LevelRunner: the headless game used by tests, replays, the autopilot and benchmarks.
#include "LevelRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

#include "core/files.h"
#include "core/keys.h"
#include "core/script.h"
#include "hge/hge.h"
#include "hge/testing.h"
#include "hge/wide.h"

namespace fs = std::filesystem;

namespace rozidiz::gametest {

// Checks the environment variable first, then the compiled default, then the working directory.
fs::path shippedProgramDir() {
  if (const char* env = std::getenv("ROZIDIZ_DIR")) return env;
#ifdef ROZIDIZ_BUILD_DIR
  return ROZIDIZ_BUILD_DIR;
#else
  return fs::current_path();
#endif
}

LevelRunner::LevelRunner(const fs::path& programDir, unsigned seed)
    : LevelRunner(programDir, seed, nullptr, nullptr, nullptr) {}

LevelRunner::LevelRunner(const fs::path& programDir, unsigned seed, BitmapFont* font, hgeSprite* balloon,
                         hgeSprite* cart)
    : hge_(hgeCreate(HGE_VERSION)) {
  // The process id and a per-process counter keep each runner's folder distinct; remove_all clears
  // anything left from an earlier run.
  static int serial = 0;
  dir_ = fs::temp_directory_path() /
         ("rozidiz_level_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  core::setProgramDir(programDir);
  // Sends the engine log into the temporary folder, where log() reads it back.
  hge_->System_SetState(HGE_LOGFILE, hge::fromUtf8((dir_ / "game.log").string()).c_str());
  // A fixed seed makes random values drawn through the engine, such as the craft's start x, repeat
  // from run to run.
  hge_->Random_Seed(static_cast<int>(seed));
  hge::testing::setDelta(kFrame);
  profiles_ = std::make_unique<ProfileStore>();
  profiles_->Load(hge::fromUtf8((dir_ / "profile.dat").string()));
  profiles_->Select(0);
  profiles_->SetName(L"Tester");
  profiles_->SetInteger(L"SCORE", 0);
  profiles_->SetInteger(L"TIME", 0);
  game_ = std::make_unique<Game>(profiles_.get(), font, balloon, cart);
}

// The game goes first because it was given the profile store's pointer. The folder is removed with
// an error code, so a failed removal does not throw.
LevelRunner::~LevelRunner() {
  game_.reset();
  profiles_.reset();
  hge_->Release();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

bool LevelRunner::start(int level) {
  game_->Clear();
  game_->SetLevel(level);
  if (!game_->Load()) return false;
  game_->running = true;
  return true;
}

// Starts a headless frame with the held keys and no other input, then advances the game by delta.
void LevelRunner::frame(const std::vector<int>& heldVk, float delta) {
  hge::testing::beginFrame({}, heldVk, 0, 0);
  game_->Update(delta);
  ++frames_;
}

bool LevelRunner::play(const std::string& text, std::string* error, bool stopAtLevelChange,
                       double extraSeconds) {
  core::Script script;
  if (!core::parseScript(text, script, error)) return false;
  std::set<int> held;  // virtual-key codes
  const int level = game_->level();
  // When stopAtLevelChange is false, this never stops the run.
  auto changed = [&] { return stopAtLevelChange && (game_->level() != level || game_->over); };
  auto vks = [&] { return std::vector<int>(held.begin(), held.end()); };
  // As the platform's script player: waits add up to a script time, and a command takes effect
  // in the first frame whose time has reached it (frame j of the level is at j * 1000 / 60 ms).
  double scriptMs = 0;
  long at = 0;  // frames played
  // Frame j runs at j*1000/60 ms. After a 100 ms wait, frames 0 to 5 run (0 to 83.3 ms). Frame 6,
  // at exactly 100 ms, is left for the next command; the small epsilon keeps rounding from running
  // it early.
  auto runUntil = [&](double ms) {
    while (at * 1000.0 / 60.0 + 1e-6 < ms && !changed()) {
      frame(vks());
      ++at;
    }
  };
  for (const core::ScriptCommand& c : script.commands) {
    if (changed()) return true;
    const int vk = core::vkFromScancode(c.scancode);
    switch (c.kind) {
      case core::ScriptCommand::KeyDown: held.insert(vk); break;
      case core::ScriptCommand::KeyUp: held.erase(vk); break;
      case core::ScriptCommand::Wait:
        scriptMs += c.ms;
        runUntil(scriptMs);
        break;
      // Commands of any other kind are ignored.
      default: break;
    }
  }
  held.clear();
  // Extra frames run with every key released; 0.5 s gives 30 frames at the default delta.
  const long n = std::lround(extraSeconds * 60.0);
  for (long i = 0; i < n && !changed(); ++i) frame({});
  return true;
}

std::string LevelRunner::log() const {
  std::ifstream in(dir_ / "game.log", std::ios::binary);
  // Reads the whole file as bytes; a missing log gives an empty string.
  return {std::istreambuf_iterator<char>(in), {}};
}

float healthFromLog(const std::string& log, size_t from, size_t to) {
  const std::string mark = "Cart damaged on ";
  float health = 1;
  // Counts only marks that start before `to`, and searches again from one byte past each hit.
  // Lines of 0.25 and 0.50 give 0.25. The log shows two decimals, so the result can differ
  // slightly from the cart's own health.
  for (size_t at = log.find(mark, from); at != std::string::npos && at < to; at = log.find(mark, at + 1))
    health -= std::strtof(log.c_str() + at + mark.size(), nullptr);
  return health;
}

}  // namespace rozidiz::gametest
