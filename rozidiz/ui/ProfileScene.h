// ProfileScene: five player slots. Clicking an empty slot (or its New button) opens the name
// entry there; Enter or Tab creates the profile, selects it and saves the store; Delete removes
// a profile, but only by a click pressed kDeleteArmDelay or more after the button turned into
// Delete (or the screen opened); clicking a named row selects it. Shows the selected profile's
// score and time. Leaving stores the selected index in the settings ("profile", "select"). Sent
// here by Play for a pilot whose run is over, it says so while that pilot is selected.
#pragma once

#include <memory>

#include "app/Scene.h"
#include "hge/hgegui.h"

namespace rozidiz {

class BitmapFont;

class ProfileScene : public Scene {
 public:
  enum Id { kWindow = 1, kLabel = 2, kBack = 3, kInput = 4, kSlot0 = 5 };
  static constexpr int kSlots = 5;
  static constexpr double kDeleteArmDelay = 0.5;  // seconds a new Delete ignores clicks

  ProfileScene();
  ~ProfileScene() override;

  void Enter() override;
  void Leave() override;
  int Frame(float delta) override;
  void Render() override;

  // Set before the scene is entered: Play found the selected pilot's run over.
  void SetRunOverNotice(bool on) { runOver_ = on; }
  int EditingSlot() const { return editing_; }
  hgeGUI* Gui() const { return gui_.get(); }

 private:
  void openEntry(int slot);
  void storeSelection();

  std::unique_ptr<hgeGUI> gui_;
  BitmapFont* font_ = nullptr;
  int editing_ = -1;  // slot being named, -1 none
  bool runOver_ = false;  // say that the selected pilot has flown (until the scene is left)
  double clock_ = 0;      // seconds of frames this scene has run, over all its visits
  double pressAt_ = -1e9;  // clock_ at the latest left-button press
  double deleteSince_[kSlots] = {};  // clock_ when each slot's Delete caption appeared
};

}  // namespace rozidiz
