// ProfileScene: five player slots. Clicking an empty slot (or its New button) opens the name
// entry there; Enter or Tab creates the profile, selects it and saves the store; Delete removes
// a profile; clicking a named row selects it. Shows the selected profile's score and time.
// Leaving stores the selected index in the settings ("profile", "select").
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

  ProfileScene();
  ~ProfileScene() override;

  void Enter() override;
  void Leave() override;
  int Frame(float delta) override;
  void Render() override;

  int EditingSlot() const { return editing_; }
  hgeGUI* Gui() const { return gui_.get(); }

 private:
  void openEntry(int slot);
  void storeSelection();

  std::unique_ptr<hgeGUI> gui_;
  BitmapFont* font_ = nullptr;
  int editing_ = -1;  // slot being named, -1 none
};

}  // namespace rozidiz
