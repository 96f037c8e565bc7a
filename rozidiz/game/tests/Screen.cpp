// Screen: engine window, pack and resources for drawing runs.
#include "Screen.h"

#include <cstdio>
#include <cstdlib>

#include "core/files.h"
#include "game/Game.h"
#include "hge/hge.h"
#include "hge/wide.h"
#include "ui/ResourceManager.h"

namespace rozidiz::gametest {

Screen::Screen(const std::filesystem::path& programDir) : hge_(hgeCreate(HGE_VERSION)) {
  // Overwrite is off, so these drivers are only defaults: a driver already chosen in the
  // environment wins.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // As in a script run: the software renderer, whose pictures are the same on every machine.
  if (!std::getenv("PLATFORM_SCRIPT")) {
    // The script holds one long wait and no input commands. If the file can't be opened, no script
    // is set and the engine runs without one.
    const auto script = std::filesystem::temp_directory_path() / "rozidiz_screen.script";
    FILE* f = std::fopen(script.c_str(), "w");
    if (f) {
      std::fputs("wait 100000000\n", f);
      std::fclose(f);
      setenv("PLATFORM_SCRIPT", script.c_str(), 1);
    }
  }
  core::setProgramDir(programDir);
  hge_->System_SetState(HGE_WINDOWED, true);
  hge_->System_SetState(HGE_USESOUND, false);
  hge_->System_SetState(HGE_SCREENWIDTH, 800);
  hge_->System_SetState(HGE_SCREENHEIGHT, 600);
  // On failure ok_ stays false, so draw does nothing and the destructor skips System_Shutdown but
  // still releases the engine.
  if (!hge_->System_Initiate()) return;
  hge_->Resource_AttachPack(L"data.zip", nullptr);
  resources_ = std::make_unique<ResourceManager>();
  resources_->ChangeScript(L"data/resource.res", true);
  font = resources_->GetFont(L"default_fnt");
  balloon = resources_->GetSprite(L"balloon");
  cart = resources_->GetSprite(L"player");
  ok_ = true;
}

Screen::~Screen() {
  // Resources are freed first, while the engine is still initiated.
  resources_.reset();
  if (target_) hge_->Target_Free(target_);
  if (ok_) hge_->System_Shutdown();
  hge_->Release();
}

void Screen::draw(Game& game, bool toScreen) {
  if (!ok_) return;
  // The target is created on the first off-screen draw and reused; 0 as the scene target means the
  // screen.
  if (!toScreen && !target_) target_ = hge_->Target_Create(800, 600, false);
  if (!hge_->Gfx_BeginScene(toScreen ? 0 : target_)) return;
  hge_->Gfx_Clear(0xFFFFFFFF);
  game.Render();
  hge_->Gfx_EndScene();
}

bool Screen::shot(const std::filesystem::path& png) {
  // No result of the snapshot is read; success is judged only by the file existing afterwards.
  hge_->System_Snapshot(hge::fromUtf8(png.string()).c_str());
  return std::filesystem::exists(png);
}

}  // namespace rozidiz::gametest
