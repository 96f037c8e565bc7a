// GameApp: creation order, per-frame services and the shutdown order of the game's objects.
#include "app/GameApp.h"

#include "core/files.h"
#include "hge/filecheck.h"
#include "hge/wide.h"

#include "app/GameScene.h"
#include "app/IniReader.h"
#include "app/InputState.h"
#include "app/LoadingScreen.h"
#include "app/ScreenTransition.h"
#include "game/Game.h"
#include "ui/MainMenuScene.h"
#include "ui/ProfileScene.h"
#include "ui/ProfileStore.h"
#include "ui/ResourceManager.h"
#include "ui/StringTable.h"

namespace rozidiz {

GameApp::GameApp() = default;

GameApp::~GameApp() {
  delete input_;
  input_ = nullptr;
  delete transition_;
  transition_ = nullptr;
  delete profiles_;
  profiles_ = nullptr;
  delete mainMenu_;
  mainMenu_ = nullptr;
  delete gameScene_;
  gameScene_ = nullptr;
  delete profileScene_;
  profileScene_ = nullptr;
  delete game_;
  game_ = nullptr;
  delete config_;
  config_ = nullptr;
  delete strings_;
  strings_ = nullptr;
  delete loading_;  // holds only an engine reference; its sprites are the manager's
  loading_ = nullptr;
  delete resources_;
  resources_ = nullptr;
}

bool GameApp::PreInit() {
  config_ = new IniReader(hge_->Resource_MakePath(L"data/config.ini"));
  hge_->System_SetState(HGE_SCREENWIDTH, 800);
  hge_->System_SetState(HGE_SCREENHEIGHT, 600);
  hge_->System_SetState(HGE_DONTSUSPEND, true);
  hge_->System_SetState(HGE_FPS, 60);
  hge_->System_SetState(HGE_ICON, L"101");
  hge_->System_SetState(HGE_APPPOINTER, static_cast<void*>(this));
  return true;
}

bool GameApp::Init() {
  hge_->Resource_AttachPack(L"data.zip", nullptr);
  width_ = static_cast<float>(hge_->System_GetState(HGE_SCREENWIDTH));
  height_ = static_cast<float>(hge_->System_GetState(HGE_SCREENHEIGHT));
  halfW_ = width_ * 0.5f;
  halfH_ = height_ * 0.5f;

  // Without its resource script the game has nothing to show: it says so and does not start.
  if (void* script = hge_->Resource_Load(L"data/resource.res", nullptr)) {
    hge_->Resource_Free(script);
  } else {
    Problem(hge::format(L"The game cannot start: its data is missing (data/resource.res is neither in "
                        L"data.zip nor in the data folder of %S).",
                        core::programDir().string().c_str()));
    return false;
  }

  resources_ = new ResourceManager();
  resources_->ChangeScript(L"data/resource.res", true);
  strings_ = new StringTable(L"data/strings.res");
  cursor_ = resources_->GetSprite(L"cursor");

  loading_ = new LoadingScreen(this, resources_, !options_.testPilot);
  if (!loading_->Font())
    Problem(L"The font 'default_fnt' is not declared in the resource scripts: no text can be drawn.");
  else if (!loading_->Font()->Problem().empty())
    Problem(loading_->Font()->Problem(), true);
  loading_->Advance(5);

  input_ = new InputState();
  transition_ = new ScreenTransition(25.0f, nullptr);

  profiles_ = new ProfileStore();
  profiles_->Load(hge::format(L"%sprofile.dat", UserFolder().c_str()));
  if (!profiles_->Problem().empty()) Problem(profiles_->Problem(), true);
  profiles_->Select(hge_->Ini_GetInt(L"profile", L"select", -1));

  mainMenu_ = new MainMenuScene();
  gameScene_ = new GameScene();
  profileScene_ = new ProfileScene();

  loading_->Advance(10);

  game_ = new Game(profiles_, loading_->Font(), loading_->Balloon(), loading_->Player());
  game_->SetMenuScene(mainMenu_);
  if (!options_.levels.empty()) game_->SetLevelFolder(options_.levels);
  InputState* input = input_;
  game_->SetKeySource([input](int vk) { return input->Held(vk); });

  checkLevelAndLayout();

  windowed_ = hge_->System_GetState(HGE_WINDOWED);
  transition_->Start(0, 1.0f, 1.0f);
  if (options_.testPilot) return startTestFlight();
  SetScene(mainMenu_, 1);
  return true;
}

// A test flight (an editor's Play, a proof being replayed): the first profile of this user
// folder, made when there is none, flies the set from its first level at once.
bool GameApp::startTestFlight() {
  if (!profiles_->Exists(0)) {
    profiles_->Create(0, L"Test pilot");
    profiles_->Save();
  }
  profiles_->Select(0);
  game_->Clear();
  if (!game_->Load()) {
    Problem(L"The test flight cannot start: " + game_->LevelName(0) + L" cannot be played.");
    return false;
  }
  SetScene(gameScene_, 1);
  return true;
}

bool GameApp::TestLanded() const {
  return game_ && game_->won;
}

// The first level (the menu flies it, and every run starts there) and the menus' layout.
void GameApp::checkLevelAndLayout() {
  std::vector<uint8_t> bytes;
  std::string why;
  const std::wstring first = game_->LevelName(0);
  switch (hge::readWholeFile(game_->LevelFile(0), bytes, &why)) {
    case hge::ReadResult::Missing:
      Problem(L"Terrain not found: " + first + L" (the first level): there is no level to play.");
      break;
    case hge::ReadResult::Unreadable:
      Problem(hge::format(L"Terrain file %s (the first level) cannot be read (%S): there is "
                          L"no level to play.", first.c_str(), why.c_str()));
      break;
    case hge::ReadResult::Ok:
      break;
  }
  const IniReader layout(hge_->Resource_MakePath(L"data/gui.res"));
  if (!layout.Problem().empty())
    Problem(L"Layout file data/gui.res " + layout.Problem() + L": the menus' controls are not where "
            L"they belong.");
}

bool GameApp::Frame(float delta) {
  input_->Refresh();
  // A test flight ends with its run (landed or lost), or with Escape.
  if (options_.testPilot && game_ && (game_->over || input_->Pressed(27))) return true;
  fpsTime_ += delta;
  if (fpsTime_ > 1.0f) {
    fpsTime_ -= 1.0f;
    hge_->System_SetState(HGE_TITLE, hge::format(L"fps %d", hge_->Timer_GetFPS()).c_str());
  }
  if (input_->Pressed(116)) hge_->System_Snapshot(nullptr, 0);
  // Alt+Enter switches the window mode in the engine; the next start keeps the choice.
  const bool windowed = hge_->System_GetState(HGE_WINDOWED);
  if (windowed != windowed_) {
    windowed_ = windowed;
    hge_->Ini_SetInt(L"options", L"fullscreen", windowed ? 0 : 1);
  }
  transition_->Update(delta);
  EngineApp::Frame(delta);
  return false;
}

bool GameApp::Render() {
  if (transition_) transition_->Render();
  if (cursor_ && input_) cursor_->Render(input_->X(), input_->Y());
  return false;
}

}  // namespace rozidiz
