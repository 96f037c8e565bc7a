// EngineApp: binds one application object to the engine. Run sets the engine up (per-user
// folder, log "game.log", settings "game.cfg", window mode and volumes from the settings),
// calls PreInit, initialises the engine, calls Init and runs the main loop; the engine's
// callbacks reach the application through the process-wide current-application pointer.
// The destructor logs the in-game time and shuts the engine down. What keeps the program from
// running as it should is also told to the player: in one message box (and on standard error)
// before the main loop starts, or when start-up fails.
#pragma once

#include <string>
#include <vector>

#include "hge/hge.h"

namespace rozidiz {

class Scene;

class EngineApp {
 public:
  static constexpr int kUserFolderMax = 259;

  EngineApp();
  virtual ~EngineApp();
  EngineApp(const EngineApp&) = delete;
  EngineApp& operator=(const EngineApp&) = delete;

  // Handler table; the comments give the base behaviour.
  virtual bool PreInit() { return true; }
  virtual bool Init() { return true; }
  virtual bool Frame(float delta);  // in-game time += delta; false (true stops the loop)
  virtual bool Render() { return false; }
  virtual bool FocusLost() { return false; }
  virtual bool FocusGained() { return false; }
  virtual bool GraphicsRestored() { return false; }
  virtual bool Exit() { return true; }  // true: the program may end

  // folder: per-user folder name ("tarvost/Rozidiz"); title: window title.
  bool Run(const wchar_t* folder, const wchar_t* title);
  void SetScene(Scene* scene, int flag);

  static EngineApp* Current();

  float ScreenWidth() const { return screenWidth_; }
  float ScreenHeight() const { return screenHeight_; }
  const std::wstring& UserFolder() const { return userFolder_; }  // ends with a separator, or empty
  float InGameTime() const { return inGameTime_; }
  HGE* Engine() const { return hge_; }

  // "  In game time: hh:mm:ss" for the whole seconds of the given time.
  static std::wstring InGameTimeLine(float seconds);

 protected:
  // Something that keeps the program from running as it should: logged (unless it already
  // was), and shown with the others by ShowProblems.
  void Problem(const std::wstring& line, bool alreadyLogged = false);
  // One message box (and standard error) with every line gathered so far; an error box when
  // the program cannot start, a warning otherwise. Nothing when there are none.
  void ShowProblems(bool cannotStart);

  HGE* hge_ = nullptr;
  std::vector<std::wstring> problems_;
  float screenWidth_ = 0, screenHeight_ = 0;
  float halfWidth_ = 0, halfHeight_ = 0;
  std::wstring userFolder_;
  float inGameTime_ = 0;
};

// Builds the per-user folder "<application data>/<folder>/", creating every missing level.
// Logs through the engine and returns false on failure (out is then left empty).
bool BuildUserFolder(const wchar_t* folder, std::wstring& out, size_t maxChars);

}  // namespace rozidiz
