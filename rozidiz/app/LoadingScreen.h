// LoadingScreen: the start-up picture with "Rozidiz N%...". Stage 0 is drawn at construction;
// Advance(n) runs every stage after the current one up to n, in order, drawing a whole frame
// and logging "Loading N%..." for each. Sprites and font belong to the resource manager.
#pragma once

#include "hge/hge.h"
#include "hge/hgesprite.h"

namespace rozidiz {

class GameApp;
class ResourceManager;
class BitmapFont;

class LoadingScreen {
 public:
  // shown: false loads the stages without drawing them (a test flight, whose recorded time
  // starts with the level's first frame).
  LoadingScreen(GameApp* app, ResourceManager* resources, bool shown = true);
  ~LoadingScreen();
  LoadingScreen(const LoadingScreen&) = delete;
  LoadingScreen& operator=(const LoadingScreen&) = delete;

  void Advance(int stage);
  int Stage() const { return stage_; }

  hgeSprite* Loading() const { return loading_; }
  hgeSprite* Logo() const { return logo_; }
  hgeSprite* Player() const { return player_; }
  hgeSprite* Balloon() const { return balloon_; }
  BitmapFont* Font() const { return font_; }

 private:
  void run(int stage);

  HGE* hge_;
  GameApp* app_;
  ResourceManager* resources_;
  hgeSprite* loading_ = nullptr;
  hgeSprite* logo_ = nullptr;
  hgeSprite* player_ = nullptr;
  hgeSprite* balloon_ = nullptr;
  BitmapFont* font_ = nullptr;
  bool shown_ = true;
  int stage_ = -1;
};

}  // namespace rozidiz
