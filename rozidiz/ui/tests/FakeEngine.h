// A recording stand-in for the engine: files and pictures from memory, every load and free
// and every log line kept in order, so the resource manager's laziness and purge order show.
#pragma once

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hge/hge.h"
#include "hge/wide.h"

namespace uitest {

// Overrides every engine call so it can stand in for an HGE. Calls the tests do not inspect return
// zero, false or empty values.
class FakeEngine : public HGE {
 public:
  // Contents served by Resource_Load, keyed by the exact name passed in.
  std::map<std::wstring, std::vector<uint8_t>> files;  // Resource_Load
  // Names for which Texture_Load, Effect_Load, Music_Load and Stream_Load hand out a handle. Any
  // other name gets 0.
  std::set<std::wstring> pictures;                     // Texture_Load succeeds for these
  // Each load is recorded before the lookup, so failed loads appear too. Frees, amplification and
  // target creation are also recorded, in call order.
  std::vector<std::wstring> calls;                     // "load NAME", "free KIND HANDLE"
  std::vector<std::wstring> lines;                     // log lines
  // Starts at 1000 so every handle handed out is nonzero. It grows by one per successful load or
  // target, so handles are distinct and show creation order.
  uintptr_t nextHandle = 1000;

  // Counts entries that equal "load " plus the whole name, failed loads included.
  int loadsOf(const std::wstring& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == L"load " + name;
    return n;
  }

  void Release() override {}
  std::wstring System_GetErrorMessage() override { return {}; }
  // Each call adds one formatted entry, kept in order so tests can compare whole logs.
  void System_Log(const wchar_t* format, ...) override {
    va_list ap;
    va_start(ap, format);
    lines.push_back(hge::formatV(format, ap));
    va_end(ap);
  }
  void* Resource_Load(const wchar_t* filename, uint32_t* size) override {
    // Cleared first so that a missing file reports size 0.
    if (size) *size = 0;
    calls.push_back(std::wstring(L"load ") + filename);
    const auto it = files.find(filename);
    if (it == files.end()) return nullptr;
    // Allocates one byte more than the data, so an empty file still gets an allocation. The caller
    // owns the block and hands it back through Resource_Free, which calls std::free.
    void* p = std::malloc(it->second.size() + 1);
    if (!it->second.empty()) std::memcpy(p, it->second.data(), it->second.size());
    if (size) *size = static_cast<uint32_t>(it->second.size());
    return p;
  }
  void Resource_Free(void* res) override { std::free(res); }
  // The returned pointer stays valid only until the next call, which overwrites path_. A null name
  // gives an empty path.
  const wchar_t* Resource_MakePath(const wchar_t* filename) override {
    path_ = filename ? filename : L"";
    return path_.c_str();
  }
  HTEXTURE Texture_Load(const wchar_t* filename, uint32_t, bool) override {
    calls.push_back(std::wstring(L"load ") + filename);
    return pictures.count(filename) ? nextHandle++ : 0;
  }
  void Texture_Free(HTEXTURE tex) override { freed(L"texture", tex); }
  // Effects, music and streams share loaded(), so they too succeed only for names listed in
  // pictures.
  HEFFECT Effect_Load(const wchar_t* filename, uint32_t) override { return loaded(filename); }
  void Effect_Free(HEFFECT h) override { freed(L"effect", h); }
  HMUSIC Music_Load(const wchar_t* filename, uint32_t) override { return loaded(filename); }
  void Music_Free(HMUSIC h) override { freed(L"music", h); }
  void Music_SetAmplification(HMUSIC h, int ampl) override {
    calls.push_back(L"amplify " + std::to_wstring(h) + L" " + std::to_wstring(ampl));
  }
  HSTREAM Stream_Load(const wchar_t* filename, uint32_t) override { return loaded(filename); }
  void Stream_Free(HSTREAM h) override { freed(L"stream", h); }
  // Always succeeds. It records "target WxH", with " z" added when a depth buffer is requested.
  HTARGET Target_Create(int w, int h, bool z) override {
    calls.push_back(L"target " + std::to_wstring(w) + L"x" + std::to_wstring(h) +
                    (z ? L" z" : L""));
    return nextHandle++;
  }
  void Target_Free(HTARGET h) override { freed(L"target", h); }
  // Nothing in this class adds to keys_, so the frame keys are always empty.
  const std::vector<hgeInputEvent>& Input_GetFrameKeys() override { return keys_; }

  // Calls from here down are not recorded and return neutral values.
  bool System_Initiate() override { return false; }
  void System_Shutdown() override {}
  bool System_Start() override { return false; }
  void Scene_Set(hgeScene*, int) override {}
  void Scene_Push(hgeScene*, int) override {}
  void Scene_Close(hgeScene*) override {}
  void Scene_Clear() override {}
  void Scene_RenderCurrent() override {}
  hgeScene* Scene_GetCurrent() override { return {}; }
  bool System_Launch(const wchar_t*) override { return false; }
  void System_Snapshot(const wchar_t*, int) override {}
  void System_SetState(hgeBoolState, bool) override {}
  void System_SetState(hgeFuncState, hgeCallback) override {}
  void System_SetState(hgeIntState, int) override {}
  void System_SetState(hgeStringState, const wchar_t*) override {}
  void System_SetState(hgePointerState, void*) override {}
  bool System_GetState(hgeBoolState) override { return false; }
  hgeCallback System_GetState(hgeFuncState) override { return {}; }
  int System_GetState(hgeIntState) override { return 0; }
  const wchar_t* System_GetState(hgeStringState) override { return {}; }
  void* System_GetState(hgePointerState) override { return {}; }
  bool Resource_AttachPack(const wchar_t*, const wchar_t*) override { return false; }
  void Resource_RemovePack(const wchar_t*) override {}
  void Resource_RemoveAllPacks() override {}
  void Ini_SetInt(const wchar_t*, const wchar_t*, int) override {}
  int Ini_GetInt(const wchar_t*, const wchar_t*, int) override { return 0; }
  void Ini_SetFloat(const wchar_t*, const wchar_t*, float) override {}
  float Ini_GetFloat(const wchar_t*, const wchar_t*, float) override { return 0; }
  void Ini_SetString(const wchar_t*, const wchar_t*, const wchar_t*) override {}
  const wchar_t* Ini_GetString(const wchar_t*, const wchar_t*, const wchar_t*) override {
    return {};
  }
  void Random_Seed(int) override {}
  int Random_Int(int, int) override { return 0; }
  float Random_Float(float, float) override { return 0; }
  float Timer_GetTime() override { return 0; }
  float Timer_GetDelta() override { return 0; }
  int Timer_GetFPS() override { return 0; }
  HCHANNEL Effect_Play(HEFFECT) override { return 0; }
  HCHANNEL Effect_PlayEx(HEFFECT, int, int, float, bool) override { return 0; }
  HCHANNEL Music_Play(HMUSIC, bool, int) override { return 0; }
  int Music_GetAmplification(HMUSIC) override { return 0; }
  HCHANNEL Stream_Play(HSTREAM, bool, int) override { return 0; }
  void Channel_Stop(HCHANNEL) override {}
  void Channel_StopAll() override {}
  bool Channel_IsPlaying(HCHANNEL) override { return false; }
  void Input_GetMousePos(float*, float*) override {}
  void Input_SetMousePos(float, float) override {}
  int Input_GetMouseWheel() override { return 0; }
  bool Input_IsMouseOver() override { return false; }
  bool Input_KeyDown(int) override { return false; }
  bool Input_KeyUp(int) override { return false; }
  bool Input_GetKeyState(int) override { return false; }
  const wchar_t* Input_GetKeyName(int) override { return {}; }
  int Input_GetKey() override { return 0; }
  int Input_GetChar() override { return 0; }
  bool Input_GetEvent(hgeInputEvent*) override { return false; }
  bool Gfx_BeginScene(HTARGET) override { return false; }
  void Gfx_EndScene() override {}
  void Gfx_Clear(uint32_t) override {}
  void Gfx_RenderLine(float, float, float, float, uint32_t, float) override {}
  void Gfx_RenderTriple(const hgeTriple*) override {}
  void Gfx_RenderQuad(const hgeQuad*) override {}
  void Gfx_SetClipping(int, int, int, int) override {}
  HTEXTURE Target_GetTexture(HTARGET) override { return 0; }
  HTEXTURE Texture_Create(int, int) override { return 0; }
  HTEXTURE Texture_LoadFromMemory(const void*, uint32_t) override { return 0; }
  int Texture_GetWidth(HTEXTURE, bool) override { return 0; }
  int Texture_GetHeight(HTEXTURE, bool) override { return 0; }
  bool Texture_Update(HTEXTURE, const uint32_t*) override { return false; }

 private:
  // Same rule as Texture_Load: the call is recorded, and a handle is drawn only for a name in
  // pictures.
  uintptr_t loaded(const wchar_t* filename) {
    calls.push_back(std::wstring(L"load ") + filename);
    return pictures.count(filename) ? nextHandle++ : 0;
  }
  // Handles are written in decimal, the same form the tests build with std::to_wstring.
  void freed(const wchar_t* kind, uintptr_t h) {
    calls.push_back(std::wstring(L"free ") + kind + L" " + std::to_wstring(h));
  }
  std::wstring path_;
  std::vector<hgeInputEvent> keys_;
};

}  // namespace uitest
