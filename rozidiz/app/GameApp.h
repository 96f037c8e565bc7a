// GameApp: the game's application object. PreInit and Init create, in a fixed order and
// behind the loading screen, the resource pack, resource manager, string table, input
// snapshot, transition, profile store, the three scenes and the game; every frame it refreshes
// the input, shows the frame rate in the title, takes a screenshot on F5, keeps the player's
// Alt+Enter choice in the settings ("options", "fullscreen") and runs the transition; Render
// draws the transition and the cursor over the current scene.
#pragma once

#include <filesystem>
#include <memory>

#include "app/EngineApp.h"
#include "hge/hgesprite.h"

namespace rozidiz {

class InputState;
class IniReader;
class ResourceManager;
class StringTable;
class ProfileStore;
class ScreenTransition;
class LoadingScreen;
class Scene;
class ProfileScene;
class Game;

// What the command line asked for (main.cpp parses it).
struct LaunchOptions {
  std::filesystem::path levels;  // a player's level set; empty: the shipped levels
  bool testPilot = false;        // straight into the set's first level; quit when the run ends
};

class GameApp : public EngineApp {
 public:
  GameApp();
  explicit GameApp(LaunchOptions options) : options_(std::move(options)) {}
  ~GameApp() override;

  bool PreInit() override;
  bool Init() override;
  bool Frame(float delta) override;
  bool Render() override;

  InputState* Input() const { return input_; }
  ResourceManager* Resources() const { return resources_; }
  StringTable* Strings() const { return strings_; }
  ProfileStore* Profiles() const { return profiles_; }
  ScreenTransition* Transition() const { return transition_; }
  LoadingScreen* Loading() const { return loading_; }
  Scene* MainMenu() const { return mainMenu_; }
  Scene* Play() const { return gameScene_; }
  ProfileScene* Profile() const { return profileScene_; }
  rozidiz::Game* GetGame() const { return game_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  // Under --test-pilot: every level of the set was landed.
  bool TestLanded() const;

 private:
  void checkLevelAndLayout();
  bool startTestFlight();
  LaunchOptions options_;
  InputState* input_ = nullptr;
  IniReader* config_ = nullptr;
  ResourceManager* resources_ = nullptr;
  StringTable* strings_ = nullptr;
  ProfileStore* profiles_ = nullptr;
  ScreenTransition* transition_ = nullptr;
  Scene* mainMenu_ = nullptr;
  Scene* gameScene_ = nullptr;
  ProfileScene* profileScene_ = nullptr;
  LoadingScreen* loading_ = nullptr;
  float width_ = 0, height_ = 0, halfW_ = 0, halfH_ = 0;
  rozidiz::Game* game_ = nullptr;
  float fpsTime_ = 0;        // seconds since the title last changed
  bool windowed_ = true;     // the window mode last seen (and stored in the settings)
  hgeSprite* cursor_ = nullptr;  // owned by the resource manager
};

}  // namespace rozidiz
