// MainMenuScene: Play, Profile, Records, Options and Quit over the first level, which keeps
// running (uncontrolled) behind the menu. Play starts a new run when the selected profile has
// no time yet, else (or without a profile) opens the profile scene; Escape quits like Quit.
#pragma once

#include <memory>

#include "app/Scene.h"
#include "hge/hgegui.h"

namespace rozidiz {

class BitmapFont;

class MainMenuScene : public Scene {
 public:
  enum Id { kPlay = 2, kProfile = 3, kRecords = 4, kOptions = 5, kQuit = 6 };

  MainMenuScene();
  ~MainMenuScene() override;

  void Enter() override;
  int Frame(float delta) override;
  void Render() override;

  hgeGUI* Gui() const { return gui_.get(); }

 private:
  void openProfiles();

  std::unique_ptr<hgeGUI> gui_;
  BitmapFont* font_ = nullptr;
};

}  // namespace rozidiz
