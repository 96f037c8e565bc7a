// The engine behind hgeCreate: one object with a reference count, on platform/core's Host
// (window, clock, script input, screenshots), SDL2 rendering into the host's canvas, PhysFS
// for zip packs and core::IniFile for the settings file. Textures keep their pixels in a
// surface, so they can be loaded and measured before (or without) a window.
#include <SDL.h>
#include <physfs.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/clip.h"
#include "core/audio.h"
#include "core/files.h"
#include "core/host.h"
#include "core/ini.h"
#include "core/picture.h"
#include "core/keys.h"
#include "core/log.h"
#include "hge/filecheck.h"
#include "hge/hge.h"
#include "hge/testing.h"
#include "hge/wide.h"
#include "grid.h"
#include "raster.h"

// PhysFS finds its base folder through /proc/self/exe, which the browser's file system lacks;
// there it takes the folder from argv0 instead (we mount every pack by its full path).
#ifdef __EMSCRIPTEN__
static constexpr const char* kPhysfsArgv0 = "/";
#else
static constexpr const char* kPhysfsArgv0 = nullptr;
#endif

namespace fs = std::filesystem;

namespace {

// Serves both loaded textures and render targets. An HTEXTURE or HTARGET handle is the address of
// one of these.
struct Texture {
  SDL_Surface* surface = nullptr;  // ARGB8888 pixels; null for render targets
  SDL_Texture* tex = nullptr;      // created when a renderer exists
  int w = 0, h = 0;
  bool target = false;
  bool dirty = true;  // surface changed since the last upload
  SDL_Surface* shadow = nullptr;  // a render target's pixels read back (ARGB8888), or null
  bool shadowStale = true;        // drawn into since they were read
};

// An HMUSIC handle is the address of one of these. amplification starts at 50 and is only stored
// and read back.
struct MusicInfo {
  core::Music* music = nullptr;
  int amplification = 50;
};

// The cap on queued input events. When the queue is full, the oldest event is dropped.
constexpr size_t kMaxQueue = 256;

// Test hooks set through hge::testing. When set, each quad or line is appended before it is drawn,
// and renderGrid declines so that meshes arrive as separate quads.
std::vector<hgeQuad>* g_recordQuads = nullptr;
std::vector<hge::testing::Line>* g_recordLines = nullptr;

// The one engine shared by every hgeCreate caller. It is counted by refs and freed on the last
// Release.
class Engine final : public HGE {
 public:
  Engine() = default;
  ~Engine() override { destroyAll(); }

  int refs = 0;

  // --- life cycle -------------------------------------------------------------------------
  void Release() override {
    // The last reference clears the instance slot before deleting, so the next hgeCreate builds a
    // new engine. The destructor runs destroyAll.
    if (--refs > 0) return;
    instance() = nullptr;
    delete this;
  }

  static Engine*& instance() {
    static Engine* e = nullptr;
    return e;
  }

  bool System_Initiate() override {
    // Calling again after success does nothing. The window is built from the states set so far,
    // and screen size and fps can no longer change afterwards.
    if (host_) return true;
    host_ = std::make_unique<core::Host>();
    core::HostConfig cfg;
    cfg.title = hge::toUtf8(title_);
    cfg.width = width_;
    cfg.height = height_;
    cfg.fullscreen = !windowed_;
    cfg.fps = fps_ > 0 ? fps_ : 60;
    cfg.showCursor = !hideMouse_;
    cfg.smoothScaling = textureFilter_;
    std::string err;
    if (!host_->open(cfg, &err)) {
      error_ = L"Can't create the window: " + hge::fromUtf8(err);
      log(L"%s", error_.c_str());
      // Resetting host_ keeps "no host" meaning "no window" for every other method, and lets a
      // later call try again.
      host_.reset();
      return false;
    }
    host_->startTextInput();
    // A missing sound device is logged but does not fail start-up.
    if (useSound_ && !core::Audio::init()) log(L"No sound device; the game runs silent.");
    // Textures loaded before the window existed get their SDL textures now.
    for (Texture* t : textures_) upload(t);
    return true;
  }

  void System_Shutdown() override {
    Channel_StopAll();
    // Grid pictures and SDL textures belong to the host's renderer, so they go before the host
    // closes. Surfaces stay, and dirty lets a later System_Initiate upload them again.
    for (SDL_Texture*& p : gridPicture_) {
      if (p) SDL_DestroyTexture(p);
      p = nullptr;
    }
    for (Texture* t : textures_)
      if (t->tex) {
        SDL_DestroyTexture(t->tex);
        t->tex = nullptr;
        t->dirty = true;
      }
    if (host_) {
      host_->close();
      host_.reset();
    }
    core::Audio::shutdown();
  }

  bool System_Start() override {
    if (!host_) {
      log(L"System_Start: System_Initiate() has not succeeded.");
      return false;
    }
    if (!frameFunc_) {
      log(L"System_Start: no frame function.");
      return false;
    }
    // inLoop_ tells Gfx_EndScene whether a scene is drawn from inside this loop.
    inLoop_ = true;
    for (;;) {
      if (!host_->frame()) {
        // The host cannot take a close back, so a refusal is logged and the loop ends anyway
        // (waiting on would hang a script run whose script has ended).
        bool allowed = exitFunc_ ? exitFunc_() : true;
        // The scene's Exit is asked even after exitFunc_ refused, and either refusal only changes
        // the log line.
        if (current_ && !current_->Exit()) allowed = false;
        if (!allowed) log(L"The window was closed; the program ends although Exit() refused.");
        break;
      }
      gatherInput();
      delta_ = static_cast<float>(host_->frameDeltaSeconds());
      countFps();
      // While suspended, input is still gathered so that FocusGained can clear suspension. The
      // frame function is skipped, and the loop sleeps 10 ms.
      if (suspended_) {
        SDL_Delay(10);
        continue;
      }
      // A frame function returning true, or the scene's Frame returning -1, ends the loop.
      // System_Start still returns true.
      if (frameFunc_()) break;
      if (current_ && current_->Frame(delta_) == -1) break;
      // A script run with PLATFORM_DRAW=shots skips the frames nobody sees; the game's state
      // lives in its frame function, so the run is the same, only faster.
      if (!host_->frameWanted()) continue;
      // Nothing is drawn when no scene can begin, for example when there is no renderer.
      if (Gfx_BeginScene(0)) {
        Scene_RenderCurrent();
        if (renderFunc_) renderFunc_();
        Gfx_EndScene();
      }
    }
    inLoop_ = false;
    return true;
  }

  std::wstring System_GetErrorMessage() override { return error_; }

  // --- scenes -----------------------------------------------------------------------------
  void Scene_Set(hgeScene* scene, int enter) override {
    // The old scene gets Leave, and the stack is left as it is.
    if (current_) current_->Leave();
    current_ = scene;
    if (scene && enter) scene->Enter();
  }

  void Scene_Push(hgeScene* scene, int enter) override {
    // The previous scene is pushed without Leave, and Scene_Close later resumes it with Notify.
    if (current_) stack_.push_back(current_);
    current_ = scene;
    if (scene && enter) scene->Enter();
  }

  void Scene_Close(hgeScene* scene) override {
    // A scene below the top is dropped from the stack without Leave. Closing the current scene
    // calls Leave, then resumes the newest stacked scene.
    if (!scene) return;
    if (scene != current_) {
      stack_.erase(std::remove(stack_.begin(), stack_.end(), scene), stack_.end());
      return;
    }
    scene->Leave();
    current_ = nullptr;
    if (!stack_.empty()) {
      current_ = stack_.back();
      stack_.pop_back();
      current_->Notify();
    }
  }

  // Empties only the stack. The current scene stays.
  void Scene_Clear() override { stack_.clear(); }
  void Scene_RenderCurrent() override {
    if (current_) current_->Render();
  }
  hgeScene* Scene_GetCurrent() override { return current_; }

  // --- log --------------------------------------------------------------------------------
  void System_Log(const wchar_t* format, ...) override {
    va_list ap;
    va_start(ap, format);
    std::wstring s = hge::formatV(format, ap);
    va_end(ap);
    // Both System_Log and log pass through writeLog after wide formatting, so %S takes narrow
    // strings such as paths.
    writeLog(hge::toUtf8(s));
  }

  void log(const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::wstring s = hge::formatV(format, ap);
    va_end(ap);
    writeLog(hge::toUtf8(s));
  }

  void writeLog(const std::string& line) {
    if (logFile_.isOpen()) {
      logFile_.line(line);
    } else {
      // Before a log file is set (or when it cannot be made) lines are kept for it and shown.
      std::fprintf(stderr, "%s\n", line.c_str());
      // Lines kept before a log file exists are capped at 1000. Later ones only reach standard
      // error.
      if (early_.size() < 1000) early_.push_back(line);
    }
  }

  bool System_Launch(const wchar_t* url) override {
    log(L"Launching '%s' is not supported.", url ? url : L"");
    return false;
  }

  void System_Snapshot(const wchar_t* filename, int) override {
    if (!host_) return;
    fs::path path;
    // A given name is used as is. Without one, the first free name from shot001.png to
    // shot9999.png is taken in the log file's folder, or else in the program folder. If shot001 to
    // shot003 exist, shot004.png is used; if all are taken, no shot is saved.
    if (filename && *filename) {
      path = core::mapWindowsPath(hge::toUtf8(filename));
    } else {
      fs::path dir = core::programDir();
      if (!logPath_.empty()) dir = logPath_.parent_path();
      for (int i = 1; i < 10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "shot%03d.png", i);
        std::error_code ec;
        if (!fs::exists(dir / name, ec)) {
          path = dir / name;
          break;
        }
      }
      if (path.empty()) return;
    }
    if (host_->saveScreenshot(path.string())) log(L"Screenshot saved: %S", path.string().c_str());
    else log(L"Can't save screenshot %S", path.string().c_str());
  }

  // --- states -----------------------------------------------------------------------------
  void System_SetState(hgeBoolState s, bool v) override {
    switch (s) {
      case HGE_WINDOWED:
        windowed_ = v;
        // Changes the live window at once, if there is one.
        if (host_) host_->setFullscreen(!v);
        break;
      case HGE_ZBUFFER: zbuffer_ = v; break;
      case HGE_TEXTUREFILTER:
        textureFilter_ = v;
        // Applies the new filter to every existing texture at once.
        for (Texture* t : textures_) applyScaleMode(t);
        break;
      case HGE_USESOUND: useSound_ = v; break;
      case HGE_DONTSUSPEND: dontSuspend_ = v; break;
      case HGE_HIDEMOUSE:
        hideMouse_ = v;
        if (host_) host_->showCursor(!v);
        break;
      case HGE_SHOWSPLASH: splash_ = v; break;
    }
  }
  void System_SetState(hgeFuncState s, hgeCallback f) override {
    switch (s) {
      case HGE_FRAMEFUNC: frameFunc_ = f; break;
      case HGE_RENDERFUNC: renderFunc_ = f; break;
      case HGE_FOCUSLOSTFUNC: focusLostFunc_ = f; break;
      case HGE_FOCUSGAINFUNC: focusGainFunc_ = f; break;
      case HGE_GFXRESTOREFUNC: gfxRestoreFunc_ = f; break;
      case HGE_EXITFUNC: exitFunc_ = f; break;
    }
  }
  void System_SetState(hgeIntState s, int v) override {
    switch (s) {
      // Screen size and fps are taken only before the window exists, and size values of 0 or less
      // are ignored.
      case HGE_SCREENWIDTH: if (!host_ && v > 0) width_ = v; break;
      case HGE_SCREENHEIGHT: if (!host_ && v > 0) height_ = v; break;
      case HGE_SCREENBPP: bpp_ = v; break;
      case HGE_SAMPLERATE: sampleRate_ = v; break;
      // Both volumes are kept within 0..100. The music volume is applied now, replacing the level
      // set by the last Music_Play. The effect volume is applied at each play.
      case HGE_FXVOLUME: fxVolume_ = std::clamp(v, 0, 100); break;
      case HGE_MUSVOLUME:
        musVolume_ = std::clamp(v, 0, 100);
        core::Audio::setMusicVolume(static_cast<float>(musVolume_) / 100.0f);
        break;
      case HGE_FPS: if (!host_) fps_ = v; break;
    }
  }
  void System_SetState(hgeStringState s, const wchar_t* v) override {
    std::wstring value = v ? v : L"";
    switch (s) {
      case HGE_ICON: icon_ = value; break;
      case HGE_TITLE:
        title_ = value;
        if (host_) host_->setTitle(hge::toUtf8(title_));
        break;
      case HGE_INIFILE: setIniFile(value); break;
      case HGE_LOGFILE: setLogFile(value); break;
    }
  }
  void System_SetState(hgePointerState s, void* v) override {
    if (s == HGE_APPPOINTER) app_ = v;
  }
  bool System_GetState(hgeBoolState s) override {
    switch (s) {
      case HGE_WINDOWED: return host_ ? !host_->fullscreen() : windowed_;  // Alt+Enter toggles the host
      case HGE_ZBUFFER: return zbuffer_;
      case HGE_TEXTUREFILTER: return textureFilter_;
      case HGE_USESOUND: return useSound_;
      case HGE_DONTSUSPEND: return dontSuspend_;
      case HGE_HIDEMOUSE: return hideMouse_;
      case HGE_SHOWSPLASH: return splash_;
    }
    return false;
  }
  hgeCallback System_GetState(hgeFuncState s) override {
    switch (s) {
      case HGE_FRAMEFUNC: return frameFunc_;
      case HGE_RENDERFUNC: return renderFunc_;
      case HGE_FOCUSLOSTFUNC: return focusLostFunc_;
      case HGE_FOCUSGAINFUNC: return focusGainFunc_;
      case HGE_GFXRESTOREFUNC: return gfxRestoreFunc_;
      case HGE_EXITFUNC: return exitFunc_;
    }
    return nullptr;
  }
  int System_GetState(hgeIntState s) override {
    switch (s) {
      case HGE_SCREENWIDTH: return width_;
      case HGE_SCREENHEIGHT: return height_;
      case HGE_SCREENBPP: return bpp_;
      case HGE_SAMPLERATE: return sampleRate_;
      case HGE_FXVOLUME: return fxVolume_;
      case HGE_MUSVOLUME: return musVolume_;
      case HGE_FPS: return fps_;
    }
    return 0;
  }
  const wchar_t* System_GetState(hgeStringState s) override {
    switch (s) {
      case HGE_ICON: return icon_.c_str();
      case HGE_TITLE: return title_.c_str();
      case HGE_INIFILE: return iniName_.c_str();
      case HGE_LOGFILE: return logName_.c_str();
    }
    return L"";
  }
  void* System_GetState(hgePointerState s) override { return s == HGE_APPPOINTER ? app_ : nullptr; }

  // --- resources --------------------------------------------------------------------------
  static std::string packName(const wchar_t* filename) {
    // Turns a Windows-style name into a pack-relative one. Trace ".\\data\\a.png": the backslashes
    // become "./data/a.png", the leading "./" is stripped to give "data/a.png", and any leading
    // slashes would be stripped too.
    std::string n = hge::toUtf8(filename);
    std::replace(n.begin(), n.end(), '\\', '/');
    while (n.rfind("./", 0) == 0) n.erase(0, 2);
    while (!n.empty() && n[0] == '/') n.erase(0, 1);
    return n;
  }

  void* Resource_Load(const wchar_t* filename, uint32_t* size) override {
    // Attached packs are searched first, then the disk. The buffer has one extra zero byte so text
    // can be read as a C string, and *size excludes it. Release it with Resource_Free.
    if (size) *size = 0;
    if (!filename || !*filename) return nullptr;
    if (!packs_.empty()) {
      std::string n = packName(filename);
      if (!n.empty() && PHYSFS_exists(n.c_str())) {
        PHYSFS_File* f = PHYSFS_openRead(n.c_str());
        if (f) {
          PHYSFS_sint64 len = PHYSFS_fileLength(f);
          void* buf = nullptr;
          // Lengths of 2^31 or more are refused, so the size fits the uint32_t and the extra byte
          // cannot overflow.
          if (len >= 0 && len < (PHYSFS_sint64(1) << 31)) {
            buf = std::malloc(static_cast<size_t>(len) + 1);
            if (buf && PHYSFS_readBytes(f, buf, static_cast<PHYSFS_uint64>(len)) == len) {
              static_cast<char*>(buf)[len] = 0;
              if (size) *size = static_cast<uint32_t>(len);
            } else {
              std::free(buf);
              buf = nullptr;
            }
          }
          PHYSFS_close(f);
          // A pack entry that could not be read falls through to the disk.
          if (buf) return buf;
        }
      }
    }
    auto data = core::readFile(core::mapWindowsPath(hge::toUtf8(filename)));
    if (!data) return nullptr;
    void* buf = std::malloc(data->size() + 1);
    if (!buf) return nullptr;
    if (!data->empty()) std::memcpy(buf, data->data(), data->size());
    static_cast<char*>(buf)[data->size()] = 0;
    if (size) *size = static_cast<uint32_t>(data->size());
    return buf;
  }

  void Resource_Free(void* res) override { std::free(res); }

  bool Resource_AttachPack(const wchar_t* filename, const wchar_t* password) override {
    if (!filename || !*filename) return false;
    // PhysFS starts on the first attach. On the browser it is given "/" as argv0, and elsewhere
    // null.
    if (!PHYSFS_isInit() && !PHYSFS_init(kPhysfsArgv0)) {
      log(L"Can't attach resource pack %s: %S", filename, PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
      return false;
    }
    fs::path path = core::mapWindowsPath(hge::toUtf8(filename));
    // A password is logged and otherwise ignored.
    if (password && *password) log(L"Resource pack %s: passwords are not supported; opened as is.", filename);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      log(L"Resource pack not found: %S", path.string().c_str());
      return false;
    }
    // With a final argument of 0, PhysFS puts the archive at the front of the search path, so the
    // pack attached last wins when names collide.
    if (!PHYSFS_mount(path.string().c_str(), "/", 0)) {
      log(L"Can't attach resource pack %S: %S", path.string().c_str(),
          PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
      return false;
    }
    // The mapped full path is stored, because the same string is needed to unmount it.
    packs_.push_back(path.string());
    return true;
  }

  void Resource_RemovePack(const wchar_t* filename) override {
    if (!filename) return;
    // The name is mapped the same way as in Resource_AttachPack, so it matches the stored path.
    // Unknown names are ignored.
    std::string p = core::mapWindowsPath(hge::toUtf8(filename)).string();
    auto it = std::find(packs_.begin(), packs_.end(), p);
    if (it == packs_.end()) return;
    PHYSFS_unmount(p.c_str());
    packs_.erase(it);
  }

  void Resource_RemoveAllPacks() override {
    for (const auto& p : packs_) PHYSFS_unmount(p.c_str());
    packs_.clear();
  }

  const wchar_t* Resource_MakePath(const wchar_t* filename) override {
    if (!filename || !*filename) {
      // The returned pointer refers to makePath_ and is valid only until the next call.
      makePath_ = hge::fromUtf8(core::programDir().string() + "/");
    } else {
      makePath_ = hge::fromUtf8(core::mapWindowsPath(hge::toUtf8(filename)).string());
    }
    return makePath_.c_str();
  }

  // --- settings ---------------------------------------------------------------------------
  // A settings file that is there but cannot be read is never written over in this run; a
  // damaged one is copied beside itself before it is first rewritten (what it held that is not
  // a setting would be lost). Either is logged, and is the engine's error message.
  void setIniFile(const std::wstring& name) {
    // Switching files starts from empty settings and clears every flag about the previous file.
    iniName_ = name;
    ini_ = core::IniFile();
    junkReported_.clear();
    iniReadOnly_ = iniDamaged_ = iniRefusalLogged_ = false;
    // The engine's error message is cleared only when it was the message about the previous
    // settings file.
    if (error_ == iniError_) error_.clear();  // said of the file set before
    iniError_.clear();
    if (name.empty()) return;
    fs::path p = core::mapWindowsPath(hge::toUtf8(name));
    core::removeStaleTempFiles(p);  // the settings are rewritten crash-safely (iniSave)
    std::vector<uint8_t> bytes;
    std::string why;
    const hge::ReadResult read = hge::readWholeFile(p, bytes, &why);
    // Only an existing file that cannot be read becomes read-only. Any other result that is not Ok
    // leaves the settings empty and writable.
    if (read == hge::ReadResult::Unreadable) {
      iniReadOnly_ = true;
      iniError_ = error_ = hge::format(L"Settings file %S cannot be read (%S); default settings are used, "
                                       L"and the file is left as it is.", p.string().c_str(), why.c_str());
      log(L"%s", error_.c_str());
    }
    ini_.load(p);  // sets the path; a missing or unreadable file leaves the settings empty
    // The damage check runs only on bytes actually read.
    if (read != hge::ReadResult::Ok) return;
    const std::string damage = hge::iniDamage(std::string(bytes.begin(), bytes.end()));
    if (!damage.empty()) {
      iniDamaged_ = true;
      log(L"Settings file %S is damaged (%S); the settings it holds are used, and it is kept as a "
          L"copy before it is rewritten.", p.string().c_str(), damage.c_str());
    }
  }

  std::string iniValue(const wchar_t* section, const wchar_t* name) {
    return ini_.getString(hge::toUtf8(section ? section : L""), hge::toUtf8(name ? name : L""), "");
  }

  // Every Ini_Set writes the whole file at once. A refusal is logged once per settings file
  // through iniRefusalLogged_.
  void iniSave() {
    std::string err;
    if (iniReadOnly_) {
      if (!iniRefusalLogged_)
        log(L"Settings are not saved in this run: %S could not be read.", ini_.path().string().c_str());
      iniRefusalLogged_ = true;
      return;
    }
    if (iniDamaged_) {
      fs::path kept;
      // The damaged file is copied first; if the copy fails, the file is never rewritten in this
      // run.
      if (!core::keepDamagedCopy(ini_.path(), &kept, &err)) {
        if (!iniRefusalLogged_)
          log(L"Could not keep a copy of the damaged settings file %S (%S); it is not rewritten.",
              ini_.path().string().c_str(), err.c_str());
        iniRefusalLogged_ = true;
        return;
      }
      if (!kept.empty())
        log(L"The damaged settings file %S is kept as %S.", ini_.path().string().c_str(), kept.string().c_str());
      // Cleared only after a copy was kept, so only the first successful save makes a copy.
      iniDamaged_ = false;
    }
    if (!ini_.save(&err)) log(L"Can't write settings file %S: %S", ini_.path().string().c_str(), err.c_str());
  }

  void reportJunk(const wchar_t* section, const wchar_t* name, const std::string& value) {
    std::string key = hge::toUtf8(section) + "/" + hge::toUtf8(name);
    // Logged once per section and name for each settings file. setIniFile clears the set.
    if (!junkReported_.insert(key).second) return;
    log(L"Settings file: [%s] %s = '%S' is not a number; 0 is used.", section, name, value.c_str());
  }

  static bool startsWithNumber(const std::string& v) {
    // Allows leading blanks, one sign and one dot before a digit. " -.5" passes: blank, '-', '.',
    // then '5'. "+x" and "abc" fail.
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    if (i < v.size() && v[i] == '.') ++i;
    return i < v.size() && v[i] >= '0' && v[i] <= '9';
  }

  void Ini_SetInt(const wchar_t* section, const wchar_t* name, int value) override {
    if (iniName_.empty() || !section || !name) return;
    ini_.setInt(hge::toUtf8(section), hge::toUtf8(name), value);
    iniSave();
  }
  int Ini_GetInt(const wchar_t* section, const wchar_t* name, int def) override {
    if (iniName_.empty() || !section || !name) return def;
    // An empty or missing value gives def. A value that does not start with a number is reported
    // and still goes through leadingLong, and the result is kept within int range.
    std::string v = iniValue(section, name);
    if (v.empty()) return def;
    if (!startsWithNumber(v)) reportJunk(section, name, v);
    long n = core::leadingLong(v);
    return static_cast<int>(std::clamp<long>(n, INT32_MIN, INT32_MAX));
  }
  void Ini_SetFloat(const wchar_t* section, const wchar_t* name, float value) override {
    if (iniName_.empty() || !section || !name) return;
    char buf[64];
    // %g keeps six significant digits, so 3.14159265 is stored as "3.14159".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
    ini_.setString(hge::toUtf8(section), hge::toUtf8(name), buf);
    iniSave();
  }
  float Ini_GetFloat(const wchar_t* section, const wchar_t* name, float def) override {
    if (iniName_.empty() || !section || !name) return def;
    std::string v = iniValue(section, name);
    if (v.empty()) return def;
    if (!startsWithNumber(v)) reportJunk(section, name, v);
    return static_cast<float>(core::leadingDouble(v));
  }
  void Ini_SetString(const wchar_t* section, const wchar_t* name, const wchar_t* value) override {
    if (iniName_.empty() || !section || !name) return;
    ini_.setString(hge::toUtf8(section), hge::toUtf8(name), hge::toUtf8(value ? value : L""));
    iniSave();
  }
  const wchar_t* Ini_GetString(const wchar_t* section, const wchar_t* name, const wchar_t* def) override {
    // The result points into iniString_ and is valid until the next call. Unlike Ini_GetInt, a key
    // that is present with an empty value gives "" rather than def.
    iniString_ = def ? def : L"";
    if (iniName_.empty() || !section || !name) return iniString_.c_str();
    std::string s = hge::toUtf8(section), k = hge::toUtf8(name);
    if (ini_.has(s, k)) iniString_ = hge::fromUtf8(ini_.getString(s, k, ""));
    return iniString_.c_str();
  }

  // --- random and timer -------------------------------------------------------------------
  void Random_Seed(int seed) override {
    // Seed 0 takes the clock in milliseconds, or 0 when there is no window yet.
    if (seed == 0) seed_ = static_cast<uint32_t>(host_ ? host_->nowMs() : 0.0);
    else seed_ = static_cast<uint32_t>(seed);
  }
  uint32_t nextRandom() {
    // A linear congruential step. Unsigned arithmetic wraps, so this is modulo 2^32.
    seed_ = 214013u * seed_ + 2531011u;
    return seed_;
  }
  int Random_Int(int min, int max) override {
    if (max <= min) return min;
    // XOR with the state's high bits mixes them into the low bits that the modulo uses. span is
    // 64-bit, so min = INT_MIN and max = INT_MAX give 2^32 without overflow. For the range 1..6,
    // span is 6 and the result is 1 + r % 6.
    uint32_t r = nextRandom() ^ (seed_ >> 15);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int>(min + static_cast<int64_t>(r % span));
  }
  float Random_Float(float min, float max) override {
    if (!(max > min)) return min;
    // The top 24 bits scaled by 2^-24 give values a float holds exactly, in [0, 1).
    float u = static_cast<float>(nextRandom() >> 8) * (1.0f / 16777216.0f);  // [0, 1)
    float v = min + u * (max - min);
    // Float rounding in min + u * (max - min) can land on max, so the result is pulled just below
    // it.
    if (v >= max) v = std::nextafter(max, min);
    return v;
  }

  float Timer_GetTime() override { return host_ ? static_cast<float>(host_->nowMs() / 1000.0) : 0.0f; }
  float Timer_GetDelta() override { return delta_; }
  int Timer_GetFPS() override { return fpsShown_; }

  void countFps() {
    // Updated once at least a second has passed. For example, 59 frames in 1.02 s show as 58.
    double now = host_->nowMs();
    ++fpsFrames_;
    if (now - fpsStart_ >= 1000.0) {
      double secs = (now - fpsStart_) / 1000.0;
      fpsShown_ = static_cast<int>(std::lround(fpsFrames_ / secs));
      fpsFrames_ = 0;
      fpsStart_ = now;
    }
  }

  // --- sound ------------------------------------------------------------------------------
  // Effects and music are read from disk, or from an attached pack through a temporary file.
  template <typename Fn>
  auto withFile(const wchar_t* filename, Fn load) -> decltype(load(fs::path())) {
    // A file on disk is loaded in place. Otherwise its pack data goes to a temporary file named
    // from the tick count and the file name, is loaded, and is then deleted. load must therefore
    // read everything it needs before returning.
    if (!filename || !*filename) return nullptr;
    fs::path p = core::mapWindowsPath(hge::toUtf8(filename));
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return load(p);
    uint32_t size = 0;
    void* data = Resource_Load(filename, &size);
    if (!data) return nullptr;
    fs::path tmp = fs::temp_directory_path(ec) / ("hge-sound-" + std::to_string(SDL_GetTicks()) + "-" +
                                                   p.filename().string());
    decltype(load(fs::path())) r = nullptr;
    if (FILE* f = std::fopen(tmp.string().c_str(), "wb")) {
      bool ok = std::fwrite(data, 1, size, f) == size;
      std::fclose(f);
      if (ok) r = load(tmp);
      fs::remove(tmp, ec);
    }
    Resource_Free(data);
    return r;
  }

  bool soundOn() const { return useSound_ && core::Audio::available(); }

  HEFFECT Effect_Load(const wchar_t* filename, uint32_t) override {
    // An HEFFECT is the core::Sound pointer itself, and 0 when sound is off or loading failed.
    if (!soundOn()) return 0;
    core::Sound* s = withFile(filename, [](const fs::path& p) { return core::Audio::loadSound(p); });
    return reinterpret_cast<HEFFECT>(s);
  }
  void Effect_Free(HEFFECT eff) override {
    if (eff) core::Audio::freeSound(reinterpret_cast<core::Sound*>(eff));
  }
  HCHANNEL Effect_Play(HEFFECT eff) override { return Effect_PlayEx(eff, 100, 0, 1.0f, false); }
  HCHANNEL Effect_PlayEx(HEFFECT eff, int volume, int pan, float, bool loop) override {
    if (!eff || !soundOn()) return 0;
    // Combines the call's volume with the effect volume: 50 with an effect volume of 80 gives 0.4.
    // pan maps -100..100 to -1..1.
    float vol = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f * static_cast<float>(fxVolume_) / 100.0f;
    int ch = core::Audio::playSound(reinterpret_cast<core::Sound*>(eff), vol,
                                    static_cast<float>(std::clamp(pan, -100, 100)) / 100.0f, loop ? -1 : 0);
    // Handles are channel number + 1, so 0 can mean "no channel". Channel 0 becomes handle 1, and
    // Channel_Stop and Channel_IsPlaying subtract the 1 again.
    return ch < 0 ? 0 : static_cast<HCHANNEL>(ch + 1);
  }
  HMUSIC Music_Load(const wchar_t* filename, uint32_t) override {
    if (!soundOn()) return 0;
    core::Music* m = withFile(filename, [](const fs::path& p) { return core::Audio::loadMusic(p); });
    if (!m) return 0;
    // Handles are checked against music_ on every use, so a freed or foreign handle is ignored.
    auto* info = new MusicInfo{m, 50};
    music_.insert(info);
    return reinterpret_cast<HMUSIC>(info);
  }
  void Music_Free(HMUSIC mus) override {
    auto* info = reinterpret_cast<MusicInfo*>(mus);
    if (!info || !music_.count(info)) return;
    core::Audio::freeMusic(info->music);
    music_.erase(info);
    delete info;
  }
  HCHANNEL Music_Play(HMUSIC mus, bool loop, int volume) override {
    auto* info = reinterpret_cast<MusicInfo*>(mus);
    if (!info || !music_.count(info)) return 0;
    // The music level is global: this call's volume times the music volume, replaced by the next
    // Music_Play or by setting HGE_MUSVOLUME.
    core::Audio::setMusicVolume(static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f *
                                static_cast<float>(musVolume_) / 100.0f);
    // Every music plays on the reserved kMusicChannel handle.
    return core::Audio::playMusic(info->music, loop ? -1 : 0) ? kMusicChannel : 0;
  }
  void Music_SetAmplification(HMUSIC mus, int ampl) override {
    auto* info = reinterpret_cast<MusicInfo*>(mus);
    if (info && music_.count(info)) info->amplification = ampl;
  }
  int Music_GetAmplification(HMUSIC mus) override {
    auto* info = reinterpret_cast<MusicInfo*>(mus);
    return info && music_.count(info) ? info->amplification : -1;
  }
  // Streams are handled exactly as music.
  HSTREAM Stream_Load(const wchar_t* filename, uint32_t size) override { return Music_Load(filename, size); }
  void Stream_Free(HSTREAM stream) override { Music_Free(stream); }
  HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume) override { return Music_Play(stream, loop, volume); }
  void Channel_Stop(HCHANNEL chn) override {
    if (chn == kMusicChannel) core::Audio::stopMusic();
    else if (chn) core::Audio::stopChannel(static_cast<int>(chn) - 1);
  }
  void Channel_StopAll() override {
    // Without an audio device, nothing is stopped.
    if (!core::Audio::available()) return;
    core::Audio::stopChannel(-1);
    core::Audio::stopMusic();
  }
  bool Channel_IsPlaying(HCHANNEL chn) override {
    if (chn == kMusicChannel) return core::Audio::musicPlaying();
    return chn && core::Audio::channelPlaying(static_cast<int>(chn) - 1);
  }

  // --- input ------------------------------------------------------------------------------
  int modifierFlags() const {
    int f = 0;
    if (held(HGEK_SHIFT)) f |= HGEINP_SHIFT;
    if (held(HGEK_CTRL)) f |= HGEINP_CTRL;
    if (held(HGEK_ALT)) f |= HGEINP_ALT;
    return f;
  }

  bool held(int vk) const {
    // Once testFrame has run, its held keys replace the host's from then on.
    if (vk <= 0 || vk > 255) return false;
    if (testHeld_) return (*testHeld_)[vk];
    return host_ && host_->vkHeld(vk);
  }

  void enqueue(const hgeInputEvent& e) {
    // A mouse move right after another replaces it, so the queue keeps only the latest position of
    // a run.
    if (e.type == INPUT_MOUSEMOVE && !queue_.empty() && queue_.back().type == INPUT_MOUSEMOVE) {
      queue_.back() = e;
      return;
    }
    if (queue_.size() >= kMaxQueue) queue_.pop_front();
    queue_.push_back(e);
  }

  void newFrame() {
    // Resets what belongs to one frame. queue_ is not cleared, so unread events carry over into
    // later frames, up to kMaxQueue.
    std::fill(std::begin(downEdge_), std::end(downEdge_), false);
    std::fill(std::begin(upEdge_), std::end(upEdge_), false);
    frameKeys_.clear();
    wheel_ = 0;
    lastKey_ = 0;
    lastChar_ = 0;
  }

  void keyDown(int vk, bool repeat) {
    hgeInputEvent e;
    e.type = INPUT_KEYDOWN;
    e.key = vk;
    e.flags = modifierFlags() | (repeat ? HGEINP_REPEAT : 0);
    e.x = mouseX_;
    e.y = mouseY_;
    // Auto-repeats are queued but do not count as a new press for Input_KeyDown.
    if (!repeat && vk > 0 && vk < 256) downEdge_[vk] = true;
    lastKey_ = vk;
    frameKeys_.push_back(e);
    enqueue(e);
    // Tells typed that the newest event is this key press, so its text can join it.
    lastKeyQueued_ = true;
  }

  // Pressing A gives KeyDown then Text "a": the press gets chr 'a' and no extra event is made.
  // Text with no key press just before it becomes events with key 0. Only the first UTF-16 unit
  // can join the press, so a surrogate pair's second unit is an event of its own.
  void typed(const std::string& utf8) {
    std::wstring units = hge::fromUtf8(utf8);
    for (size_t i = 0; i < units.size(); ++i) {
      int ch = static_cast<int>(units[i]);
      lastChar_ = ch;
      // The character of a key press comes right after it: give it to that press.
      if (i == 0 && lastKeyQueued_ && !frameKeys_.empty() && frameKeys_.back().chr == 0 &&
          frameKeys_.back().key != 0) {
        frameKeys_.back().chr = ch;
        // The queued copy gets the character only while it is still last and a key press without
        // one.
        if (!queue_.empty() && queue_.back().type == INPUT_KEYDOWN && queue_.back().chr == 0) queue_.back().chr = ch;
        continue;
      }
      hgeInputEvent e;
      e.type = INPUT_KEYDOWN;
      e.key = 0;
      e.chr = ch;
      e.flags = modifierFlags();
      e.x = mouseX_;
      e.y = mouseY_;
      frameKeys_.push_back(e);
      enqueue(e);
    }
    lastKeyQueued_ = false;
  }

  // Button 1 is the left button, 3 the right, and any other number is the middle button.
  static int vkOfButton(int button) { return button == 1 ? HGEK_LBUTTON : button == 3 ? HGEK_RBUTTON : HGEK_MBUTTON; }

  void gatherInput() {
    // Edges are reset and the mouse read before events are applied, so event coordinates and edges
    // belong to this frame.
    newFrame();
    mouseX_ = host_->mouseX();
    mouseY_ = host_->mouseY();
    for (const core::Event& ev : host_->events()) {
      bool wasKey = false;
      hgeInputEvent e;
      e.flags = modifierFlags();
      e.x = ev.x;
      e.y = ev.y;
      switch (ev.type) {
        case core::EventType::KeyDown: {
          int vk = core::vkFromScancode(ev.scancode);
          if (vk) {
            keyDown(vk, ev.repeat);
            wasKey = true;
          }
          break;
        }
        case core::EventType::KeyUp: {
          int vk = core::vkFromScancode(ev.scancode);
          if (!vk) break;
          e.type = INPUT_KEYUP;
          e.key = vk;
          if (vk < 256) upEdge_[vk] = true;
          enqueue(e);
          break;
        }
        case core::EventType::Text:
          typed(ev.text);
          break;
        case core::EventType::MouseMove:
          e.type = INPUT_MOUSEMOVE;
          enqueue(e);
          break;
        case core::EventType::MouseDown:
          e.type = INPUT_MBUTTONDOWN;
          e.key = vkOfButton(ev.button);
          // Only the three button codes from vkOfButton are used, all inside the 256-entry tables.
          downEdge_[e.key] = true;
          enqueue(e);
          break;
        case core::EventType::MouseUp:
          e.type = INPUT_MBUTTONUP;
          e.key = vkOfButton(ev.button);
          upEdge_[e.key] = true;
          enqueue(e);
          break;
        case core::EventType::Wheel:
          e.type = INPUT_MOUSEWHEEL;
          e.wheel = ev.wheel;
          wheel_ += ev.wheel;
          enqueue(e);
          break;
        case core::EventType::FocusLost:
          if (focusLostFunc_) focusLostFunc_();
          if (current_) current_->FocusLost();
          // Focus loss suspends the loop unless HGE_DONTSUSPEND is set. Regaining focus always
          // resumes it.
          if (!dontSuspend_) suspended_ = true;
          break;
        case core::EventType::FocusGained:
          suspended_ = false;
          if (focusGainFunc_) focusGainFunc_();
          if (current_) current_->FocusGained();
          break;
      }
      // Any event other than a key press or text breaks the link, so later text is not joined to
      // an older press.
      if (!wasKey && ev.type != core::EventType::Text) lastKeyQueued_ = false;
    }
    mouseOver_ = host_->mouseInWindow();
  }

  // Test input replaces the host's for this frame: events are applied as given, and held keys
  // outside 1..255 are dropped.
  void testFrame(const std::vector<hgeInputEvent>& events, const std::vector<int>& heldKeys, float mx, float my) {
    newFrame();
    testHeldStore_.assign(256, false);
    for (int k : heldKeys)
      if (k > 0 && k < 256) testHeldStore_[k] = true;
    testHeld_ = &testHeldStore_;
    mouseX_ = mx;
    mouseY_ = my;
    for (const hgeInputEvent& e : events) {
      if (e.type == INPUT_KEYDOWN) {
        frameKeys_.push_back(e);
        if (e.key > 0 && e.key < 256 && !(e.flags & HGEINP_REPEAT)) downEdge_[e.key] = true;
        lastKey_ = e.key;
        if (e.chr) lastChar_ = e.chr;
      }
      if (e.type == INPUT_MBUTTONDOWN && e.key > 0 && e.key < 256) downEdge_[e.key] = true;
      if ((e.type == INPUT_KEYUP || e.type == INPUT_MBUTTONUP) && e.key > 0 && e.key < 256) upEdge_[e.key] = true;
      if (e.type == INPUT_MOUSEWHEEL) wheel_ += e.wheel;
      enqueue(e);
    }
  }

  void Input_GetMousePos(float* x, float* y) override {
    if (x) *x = mouseX_;
    if (y) *y = mouseY_;
  }
  void Input_SetMousePos(float x, float y) override {
    // Only stored: the next gatherInput reads the host's mouse again.
    mouseX_ = x;
    mouseY_ = y;
  }
  int Input_GetMouseWheel() override { return wheel_; }
  bool Input_IsMouseOver() override { return mouseOver_; }
  // Input_KeyDown and Input_KeyUp report edges in this frame, while Input_GetKeyState reports
  // whether the key is held now.
  bool Input_KeyDown(int key) override { return key > 0 && key < 256 && downEdge_[key]; }
  bool Input_KeyUp(int key) override { return key > 0 && key < 256 && upEdge_[key]; }
  bool Input_GetKeyState(int key) override { return held(key); }
  const wchar_t* Input_GetKeyName(int key) override {
    int sc[4];
    int n = core::scancodesForVk(key, sc, 4);
    // The name of the first scancode that maps to the key, or "?" when none does.
    keyName_ = n > 0 ? hge::fromUtf8(SDL_GetScancodeName(static_cast<SDL_Scancode>(sc[0]))) : L"?";
    return keyName_.c_str();
  }
  int Input_GetKey() override { return lastKey_; }
  int Input_GetChar() override { return lastChar_; }
  bool Input_GetEvent(hgeInputEvent* event) override {
    if (queue_.empty()) return false;
    // The event is removed even when event is null.
    if (event) *event = queue_.front();
    queue_.pop_front();
    return true;
  }
  const std::vector<hgeInputEvent>& Input_GetFrameKeys() override { return frameKeys_; }

  // --- drawing ----------------------------------------------------------------------------
  SDL_Renderer* renderer() const { return host_ ? host_->renderer() : nullptr; }

  void applyScaleMode(Texture* t) {
    if (t->tex) SDL_SetTextureScaleMode(t->tex, textureFilter_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }

  // Creates or refreshes the SDL texture of t; false when there is no renderer.
  bool upload(Texture* t) {
    SDL_Renderer* r = renderer();
    if (!r) return false;
    // Targets are drawn on the renderer and never uploaded, so they are ready only when their
    // texture exists.
    if (t->target) return t->tex != nullptr;
    if (!t->tex) {
      t->tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, t->w, t->h);
      if (!t->tex) return false;
      SDL_SetTextureBlendMode(t->tex, SDL_BLENDMODE_BLEND);
      applyScaleMode(t);
      t->dirty = true;
    }
    // A new SDL texture is always filled, and an existing one only when its surface has changed.
    if (t->dirty && t->surface) {
      SDL_UpdateTexture(t->tex, nullptr, t->surface->pixels, t->surface->pitch);
      t->dirty = false;
    }
    return true;
  }

  Texture* texture(HTEXTURE h) {
    // Checks a handle against textures_, so freed or unknown handles give null.
    auto* t = reinterpret_cast<Texture*>(h);
    return t && textures_.count(t) ? t : nullptr;
  }

  bool Gfx_BeginScene(HTARGET target) override {
    SDL_Renderer* r = renderer();
    if (!r) return false;
    Texture* t = nullptr;
    if (target) {
      t = texture(target);
      if (!t || !t->target || !t->tex) return false;
      SDL_SetRenderTarget(r, t->tex);
      // Drawing into a target makes its CPU copy out of date for rasterGrid.
      t->shadowStale = true;
    } else {
      host_->bindCanvas();
    }
    // Each scene starts without clipping.
    SDL_RenderSetClipRect(r, nullptr);
    sceneTarget_ = t;
    inScene_ = true;
    return true;
  }

  void Gfx_EndScene() override {
    if (!inScene_ || !host_) return;
    inScene_ = false;
    // Ending a scene on a target returns drawing to the canvas without presenting.
    if (sceneTarget_) {
      sceneTarget_ = nullptr;
      host_->bindCanvas();
    } else {
      // Under a script, pictures shown before the main loop (a loading screen) are frames of
      // their own, so the script can wait for them and take shots of them.
      if (!inLoop_ && host_->virtualClock()) host_->frame();
      host_->present();
    }
  }

  static void splitColor(uint32_t c, Uint8& a, Uint8& r, Uint8& g, Uint8& b) {
    // Colours are ARGB: 0x80FF0000 gives alpha 128 and red 255.
    a = static_cast<Uint8>(c >> 24);
    r = static_cast<Uint8>(c >> 16);
    g = static_cast<Uint8>(c >> 8);
    b = static_cast<Uint8>(c);
  }

  void Gfx_Clear(uint32_t color) override {
    SDL_Renderer* r = renderer();
    if (!r) return;
    Uint8 a, cr, g, b;
    splitColor(color, a, cr, g, b);
    // No blending, so the given alpha is written as is.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, cr, g, b, a);
    core::renderClear(r);
  }

  void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) override {
    // Lines are recorded even when there is no renderer, so tests without a window still see them.
    if (g_recordLines) g_recordLines->push_back({x1, y1, x2, y2, color, z});
    SDL_Renderer* r = renderer();
    if (!r) return;
    Uint8 a, cr, g, b;
    splitColor(color, a, cr, g, b);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, cr, g, b, a);
    core::renderLine(r, x1, y1, x2, y2);
  }

  static SDL_BlendMode blendOf(int blend) {
    // Any blend without BLEND_ALPHABLEND is additive.
    return (blend & BLEND_ALPHABLEND) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
  }

  void drawGeometry(const hgeVertex* v, const int* idx, int nidx, Texture* t, int blend) {
    SDL_Renderer* r = renderer();
    SDL_Vertex sv[4];
    int n = 0;
    // The vertex count is the highest index + 1, and sv holds at most 4. Callers pass the index
    // lists of a triangle or a quad.
    for (int i = 0; i < nidx; ++i) n = std::max(n, idx[i] + 1);
    for (int i = 0; i < n; ++i) {
      Uint8 a, cr, g, b;
      splitColor(v[i].col, a, cr, g, b);
      sv[i].position = {v[i].x, v[i].y};
      sv[i].color = {cr, g, b, a};
      sv[i].tex_coord = {v[i].tx, v[i].ty};
    }
    SDL_Texture* tex = t ? t->tex : nullptr;
    if (tex) {
      // A target drawn with alpha blending and every vertex alpha at 255 is copied without
      // blending.
      bool opaque = t->target && (blend & BLEND_ALPHABLEND);
      for (int i = 0; i < n && opaque; ++i) opaque = (v[i].col >> 24) == 0xFF;
      // Colour and alpha mod are reset because the blit path in Gfx_RenderQuad sets them per quad.
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : blendOf(blend));
    } else {
      SDL_SetRenderDrawBlendMode(r, blendOf(blend));
    }
    core::renderGeometry(r, tex, sv, n, idx, nidx);
  }

  void Gfx_RenderTriple(const hgeTriple* tr) override {
    if (!tr) return;
    SDL_Renderer* r = renderer();
    if (!r) return;
    Texture* t = texture(tr->tex);
    // A texture that cannot be uploaded is drawn as plain colour.
    if (t && !upload(t)) t = nullptr;
    static const int idx[3] = {0, 1, 2};
    drawGeometry(tr->v, idx, 3, t, tr->blend);
  }

  void Gfx_RenderQuad(const hgeQuad* q) override {
    if (!q) return;
    if (g_recordQuads) g_recordQuads->push_back(*q);
    SDL_Renderer* r = renderer();
    if (!r) return;
    const hgeVertex* v = q->v;
    bool sameColor = v[0].col == v[1].col && v[0].col == v[2].col && v[0].col == v[3].col;
    // A quad of one colour with alpha 0 under alpha blending would add nothing.
    if (sameColor && (q->blend & BLEND_ALPHABLEND) && (v[0].col >> 24) == 0) return;  // invisible
    Texture* t = texture(q->tex);
    // A handle that is given but not valid also falls back to plain colour.
    if (q->tex && (!t || !upload(t))) t = nullptr;
    // Vertices run top-left, top-right, bottom-right, bottom-left. This checks that the quad has
    // horizontal top and bottom edges, vertical sides and texture coordinates of the same shape.
    bool axis = v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[3].x && v[1].x == v[2].x &&
                v[0].ty == v[1].ty && v[2].ty == v[3].ty && v[0].tx == v[3].tx && v[1].tx == v[2].tx;
    if (sameColor && axis) {
      // Upright rectangles of one colour go through the renderer's blitter.
      Uint8 a, cr, g, b;
      splitColor(v[0].col, a, cr, g, b);
      float x1 = v[0].x, x2 = v[1].x, y1 = v[0].y, y2 = v[3].y;
      float u1 = v[0].tx, u2 = v[1].tx, w1 = v[0].ty, w2 = v[3].ty;
      int flip = SDL_FLIP_NONE;
      // Mirrored positions are swapped so the destination is positive. A reversed texture range
      // becomes a flip: tx running 1 to 0 becomes u1 = 0, u2 = 1 with SDL_FLIP_HORIZONTAL.
      if (x2 < x1) { std::swap(x1, x2); std::swap(u1, u2); }
      if (y2 < y1) { std::swap(y1, y2); std::swap(w1, w2); }
      if (u2 < u1) { std::swap(u1, u2); flip |= SDL_FLIP_HORIZONTAL; }
      if (w2 < w1) { std::swap(w1, w2); flip |= SDL_FLIP_VERTICAL; }
      SDL_FRect dst{x1, y1, x2 - x1, y2 - y1};
      if (dst.w <= 0 || dst.h <= 0) return;
      if (!t || !t->tex) {
        SDL_SetRenderDrawBlendMode(r, blendOf(q->blend));
        SDL_SetRenderDrawColor(r, cr, g, b, a);
        core::renderFillRect(r, dst);
        return;
      }
      SDL_Rect src;
      // Texture coordinates become source pixels: u from 0.25 to 0.5 on a 256-wide texture gives x
      // 64 and w 64.
      src.x = static_cast<int>(std::lround(u1 * t->w));
      src.y = static_cast<int>(std::lround(w1 * t->h));
      src.w = static_cast<int>(std::lround(u2 * t->w)) - src.x;
      src.h = static_cast<int>(std::lround(w2 * t->h)) - src.y;
      if (src.w <= 0 || src.h <= 0) return;
      SDL_SetTextureColorMod(t->tex, cr, g, b);
      SDL_SetTextureAlphaMod(t->tex, a);
      // An opaque target drawn fully opaque is a plain copy.
      bool copy = t->target && a == 255 && (q->blend & BLEND_ALPHABLEND);
      SDL_SetTextureBlendMode(t->tex, copy ? SDL_BLENDMODE_NONE : blendOf(q->blend));
      core::renderCopy(r, t->tex, &src, dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip),
                       flip != SDL_FLIP_NONE);
      return;
    }
    // Any other quad is drawn as the triangles (0, 1, 2) and (0, 2, 3).
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    drawGeometry(v, idx, 6, t, q->blend);
  }

  bool renderGrid(const hgeVertex* nodes, int cols, int rows, float x, float y, HTEXTURE h,
                  int blend) {
    // Returns false only while quads are recorded, so the mesh then draws cell by cell. Without a
    // renderer it returns true and nothing is drawn.
    if (g_recordQuads) return false;
    SDL_Renderer* r = renderer();
    if (!r) return true;
    Texture* t = texture(h);
    if (h && (!t || !upload(t))) t = nullptr;
    std::vector<SDL_Vertex>& v = gridVertices_;
    std::vector<int>& idx = gridIndices_;
    // Every node is converted once, and triangles refer to nodes by index.
    v.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
    for (size_t i = 0; i < v.size(); ++i) {
      Uint8 a, cr, g, b;
      splitColor(nodes[i].col, a, cr, g, b);
      v[i] = SDL_Vertex{{nodes[i].x + x, nodes[i].y + y}, {cr, g, b, a}, {nodes[i].tx, nodes[i].ty}};
    }
    // Each cell as its quad would be drawn: (top left, top right, bottom right) and
    // (top left, bottom right, bottom left). An upright cell of one colour is a plain copy of
    // its part of the picture, as a quad of its own.
    idx.clear();
    bool opaque = t && t->target && (blend & BLEND_ALPHABLEND);
    for (int j = 0; j + 1 < rows; ++j)
      for (int i = 0; i + 1 < cols; ++i) {
        const int tl = j * cols + i, tr = tl + 1, br = tr + cols, bl = tl + cols;
        const hgeVertex* n[4] = {&nodes[tl], &nodes[tr], &nodes[br], &nodes[bl]};
        // The alphas ORed together are 0 only when all four corners are fully transparent.
        if (((n[0]->col | n[1]->col | n[2]->col | n[3]->col) >> 24) == 0) continue;
        const bool oneColor = n[0]->col == n[1]->col && n[0]->col == n[2]->col && n[0]->col == n[3]->col;
        if (oneColor && n[0]->y == n[1]->y && n[2]->y == n[3]->y && n[0]->x == n[3]->x &&
            n[1]->x == n[2]->x && n[0]->ty == n[1]->ty && n[2]->ty == n[3]->ty &&
            n[0]->tx == n[3]->tx && n[1]->tx == n[2]->tx) {
          hgeQuad q;
          for (int k = 0; k < 4; ++k) {
            q.v[k] = *n[k];
            q.v[k].x += x;
            q.v[k].y += y;
          }
          q.tex = h;
          q.blend = blend;
          // Upright cells of one colour take the quad path and are left out of idx.
          Gfx_RenderQuad(&q);
          continue;
        }
        // Stays true only while every cell drawn as triangles has all four alphas at 255.
        opaque = opaque && ((n[0]->col & n[1]->col & n[2]->col & n[3]->col) >> 24) == 0xFF;
        idx.insert(idx.end(), {tl, tr, br, tl, br, bl});
      }
    if (idx.empty()) return true;
    // The CPU rasteriser is tried only for textured, alpha-blended grids, and falls back to
    // renderGeometry when it declines.
    if (t && (blend & BLEND_ALPHABLEND) && rasterGrid(r, t, cols, rows)) return true;
    SDL_Texture* tex = t ? t->tex : nullptr;
    if (tex) {
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : blendOf(blend));
    } else {
      SDL_SetRenderDrawBlendMode(r, blendOf(blend));
    }
    core::renderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                         static_cast<int>(idx.size()));
    return true;
  }

  // SDL's software renderer divides for every pixel of a textured triangle, and a mesh over
  // the whole screen then costs most of a frame. Here the grid's triangles are rasterised by
  // the same rule into a picture of the grid's box, which is blended onto the target in one
  // copy. Not for grids that fold over themselves (their triangles would each blend over the
  // ones beneath), nor for ones that reach far beyond the target (those are cut first).
  bool rasterGrid(SDL_Renderer* r, Texture* t, int cols, int rows) {
    SDL_RendererInfo info;
    // Only the software renderer, whose per-pixel cost the rasteriser avoids.
    if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return false;
    SDL_Rect vp;
    SDL_RenderGetViewport(r, &vp);
    // Raster coordinates are target pixels, so the viewport must start at 0, 0.
    if (vp.x != 0 || vp.y != 0) return false;
    const std::vector<SDL_Vertex>& v = gridVertices_;
    const std::vector<int>& idx = gridIndices_;
    float minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;
    bool oneColor = true;
    // idx is never empty here, because renderGrid returns before calling when it is.
    const SDL_Color c0 = v[size_t(idx[0])].color;
    for (int i : idx) {
      const SDL_Vertex& p = v[size_t(i)];
      // Written so that NaN fails as well.
      if (!(std::fabs(p.position.x) <= hge::detail::kRasterLimit &&
            std::fabs(p.position.y) <= hge::detail::kRasterLimit && p.tex_coord.x >= 0 &&
            p.tex_coord.x <= 1 && p.tex_coord.y >= 0 && p.tex_coord.y <= 1))
        return false;
      minx = std::min(minx, p.position.x);
      maxx = std::max(maxx, p.position.x);
      miny = std::min(miny, p.position.y);
      maxy = std::max(maxy, p.position.y);
      oneColor = oneColor && std::memcmp(&p.color, &c0, sizeof c0) == 0;
    }
    // Every triangle that is not flat must turn the same way. Mixed signs mean the grid folds over
    // itself. Zero-area triangles are ignored.
    int winding = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      const int64_t a = hge::detail::rasterArea(v[size_t(idx[i])], v[size_t(idx[i + 1])],
                                                v[size_t(idx[i + 2])]);
      const int sign = a > 0 ? 1 : a < 0 ? -1 : 0;
      if (sign && winding && sign != winding) return false;
      if (sign) winding = sign;
    }
    hge::detail::Pixels src;
    if (!cpuPixels(r, t, src)) return false;

    // A grid whose outline is still its rectangle, and that does not fold, covers every pixel
    // of the rectangle once: an opaque picture of one colour is then a plain picture, faded by
    // the copy's alpha, and nothing of it needs clearing first.
    const core::ClipBox box = core::visibleBox(r);
    SDL_Rect whole;
    // "Covered" also needs every cell in idx, which is 6 indices per cell, so none was skipped or
    // drawn apart. A 3 x 3 node grid has 4 cells and needs 24.
    const bool covered = src.opaque && oneColor &&
                         idx.size() == size_t(cols - 1) * size_t(rows - 1) * 6 &&
                         outlineIsRectangle(cols, rows, whole);
    int x0, y0, x1, y1;
    if (covered) {
      x0 = std::max(static_cast<int>(box.x0), whole.x);
      y0 = std::max(static_cast<int>(box.y0), whole.y);
      x1 = std::min(static_cast<int>(box.x1), whole.x + whole.w);
      y1 = std::min(static_cast<int>(box.y1), whole.y + whole.h);
    } else {
      // Otherwise the box around all vertices, widened by one pixel each way and cut to the
      // visible box.
      x0 = std::max(static_cast<int>(box.x0), static_cast<int>(std::floor(minx)) - 1);
      y0 = std::max(static_cast<int>(box.y0), static_cast<int>(std::floor(miny)) - 1);
      x1 = std::min(static_cast<int>(box.x1), static_cast<int>(std::ceil(maxx)) + 1);
      y1 = std::min(static_cast<int>(box.y1), static_cast<int>(std::ceil(maxy)) + 1);
    }
    // Nothing visible: the grid counts as drawn.
    if (x0 >= x1 || y0 >= y1) return true;
    // The picture must reach x1, y1, because the same rectangle serves as source and destination.
    SDL_Texture* picture = gridPicture(r, covered ? 1 : 0, x1, y1);
    if (!picture) return false;
    const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture, &rect, &pixels, &pitch) != 0) return false;
    // The picture's pixel (x, y) stands for the target's pixel (x, y).
    if (!covered)  // what no triangle covers stays transparent
      for (int y = 0; y < rect.h; ++y)
        std::memset(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch, 0,
                    static_cast<size_t>(rect.w) * 4);
    const hge::detail::Pixels dst{static_cast<uint32_t*>(pixels), rect.w, rect.h, pitch / 4};
    const hge::detail::RasterClip clip{x0, y0, x0, y0, x1, y1};
    if (covered) {
      // The colour without its alpha, which the copy applies.
      std::array<SDL_Vertex, 3> tri;
      for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) {
          tri[k] = v[size_t(idx[i + k])];
          // The picture holds the plain colour at full alpha, and the copy applies the shared
          // alpha. For a fade with every alpha at 128, the triangles are rasterised at 255 and the
          // picture is copied at 128.
          tri[k].color.a = 255;
        }
        hge::detail::rasterTriangle(src, dst, clip, tri[0], tri[1], tri[2]);
      }
    } else {
      for (size_t i = 0; i + 2 < idx.size(); i += 3)
        hge::detail::rasterTriangle(src, dst, clip, v[size_t(idx[i])], v[size_t(idx[i + 1])],
                                    v[size_t(idx[i + 2])]);
    }
    SDL_UnlockTexture(picture);
    if (covered) {
      SDL_SetTextureAlphaMod(picture, c0.a);
      // A fully opaque copy needs no blending.
      SDL_SetTextureBlendMode(picture, c0.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    SDL_RenderCopy(r, picture, &rect, &rect);
    return true;
  }

  // True when the grid's border nodes lie on the sides of one rectangle (whole pixels, as the
  // software renderer cuts them), given in box.
  bool outlineIsRectangle(int cols, int rows, SDL_Rect& box) const {
    const std::vector<SDL_Vertex>& v = gridVertices_;
    // Positions are truncated to whole pixels: border y values of 10.2 and 10.9 both count as 10.
    // Only border nodes are checked, so interior nodes may move.
    auto px = [&](int c, int r) { return static_cast<int>(v[size_t(r * cols + c)].position.x); };
    auto py = [&](int c, int r) { return static_cast<int>(v[size_t(r * cols + c)].position.y); };
    const int x0 = px(0, 0), y0 = py(0, 0), x1 = px(cols - 1, 0), y1 = py(0, rows - 1);
    if (x1 <= x0 || y1 <= y0) return false;
    for (int c = 0; c < cols; ++c)
      if (py(c, 0) != y0 || py(c, rows - 1) != y1) return false;
    for (int r = 0; r < rows; ++r)
      if (px(0, r) != x0 || px(cols - 1, r) != x1) return false;
    box = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
  }

  // The picture a grid is drawn into: kind 0 with alpha per pixel, kind 1 opaque; at least
  // w x h, kept from frame to frame.
  SDL_Texture* gridPicture(SDL_Renderer* r, int kind, int w, int h) {
    // Pictures with alpha and opaque pictures are cached separately and reused across frames. A
    // new one is at least the renderer's output size, so later grids rarely need a larger one.
    SDL_Texture*& p = gridPicture_[kind];
    if (p) {
      int pw = 0, ph = 0;
      SDL_QueryTexture(p, nullptr, nullptr, &pw, &ph);
      if (pw < w || ph < h) {
        SDL_DestroyTexture(p);
        p = nullptr;
      }
    }
    if (!p) {
      int ow = 0, oh = 0;
      SDL_GetRendererOutputSize(r, &ow, &oh);
      p = SDL_CreateTexture(r, kind ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                            SDL_TEXTUREACCESS_STREAMING, std::max(w, ow), std::max(h, oh));
      // Blending is set only at creation, and rasterGrid sets its own alpha and blend on the
      // opaque kind.
      if (p) SDL_SetTextureBlendMode(p, SDL_BLENDMODE_BLEND);
    }
    return p;
  }

  // The texture's pixels on the CPU: a loaded texture's own surface, a render target's read
  // back from the renderer once after each time it was drawn into.
  bool cpuPixels(SDL_Renderer* r, Texture* t, hge::detail::Pixels& out) {
    if (t->target) {
      if (!t->tex) return false;
      // The read-back surface is made once per target and kept until Texture_Free.
      if (!t->shadow) {
        t->shadow = SDL_CreateRGBSurfaceWithFormat(0, t->w, t->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!t->shadow) return false;
        t->shadowStale = true;
      }
      if (t->shadowStale) {
        // Reading switches the render target, which drops the clip rectangle: both come back.
        SDL_Texture* prev = SDL_GetRenderTarget(r);
        const bool clipped = SDL_RenderIsClipEnabled(r);
        SDL_Rect clip{0, 0, 0, 0};
        SDL_RenderGetClipRect(r, &clip);
        SDL_SetRenderTarget(r, t->tex);
        const bool read = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                               t->shadow->pixels, t->shadow->pitch) == 0;
        SDL_SetRenderTarget(r, prev);
        SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
        if (!read) return false;
        t->shadowStale = false;
      }
    }
    SDL_Surface* s = t->target ? t->shadow : t->surface;
    // Only ARGB8888 pixels are read, and any other format makes rasterGrid decline.
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    // Targets have no alpha channel: read back, every alpha is 255.
    out = hge::detail::Pixels{static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4,
                              t->target};
    return true;
  }

  void Gfx_SetClipping(int x, int y, int w, int h) override {
    SDL_Renderer* r = renderer();
    if (!r) return;
    // A width or height of 0 or less turns clipping off.
    if (w <= 0 || h <= 0) {
      SDL_RenderSetClipRect(r, nullptr);
      return;
    }
    SDL_Rect c{x, y, w, h};
    SDL_RenderSetClipRect(r, &c);
  }

  HTARGET Target_Create(int width, int height, bool) override {
    SDL_Renderer* r = renderer();
    // Targets need a renderer, so they cannot be made before System_Initiate. The third argument
    // is ignored.
    if (!r || width <= 0 || height <= 0) {
      log(L"Can't create render target %dx%d%s", width, height, r ? L"" : L": no window yet");
      return 0;
    }
    auto* t = new Texture;
    t->target = true;
    t->w = width;
    t->h = height;
    // Targets have no alpha channel: what is drawn on them is a picture, and opaque pixels let
    // the software renderer blend them with its fast surface-alpha blitter.
    t->tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t->tex) {
      log(L"Can't create render target %dx%d: %S", width, height, SDL_GetError());
      delete t;
      return 0;
    }
    SDL_SetTextureBlendMode(t->tex, SDL_BLENDMODE_BLEND);
    applyScaleMode(t);
    // Kept in textures_, so a target handle works with the texture functions and Target_Free is
    // Texture_Free.
    textures_.insert(t);
    return reinterpret_cast<HTARGET>(t);
  }

  void Target_Free(HTARGET target) override { Texture_Free(target); }
  // A target's texture handle is the target handle itself, or 0 if the handle is unknown.
  HTEXTURE Target_GetTexture(HTARGET target) override { return texture(target) ? target : 0; }

  HTEXTURE adopt(SDL_Surface* s) {
    // Takes ownership of the surface. Without a renderer, upload does nothing, and System_Initiate
    // uploads it later.
    auto* t = new Texture;
    t->surface = s;
    t->w = s->w;
    t->h = s->h;
    textures_.insert(t);
    upload(t);
    return reinterpret_cast<HTEXTURE>(t);
  }

  HTEXTURE Texture_Create(int width, int height) override {
    // Sizes from 1 to 16384 each way are accepted. The pixels start at 0, which is transparent
    // black.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return 0;
    SDL_FillRect(s, nullptr, 0);
    return adopt(s);
  }

  HTEXTURE Texture_LoadFromMemory(const void* data, uint32_t size) override {
    SDL_Surface* s = core::decodePicture(data, size);
    return s ? adopt(s) : 0;
  }

  HTEXTURE Texture_Load(const wchar_t* filename, uint32_t, bool) override {
    uint32_t size = 0;
    void* data = Resource_Load(filename, &size);
    if (!data) return 0;  // the caller says what was missing
    std::string error;
    SDL_Surface* s = core::decodePicture(data, size, &error);
    Resource_Free(data);
    if (!s) {
      log(L"Can't read picture %s: %S", filename, error.c_str());
      return 0;
    }
    return adopt(s);
  }

  void Texture_Free(HTEXTURE h) override {
    Texture* t = texture(h);
    if (!t) return;
    textures_.erase(t);
    // Forgets the texture as the current scene target before deleting it.
    if (sceneTarget_ == t) sceneTarget_ = nullptr;
    if (t->tex) SDL_DestroyTexture(t->tex);
    if (t->surface) SDL_FreeSurface(t->surface);
    if (t->shadow) SDL_FreeSurface(t->shadow);
    delete t;
  }

  int Texture_GetWidth(HTEXTURE h, bool) override {
    Texture* t = texture(h);
    return t ? t->w : 0;
  }
  int Texture_GetHeight(HTEXTURE h, bool) override {
    Texture* t = texture(h);
    return t ? t->h : 0;
  }

  bool Texture_Update(HTEXTURE h, const uint32_t* argb) override {
    Texture* t = texture(h);
    // argb must hold w * h pixels packed row by row. Targets have no surface and are refused.
    if (!t || !t->surface || !argb) return false;
    for (int y = 0; y < t->h; ++y)
      std::memcpy(static_cast<uint8_t*>(t->surface->pixels) + y * t->surface->pitch, argb + y * t->w,
                  static_cast<size_t>(t->w) * 4);
    t->dirty = true;
    upload(t);
    return true;
  }

  // --- files ------------------------------------------------------------------------------
  void setLogFile(const std::wstring& name) {
    // Lines kept before any log file existed go into the new file first. A name that cannot be
    // opened leaves logging on standard error.
    logName_ = name;
    logFile_.close();
    logPath_.clear();
    if (name.empty()) return;
    fs::path p = core::mapWindowsPath(hge::toUtf8(name));
    if (!logFile_.open(p)) {
      std::fprintf(stderr, "Can't create log file %s; log lines go to standard error.\n", p.string().c_str());
      return;
    }
    logPath_ = p;
    for (const auto& l : early_) logFile_.line(l);
    early_.clear();
  }

  // Overwritten by the host's delta at the next frame of System_Start.
  void setTestDelta(float d) { delta_ = d; }

 private:
  // The handle that Music_Play returns, and that the channel methods send to music instead of to
  // an effect channel.
  static constexpr HCHANNEL kMusicChannel = 0x7FFFFFFF;

  void destroyAll() {
    // Shutdown first, so SDL textures go while the renderer exists. Then the remaining textures,
    // music, packs and PhysFS are freed.
    System_Shutdown();
    while (!textures_.empty()) Texture_Free(reinterpret_cast<HTEXTURE>(*textures_.begin()));
    while (!music_.empty()) Music_Free(reinterpret_cast<HMUSIC>(*music_.begin()));
    Resource_RemoveAllPacks();
    if (PHYSFS_isInit()) PHYSFS_deinit();
    logFile_.close();
  }

  std::unique_ptr<core::Host> host_;
  std::wstring error_;

  bool windowed_ = true, zbuffer_ = false, textureFilter_ = true, useSound_ = true;
  bool dontSuspend_ = false, hideMouse_ = true, splash_ = false;
  hgeCallback frameFunc_ = nullptr, renderFunc_ = nullptr, focusLostFunc_ = nullptr;
  hgeCallback focusGainFunc_ = nullptr, gfxRestoreFunc_ = nullptr, exitFunc_ = nullptr;
  int width_ = 800, height_ = 600, bpp_ = 32, sampleRate_ = 44100, fxVolume_ = 100, musVolume_ = 100;
  int fps_ = 60;
  std::wstring icon_, title_ = L"HGE", iniName_, logName_;
  void* app_ = nullptr;

  hgeScene* current_ = nullptr;
  std::vector<hgeScene*> stack_;

  core::LogFile logFile_;
  fs::path logPath_;
  std::vector<std::string> early_;

  core::IniFile ini_;
  bool iniReadOnly_ = false;       // the settings file is there but could not be read
  bool iniDamaged_ = false;        // it was read as damaged and has not been kept as a copy yet
  bool iniRefusalLogged_ = false;  // a save refused in this run has been logged
  std::wstring iniError_;          // the error message said of the settings file, if any
  // Keys "section/name" already reported as non-numbers for the current settings file.
  std::set<std::string> junkReported_;
  // Backs the pointer returned by Ini_GetString.
  std::wstring iniString_;

  std::vector<std::string> packs_;
  std::wstring makePath_;

  uint32_t seed_ = 0;
  float delta_ = 0;
  double fpsStart_ = 0;
  int fpsFrames_ = 0;
  int fpsShown_ = 0;
  bool suspended_ = false;

  std::set<MusicInfo*> music_;

  std::deque<hgeInputEvent> queue_;
  std::vector<hgeInputEvent> frameKeys_;
  // Presses and releases seen this frame, indexed by virtual key 1..255.
  bool downEdge_[256] = {};
  bool upEdge_[256] = {};
  bool lastKeyQueued_ = false;
  int wheel_ = 0, lastKey_ = 0, lastChar_ = 0;
  float mouseX_ = 0, mouseY_ = 0;
  bool mouseOver_ = false;
  std::wstring keyName_;
  std::vector<bool> testHeldStore_;
  const std::vector<bool>* testHeld_ = nullptr;

  std::set<Texture*> textures_;
  Texture* sceneTarget_ = nullptr;
  std::vector<SDL_Vertex> gridVertices_;  // the grid being drawn, as SDL vertices
  std::vector<int> gridIndices_;          // its triangles
  SDL_Texture* gridPicture_[2] = {};     // the software renderer's pictures of a grid
  bool inScene_ = false;
  bool inLoop_ = false;  // inside System_Start
};

}  // namespace

HGE* hgeCreate(int ver) {
  // Another version gets null. Each successful call adds a reference that one Release must
  // balance.
  if (ver != HGE_VERSION) return nullptr;
  Engine*& e = Engine::instance();
  if (!e) e = new Engine;
  ++e->refs;
  return e;
}

bool hge::detail::renderGrid(const hgeVertex* nodes, int cols, int rows, float x, float y,
                             HTEXTURE tex, int blend) {
  // Without an engine it returns false, so the mesh draws each cell itself.
  Engine* e = Engine::instance();
  return e && e->renderGrid(nodes, cols, rows, x, y, tex, blend);
}

namespace hge::testing {

// Passing null stops recording.
void recordQuads(std::vector<hgeQuad>* quads) { g_recordQuads = quads; }
void recordLines(std::vector<Line>* lines) { g_recordLines = lines; }

void beginFrame(const std::vector<hgeInputEvent>& events, const std::vector<int>& heldKeys, float mouseX,
                float mouseY) {
  // Takes and drops a reference of its own. If no other reference holds the engine, Release
  // deletes it at once and the test frame is lost.
  HGE* h = hgeCreate(HGE_VERSION);
  static_cast<Engine*>(h)->testFrame(events, heldKeys, mouseX, mouseY);
  h->Release();
}

void setDelta(float seconds) {
  // Has the same reference rule as beginFrame, and the delta lasts until the next host frame.
  HGE* h = hgeCreate(HGE_VERSION);
  static_cast<Engine*>(h)->setTestDelta(seconds);
  h->Release();
}

}  // namespace hge::testing
