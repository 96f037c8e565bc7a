// The play object of rozidiz: level number, running score and level clock; owns the physics
// world, the terrain and the player's craft; loads "data/ter/%d.ter" from disk beside the
// program, decides when a level is completed (the cart at rest on the pad), lost or the last
// one, writes "SCORE" and "TIME" into the selected profile (and saves the store at once), and
// draws the field, the pad, the score and the clock. Relies on the engine (hgeCreate) for log,
// random numbers, key state, paths, lines and the scene switch back to the main menu.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class HGE;
class hgeScene;
class hgeSprite;

namespace rozidiz {

class BitmapFont;
class PhysicsWorld;
class Player;
class ProfileStore;
class Terrain;

// The level clock as drawn: whole seconds split into minutes and two-digit seconds ("1:05").
std::wstring ClockText(float seconds);

class Game {
 public:
  // Held-key query by Windows virtual-key code; the default reads the engine's key state.
  using KeySource = std::function<bool(int vk)>;

  // Nothing is owned but what the game builds itself; any pointer may be null (nothing drawn
  // for a missing sprite or font; without a store no level loads).
  Game(ProfileStore* profiles, BitmapFont* font, hgeSprite* balloonSprite, hgeSprite* cartSprite);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // A player's level set: level N is DIR/N.ter instead of the shipped data/ter/N.ter.
  void SetLevelFolder(const std::filesystem::path& dir) { levelFolder_ = dir; }
  // The file of level n, and its name as messages give it (relative for the shipped levels).
  std::filesystem::path LevelFile(int n) const;
  std::wstring LevelName(int n) const;

  void Clear();  // level 0, score 0: before a new run
  void Reset();
  // Resets, then loads the current level's file; false without a selected profile (a run is
  // always some pilot's), unless the level is only to be shown (the main menu's background).
  bool Load(bool forShow = false);
  // Runs the level for delta seconds of frame time: the world advances in fixed steps of
  // kStep (the keys act in every step), so a flight is the same at any frame rate; time left
  // over waits for the next frame. At most kMaxCatchUp seconds are made up in one frame.
  void Update(float delta);
  void Render();
  void LevelLost();

  // The scene Update returns to (scene stack cleared) one frame after the run ended.
  void SetMenuScene(hgeScene* scene) { menu_ = scene; }
  void SetKeySource(KeySource keys) { keys_ = std::move(keys); }
  bool KeyHeld(int vk) const;

  bool running = false;  // controls, HUD, pad marker, score and clock active
  bool over = false;     // the run ended (won or lost); back to the menu on the next Update
  bool won = false;      // the run ended with the last level landed

  int level() const { return level_; }
  void SetLevel(int level) { level_ = level; }
  float score() const { return score_; }
  float levelTime() const { return levelTime_; }
  bool loaded() const { return loaded_; }
  float startX() const { return startX_; }
  float startY() const { return startY_; }
  float padX() const { return padX_; }
  float padY() const { return padY_; }
  PhysicsWorld* world() const { return world_.get(); }
  Player* player() const { return player_.get(); }
  Terrain* terrain() const { return terrain_.get(); }

  static constexpr double kStep = 1.0 / 60.0;     // seconds of world time per step
  static constexpr double kMaxCatchUp = 0.25;     // seconds; a longer stall is not made up

  // Landing: cart closer to the pad than this (pixels), craft slower than kLandSpeed (px/s).
  static constexpr float kLandDistance = 16.0f;
  static constexpr float kLandSpeed = 5.0f;
  // The landing test on the cart's offset from the pad and the craft's mean velocity.
  static bool Landed(float dx, float dy, float vx, float vy) {
    return dx * dx + dy * dy < kLandDistance * kLandDistance && vx * vx + vy * vy < kLandSpeed * kLandSpeed;
  }

 private:
  bool step();  // one fixed step; true when the level ended in it (won, lost or the next one)

  HGE* hge_;
  ProfileStore* profiles_;
  BitmapFont* font_;
  hgeSprite* balloonSprite_;
  hgeSprite* cartSprite_;
  hgeScene* menu_ = nullptr;
  KeySource keys_;
  std::unique_ptr<PhysicsWorld> world_;
  std::unique_ptr<Player> player_;
  std::unique_ptr<Terrain> terrain_;
  float startX_ = 0, startY_ = 0, padX_ = 0, padY_ = 0;
  int level_ = 0;
  float score_ = 0;
  float levelTime_ = 0;  // seconds in the current level
  double pending_ = 0;   // frame time not yet stepped, seconds
  bool loaded_ = false;  // a level is in the world (the last Load succeeded)
  std::filesystem::path levelFolder_;  // empty: the shipped levels
  bool fresh_ = false;   // loaded and not yet updated
};

}  // namespace rozidiz
