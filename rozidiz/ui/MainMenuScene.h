// MainMenuScene: Play, Profile, Records, Options and Quit over the first level, which keeps
// running (uncontrolled) behind the menu. Play starts a new run when the selected profile has
// no time yet, else (or without a profile) opens the profile scene, saying why when the
// pilot's run is over; Escape quits like Quit. The level runs behind the menu whenever it
// shows, with or without a pilot, also back from the profile scene.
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
  void Notify() override;
  int Frame(float delta) override;
  void Render() override;

  hgeGUI* Gui() const { return gui_.get(); }

 private:
  void openProfiles(bool runIsOver = false);
  void showLevel();

  std::unique_ptr<hgeGUI> gui_;
  BitmapFont* font_ = nullptr;
};

}  // namespace rozidiz
