// MainMenuScene: the menu's buttons and the background run of the first level.
#include "ui/MainMenuScene.h"

#include "app/GameApp.h"
#include "app/InputState.h"
#include "app/LoadingScreen.h"
#include "app/ScreenTransition.h"
#include "game/Game.h"
#include "ui/BitmapFont.h"
#include "ui/GuiControls.h"
#include "ui/GuiLoader.h"
#include "ui/ProfileScene.h"
#include "ui/ProfileStore.h"
#include "ui/ResourceManager.h"

namespace rozidiz {

MainMenuScene::MainMenuScene() = default;
MainMenuScene::~MainMenuScene() = default;

// The controls are built only on the first Enter and reused afterwards, while the level restarts
// on every Enter. The loader and its reader end with this block; the buttons stay in gui_.
void MainMenuScene::Enter() {
  if (!gui_) {
    gui_ = std::make_unique<hgeGUI>();
    GuiLoader loader(L"data/gui.res", gui_.get(), app_ ? app_->Resources() : nullptr, app_ ? app_->Strings() : nullptr);
    loader.LoadControl(kPlay, kGuiButton, L"mainmenu.btn_play");
    loader.LoadControl(kProfile, kGuiButton, L"mainmenu.btn_profile");
    loader.LoadControl(kRecords, kGuiButton, L"mainmenu.btn_records");
    loader.LoadControl(kOptions, kGuiButton, L"mainmenu.btn_options");
    loader.LoadControl(kQuit, kGuiButton, L"mainmenu.btn_quit");
    if (app_ && app_->Resources()) font_ = app_->Resources()->GetFont(L"default_fnt");
  }
  showLevel();
}

// The first level runs behind the menu whenever it shows, with or without a pilot.
void MainMenuScene::showLevel() {
  // Clear comes before Load, so the level restarts instead of adding to the old one.
  if (app_ && app_->GetGame()) {
    app_->GetGame()->Clear();
    app_->GetGame()->Load(true);
  }
}

// Reloads only when no level is loaded, for example after Play cleared the game and Load failed.
void MainMenuScene::Notify() {
  // Back from the profile scene, which Play may have opened after failing to load a run.
  if (app_ && app_->GetGame() && !app_->GetGame()->loaded()) showLevel();
}

void MainMenuScene::openProfiles(bool runIsOver) {
  app_->Transition()->Start(0, 0.5f, 1.0f);
  ProfileScene* profile = app_->Profile();
  if (profile) profile->SetRunOverNotice(runIsOver);
  hge_->Scene_Push(profile, 1);
}

// The game updates every frame behind the menu. Escape overrides whatever id the container
// reported this frame.
int MainMenuScene::Frame(float delta) {
  if (!app_) return 0;
  int id = gui_ ? gui_->Update(delta) : 0;
  if (app_->Input()->Pressed(27)) id = kQuit;
  Game* game = app_->GetGame();
  if (game) game->Update(delta);
  switch (id) {
    case kPlay: {
      ProfileStore* profiles = app_->Profiles();
      // Play counts as fresh with no profile store, or when TIME reads 0.
      bool fresh = !profiles || profiles->GetInteger(L"TIME", -1) == 0;
      // The game is cleared before trying. If Load fails, the level stays cleared until Notify
      // reloads it on return.
      if (game) game->Clear();
      if (fresh && game && game->Load()) {
        app_->Transition()->Start(0, 0.5f, 1.0f);
        // Empties the scene stack and then sets the play scene, so the menu does not remain
        // underneath.
        hge_->Scene_Clear();
        hge_->Scene_Set(app_->Play(), 1);
      } else {
        openProfiles(!fresh);
      }
      break;
    }
    case kProfile:
      openProfiles();
      break;
    case kQuit:
      // Returns -1 only when Exit agrees; otherwise the menu keeps running.
      if (app_->Exit()) return -1;
      break;
    default:  // Records and Options have no screens
      break;
  }
  return 0;
}

void MainMenuScene::Render() {
  // Draw order: white background, the level, the logo, then the buttons on top.
  hge_->Gfx_Clear(0xFFFFFFFF);
  if (app_ && app_->GetGame()) app_->GetGame()->Render();
  if (app_ && app_->Loading() && app_->Loading()->Logo()) app_->Loading()->Logo()->Render(400, 200);
  if (gui_) gui_->Render();
  if (font_) {
    font_->SetColor(0xFF000000);
    font_->SetScale(1.0f);
  }
}

}  // namespace rozidiz
