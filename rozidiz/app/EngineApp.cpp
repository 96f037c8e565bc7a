// EngineApp: engine set-up, callbacks to the current application, and the shutdown line.
#include "app/EngineApp.h"

#include <cmath>

#include "app/Scene.h"
#include "core/message.h"
#include "hge/wide.h"

namespace rozidiz {
namespace {

// The only object the engine's plain-function callbacks reach: each constructor takes it over, and
// a destructor clears it only while it still points at that object.
EngineApp* g_current = nullptr;

// With no current application, the frame callback answers true, which ends the loop, exit answers
// true, and render answers false; the frame time comes from the engine's timer.
bool FrameCallback() { return g_current ? g_current->Frame(g_current->Engine()->Timer_GetDelta()) : true; }
bool RenderCallback() { return g_current ? g_current->Render() : false; }
bool ExitCallback() { return g_current ? g_current->Exit() : true; }
bool FocusLostCallback() { return g_current ? g_current->FocusLost() : true; }
bool FocusGainedCallback() { return g_current ? g_current->FocusGained() : true; }
bool GraphicsRestoredCallback() { return g_current ? g_current->GraphicsRestored() : true; }

}  // namespace

EngineApp::EngineApp() { g_current = this; }

// The in-game time is logged before System_Shutdown and Release, while the engine and its log are
// still there.
EngineApp::~EngineApp() {
  if (hge_) {
    hge_->System_Log(L"%s", InGameTimeLine(inGameTime_).c_str());
    hge_->System_Shutdown();
    hge_->Release();
    hge_ = nullptr;
  }
  if (g_current == this) g_current = nullptr;
}

EngineApp* EngineApp::Current() { return g_current; }

bool EngineApp::Frame(float delta) {
  inGameTime_ += delta;
  return false;
}

// Zero or negative time gives 00:00:00; 3725.9 s truncates to 3725, which is 1 h, 2 min and 5 s,
// so "01:02:05"; hours are not wrapped.
std::wstring EngineApp::InGameTimeLine(float seconds) {
  long total = seconds > 0 ? static_cast<long>(seconds) : 0;
  int h = static_cast<int>(total / 3600), m = static_cast<int>(total / 60 % 60), s = static_cast<int>(total % 60);
  return hge::format(L"  In game time: %0.2d:%0.2d:%0.2d", h, m, s);
}

// Every line is queued; it is logged here only when it was not logged already and the engine
// exists.
void EngineApp::Problem(const std::wstring& line, bool alreadyLogged) {
  if (!alreadyLogged && hge_) hge_->System_Log(L"%s", line.c_str());
  problems_.push_back(line);
}

// Lines are joined with a blank line between them, and the queue is emptied, so a second call with
// nothing new shows no box.
void EngineApp::ShowProblems(bool cannotStart) {
  if (problems_.empty()) return;
  std::wstring text;
  for (const std::wstring& line : problems_) text += (text.empty() ? L"" : L"\n\n") + line;
  problems_.clear();
  core::messageBox("Rozidiz", hge::toUtf8(text),
                   cannotStart ? core::MessageKind::Error : core::MessageKind::Warning);
}

void EngineApp::SetScene(Scene* scene, int flag) {
  if (hge_) hge_->Scene_Set(scene, flag);
}

bool EngineApp::Run(const wchar_t* folder, const wchar_t* title) {
  hge_ = hgeCreate(HGE_VERSION);
  if (!hge_) return false;
  hge_->System_SetState(HGE_APPPOINTER, static_cast<void*>(this));

  // If the folder cannot be built, the path stays empty and game.log and game.cfg are named
  // without a folder in front.
  if (!BuildUserFolder(folder, userFolder_, kUserFolderMax)) userFolder_.clear();

  hge_->System_SetState(HGE_SHOWSPLASH, false);
  hge_->System_SetState(HGE_LOGFILE, hge::format(L"%sgame.log", userFolder_.c_str()).c_str());
  hge_->System_SetState(HGE_INIFILE, hge::format(L"%sgame.cfg", userFolder_.c_str()).c_str());
  // A settings file that cannot be read (the engine logged it and leaves it alone).
  if (!hge_->System_GetErrorMessage().empty()) Problem(hge_->System_GetErrorMessage(), true);

  hge_->System_SetState(HGE_FRAMEFUNC, FrameCallback);
  hge_->System_SetState(HGE_RENDERFUNC, RenderCallback);
  hge_->System_SetState(HGE_EXITFUNC, ExitCallback);
  hge_->System_SetState(HGE_FOCUSLOSTFUNC, FocusLostCallback);
  hge_->System_SetState(HGE_FOCUSGAINFUNC, FocusGainedCallback);
  hge_->System_SetState(HGE_GFXRESTOREFUNC, GraphicsRestoredCallback);

  hge_->System_SetState(HGE_TITLE, title);
  hge_->System_SetState(HGE_USESOUND, false);
  // The window mode and the volumes are read only after the settings file is set, since Ini_GetInt
  // reads from it.
  hge_->System_SetState(HGE_WINDOWED, hge_->Ini_GetInt(L"options", L"fullscreen", 0) == 0);
  hge_->System_SetState(HGE_SCREENWIDTH, 800);
  hge_->System_SetState(HGE_SCREENHEIGHT, 600);
  hge_->System_SetState(HGE_SCREENBPP, 32);
  hge_->System_SetState(HGE_HIDEMOUSE, true);
  hge_->System_SetState(HGE_DONTSUSPEND, false);
  hge_->System_SetState(HGE_FPS, 60);
  hge_->System_SetState(HGE_TEXTUREFILTER, true);
  hge_->System_SetState(HGE_FXVOLUME, hge_->Ini_GetInt(L"options", L"soundvolume", 100));
  hge_->System_SetState(HGE_MUSVOLUME, hge_->Ini_GetInt(L"options", L"musicvolume", 100));

  // PreInit runs before the screen size is read back, so the size it sets is the one that is kept.
  if (!PreInit()) {
    hge_->System_Log(L"Error in PreInit() method.");
    return false;
  }
  screenWidth_ = static_cast<float>(hge_->System_GetState(HGE_SCREENWIDTH));
  screenHeight_ = static_cast<float>(hge_->System_GetState(HGE_SCREENHEIGHT));
  halfWidth_ = screenWidth_ * 0.5f;
  halfHeight_ = screenHeight_ * 0.5f;

  if (!hge_->System_Initiate()) {
    hge_->System_Log(L"Error in System_Initiate() method.");
    // The engine's error text becomes a problem, shown as an error box before Run returns false.
    Problem(L"The game cannot start: " + hge_->System_GetErrorMessage(), true);
    ShowProblems(true);
    return false;
  }
  hge_->System_Log(L"QOR Engine ver. %X.%X", 1, 0x40);
  hge_->Random_Seed(0);

  if (!Init()) {
    hge_->System_Log(L"Error! Engine not init.");
    ShowProblems(true);
    return false;
  }
  // The warnings gathered during start-up (settings and Init) are shown together, once, just
  // before the main loop starts.
  ShowProblems(false);
  hge_->System_Start();
  return true;
}

}  // namespace rozidiz
