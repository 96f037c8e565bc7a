// Test fixture shared by the gameplay tests, the replay tests, the autopilot that writes the
// replays, and the benchmarks: a Game on the headless engine with a selected profile in a
// temporary folder, level files taken from a given program folder, and input fed as held
// arrow keys frame by frame (1/60 s each), or from a replay script in the platform's format.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "ui/ProfileStore.h"

class HGE;
class hgeSprite;

namespace rozidiz {
class BitmapFont;
}

namespace rozidiz::gametest {

constexpr float kFrame = 1.0f / 60.0f;

// The build's rozidiz folder (where data/ter/N.ter lie), from ROZIDIZ_DIR or the compiled default.
std::filesystem::path shippedProgramDir();

class LevelRunner {
 public:
  // programDir: folder holding data/ter; the profile and log go to a fresh temporary folder.
  explicit LevelRunner(const std::filesystem::path& programDir, unsigned seed = 1);
  // The same with pictures and font, for runs that draw (any of them may be null).
  LevelRunner(const std::filesystem::path& programDir, unsigned seed, BitmapFont* font,
              hgeSprite* balloon, hgeSprite* cart);
  ~LevelRunner();

  // Clear, level = n, Load, running set (as the game scene would). False when Load fails.
  bool start(int level);
  // One frame of delta seconds with these keys (Windows virtual-key codes) held.
  void frame(const std::vector<int>& heldVk, float delta = kFrame);
  // Plays a script's key commands and waits; returns false with *error on a bad script.
  // stopAtLevelChange: stop as soon as the level number changes or the run is over.
  bool play(const std::string& scriptText, std::string* error, bool stopAtLevelChange = true,
            double extraSeconds = 0);

  std::string log() const;  // the engine log so far
  Game& game() { return *game_; }
  ProfileStore& profiles() { return *profiles_; }
  const std::filesystem::path& folder() const { return dir_; }
  int frames() const { return frames_; }

 private:
  HGE* hge_;
  std::filesystem::path dir_;
  std::unique_ptr<ProfileStore> profiles_;
  std::unique_ptr<Game> game_;
  int frames_ = 0;
};

// The cart's health as the log tells it: 1 less every "Cart damaged on X." line from the given
// position on (the line shows X to two decimals).
float healthFromLog(const std::string& log, size_t from = 0, size_t to = std::string::npos);

}  // namespace rozidiz::gametest
