// GameScene: the level in play. Escape (or its GUI reporting 1) returns to the main menu with
// a half-second fade; the game is updated every frame and drawn over white with a position
// read-out of the last input event on the bottom line.
#pragma once

#include <memory>

#include "app/Scene.h"
#include "hge/hgegui.h"

namespace rozidiz {

class BitmapFont;

class GameScene : public Scene {
 public:
  GameScene();
  ~GameScene() override;

  void Enter() override;
  int Frame(float delta) override;
  void Render() override;

 private:
  std::unique_ptr<hgeGUI> gui_;
  BitmapFont* font_ = nullptr;
};

}  // namespace rozidiz
