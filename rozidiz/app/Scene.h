// Scene: one screen of the game (main menu, game, profile). The engine's scene manager calls
// the nine operations of hgeScene on the current scene; this base adds what every scene holds:
// its own engine reference and the application, read from the engine's application pointer.
#pragma once

#include "hge/hge.h"

namespace rozidiz {

class GameApp;

class Scene : public hgeScene {
 public:
  Scene();
  ~Scene() override;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

 protected:
  HGE* hge_;
  GameApp* app_;  // null when the engine holds no application
};

}  // namespace rozidiz
