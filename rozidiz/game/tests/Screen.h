// The headless engine with a window (SDL offscreen, software renderer), the data pack and the
// game's pictures and font: for the frame benchmark and the level screenshots.
#pragma once

#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>

class HGE;
class hgeSprite;

namespace rozidiz {
class BitmapFont;
class Game;
class ResourceManager;
}  // namespace rozidiz

namespace rozidiz::gametest {

class Screen {
 public:
  explicit Screen(const std::filesystem::path& programDir);
  ~Screen();
  bool ok() const { return ok_; }
  // One frame of the game scene: white field, the game, the position read-out left out.
  // toScreen false: drawn into a render target of the screen's size, with no present.
  void draw(Game& game, bool toScreen = true);
  bool shot(const std::filesystem::path& png);

  BitmapFont* font = nullptr;
  hgeSprite* balloon = nullptr;
  hgeSprite* cart = nullptr;

 private:
  HGE* hge_;
  std::unique_ptr<ResourceManager> resources_;
  bool ok_ = false;
  uintptr_t target_ = 0;  // HTARGET for off-screen frames
};

}  // namespace rozidiz::gametest
