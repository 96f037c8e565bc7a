// LoadingScreen stages: 0 font and "loading", 1 "logo", 2 "player" and "balloon".
#include "app/LoadingScreen.h"

#include "ui/BitmapFont.h"
#include "ui/ResourceManager.h"

namespace rozidiz {

LoadingScreen::LoadingScreen(GameApp* app, ResourceManager* resources, bool shown)
    : hge_(hgeCreate(HGE_VERSION)), app_(app), resources_(resources), shown_(shown) {
  // Moves stage_ from -1 to 0, so the first picture appears as soon as the object exists.
  Advance(0);
}

LoadingScreen::~LoadingScreen() { hge_->Release(); }

void LoadingScreen::Advance(int stage) {
  while (stage_ + 1 < stage) run(stage_ + 1);
  run(stage);
}

void LoadingScreen::run(int n) {
  if (resources_) {
    switch (n) {
      case 0:
        font_ = resources_->GetFont(L"default_fnt");
        loading_ = resources_->GetSprite(L"loading");
        break;
      case 1:
        logo_ = resources_->GetSprite(L"logo");
        break;
      case 2:
        player_ = resources_->GetSprite(L"player");
        balloon_ = resources_->GetSprite(L"balloon");
        break;
      default:
        break;
    }
  }
  // Without a font nothing is drawn, but the stage still counts and is logged.
  if (shown_ && font_ && hge_->Gfx_BeginScene(0)) {
    hge_->Gfx_Clear(0x00000000);
    if (loading_) loading_->Render(0, 0);
    font_->SetColor(0xFFFFFFFF);
    // Halved as integers first, e.g. width 801 gives 400.
    float cx = static_cast<float>(hge_->System_GetState(HGE_SCREENWIDTH) / 2);
    float cy = static_cast<float>(hge_->System_GetState(HGE_SCREENHEIGHT) / 2);
    font_->Print(cx, cy, 2, L"Rozidiz %d%%...", n * 10);
    hge_->Gfx_EndScene();
  }
  stage_ = n;
  hge_->System_Log(L"Loading %d%%...", n * 10);
}

}  // namespace rozidiz
