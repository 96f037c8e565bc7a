// GameScene: plays the game; Escape leaves for the main menu.
#include "app/GameScene.h"

#include "app/GameApp.h"
#include "app/InputState.h"
#include "app/ScreenTransition.h"
#include "game/Game.h"
#include "ui/BitmapFont.h"
#include "ui/ResourceManager.h"

namespace rozidiz {

// app_ comes from the engine's application pointer; if the resource manager does not exist yet,
// font_ stays null and Render skips the position read-out.
GameScene::GameScene() {
  if (app_ && app_->Resources()) font_ = app_->Resources()->GetFont(L"default_fnt");
}

GameScene::~GameScene() = default;

void GameScene::Enter() {
  // The GUI is made on the first Enter only and kept for later visits to this scene.
  if (!gui_) gui_ = std::make_unique<hgeGUI>();
  if (app_ && app_->GetGame()) app_->GetGame()->running = true;
}

int GameScene::Frame(float delta) {
  int result = gui_ ? gui_->Update(delta) : 0;
  // An Escape press (key 27) overrides whatever the GUI reported, so either path leads to the same
  // exit.
  if (app_ && app_->Input()->Pressed(27)) result = 1;
  if (result == 1 && app_) {
    // Start captures the picture still on screen, so it must run before the scene manager is
    // cleared and switched to the menu.
    app_->Transition()->Start(0, 0.5f, 1.0f);
    hge_->Scene_Clear();
    if (app_->MainMenu()) hge_->Scene_Set(app_->MainMenu(), 1);
  }
  // The game is still updated on the frame that leaves for the menu.
  if (app_ && app_->GetGame()) app_->GetGame()->Update(delta);
  return 0;
}

void GameScene::Render() {
  hge_->Gfx_Clear(0xFFFFFFFF);
  if (app_ && app_->GetGame()) app_->GetGame()->Render();
  if (gui_) gui_->Render();
  if (font_ && app_) {
    font_->SetScale(1.0f);
    font_->SetColor(0xFF000000);
    // The text's top sits one scaled font height above y = 600, e.g. height 20 at scale 1 prints
    // at y 580.
    font_->Print(5, 600 - font_->GetHeight() * font_->GetScale(), 0, L"x:%d, y:%d",
                 static_cast<int>(app_->Input()->X()), static_cast<int>(app_->Input()->Y()));
  }
}

}  // namespace rozidiz
