// The unit OMEGA: loads the engine library, binds its entry points by name in order, and sets
// up floating point at program start. Relies on dlopen/dlsym and platform/core (program folder,
// message box). Built with OMEGA_LINKED (the browser build), the engine is linked into the program
// and its entries come from its table (OMEGA_linked.h) instead of dlopen/dlsym.
#include "OMEGA.h"

#ifndef OMEGA_LINKED
#include <dlfcn.h>
#endif
#include <fenv.h>
#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/files.h"
#include "core/message.h"
#ifdef OMEGA_LINKED
#include "OMEGA_linked.h"
#endif

#define OMEGA_DEFINE_POINTER(result, name, params) result(*name) params = nullptr;
OMEGA_ENTRY_POINTS(OMEGA_DEFINE_POINTER)
OMEGA_EXTENSIONS(OMEGA_DEFINE_POINTER)
#undef OMEGA_DEFINE_POINTER

namespace {

struct Entry {
  const char* name;
  void** slot;
};

#define OMEGA_ENTRY_ROW(result, name, params) {#name, reinterpret_cast<void**>(&name)},
const Entry kEntries[] = {OMEGA_ENTRY_POINTS(OMEGA_ENTRY_ROW)};
constexpr int kEntryCount = static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0]));
static_assert(kEntryCount == OMEGA_ENTRY_COUNT, "the engine has 201 entry points");

const Entry kExtensions[] = {OMEGA_EXTENSIONS(OMEGA_ENTRY_ROW)};
#undef OMEGA_ENTRY_ROW

void* gLibrary = nullptr;

// The entries Vatrel and Kimbrel call. A library that lacks one is not the engine the games
// were written for: calling the empty pointer would end the game with a signal, so such a
// library is refused as one that cannot be loaded. The rest may be missing (and stay empty).
const char* const kNeeded[] = {
    "OE_Init", "OE_Quit", "OE_RegProcedure", "Timer_Create", "OE_SetWndName", "OE_ShowCursor",
    "OE_SetScreenOptions", "OE_SetAdvancedOptions", "OE_GetFPS", "INI_LoadFromFile",
    "INI_ReadKeyStr", "INI_ReadKeyInt", "Key_Down", "Key_Press", "Key_BeginReadText",
    "Key_EndReadText", "Mouse_X", "Mouse_Y", "Mouse_Lock", "Mouse_Click", "Mouse_Down",
    "Tex_LoadFromFile", "Tex_SetFramesSize", "Cam2D_Create", "Cam2D_Set",
    "Text_LoadFontFromFile", "Text_FreeFont", "Text_Draw", "Text_GetWidth", "Pr2D_Line",
    "Pr2D_Rect", "Pr2D_TRect", "Pr2D_Triangle", "Pr2D_Circle", "SSprite_Draw", "ASprite_Draw",
    "CSprite_Draw", "Snd_Init", "Snd_LoadFromFile", "Snd_Play", "Snd_StopAll", "Snd_FreeAll",
    "Media_Play", "Media_Stop", "Col_Line", "Col_PointInAABB", "M_Distance", "M_FindAngle",
    "U_IntToStr", "U_StrToInt",
};

void showLoadError() {
  core::messageBox("Error", "Error while loading OMEGA Engine", core::MessageKind::Error);
}

// All six exceptions masked, 64-bit mantissa, round to nearest: the x87 control word 0x133F the
// games were written for, and the same masking and rounding for SSE arithmetic, so a division by
// zero gives an infinity rather than a trap.
void setUpFloatingPoint() {
#if defined(__i386__) || defined(__x86_64__)
  fpu_control_t cw = 0x133F;
  _FPU_SETCW(cw);
#endif
#ifdef __GLIBC__
  fedisableexcept(FE_ALL_EXCEPT);
#endif
  fesetround(FE_TONEAREST);
  feclearexcept(FE_ALL_EXCEPT);
}

struct FloatingPointSetUp {
  FloatingPointSetUp() { setUpFloatingPoint(); }
} gFloatingPointSetUp;

#ifdef OMEGA_LINKED
// The linked engine answers to the file name the desktop library has, so a name that would not
// find libomega.so there fails here too.
void* libraryOpen(const std::filesystem::path& file) {
  return file.filename() == "libomega.so" ? OMEGA_LinkedEngine() : nullptr;
}
void* libraryEntry(void*, int index) { return OMEGA_LinkedEntry(index); }
void* libraryFind(void* lib, const char* name) {
  for (int i = 0; i < kEntryCount; ++i)
    if (std::string_view(kEntries[i].name) == name) return libraryEntry(lib, i);
  return OMEGA_LinkedExtension(name);
}
void libraryClose(void*) {}
#else
void* libraryOpen(const std::filesystem::path& file) {
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}
void* libraryEntry(void* lib, int index) { return dlsym(lib, kEntries[index].name); }
void* libraryFind(void* lib, const char* name) { return dlsym(lib, name); }
void libraryClose(void* lib) { dlclose(lib); }
#endif

void* openLibrary(const char* libraryName) {
  std::string name = libraryName ? libraryName : "";
  if (name.empty()) return nullptr;
  if (name.size() > 4) {
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".dll") {
      std::string stem = name.substr(0, name.size() - 4);
      // Only the file part: a Windows folder in the name does not pick another folder here.
      size_t slash = stem.find_last_of("/\\");
      if (slash != std::string::npos) stem = stem.substr(slash + 1);
      for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::filesystem::path beside = core::programDir() / ("lib" + stem + ".so");
      if (void* h = libraryOpen(beside)) return h;
      // Installed, the engine lies in the private library folder named by the executable's
      // run path.
      if (void* h = libraryOpen(beside.filename())) return h;
    }
  }
  return libraryOpen(name);
}

}  // namespace

bool LoadOMEGA(const char* libraryName) {
  if (gLibrary) UnloadOMEGA();
  void* lib = openLibrary(libraryName);
  if (!lib) {
    showLoadError();
    return false;
  }
  std::string missing;
  for (const char* name : kNeeded)
    if (!libraryFind(lib, name)) missing += std::string(missing.empty() ? "" : ", ") + name;
  if (!missing.empty()) {
    std::fprintf(stderr, "OMEGA: the engine library for \"%s\" lacks %s\n", libraryName,
                 missing.c_str());
    libraryClose(lib);
    showLoadError();
    return false;
  }
  gLibrary = lib;
  for (int i = 0; i < kEntryCount; ++i) *kEntries[i].slot = libraryEntry(lib, i);
  for (const Entry& e : kExtensions) *e.slot = libraryFind(lib, e.name);
  return true;
}

void UnloadOMEGA() {
  for (const Entry& e : kEntries) *e.slot = nullptr;
  for (const Entry& e : kExtensions) *e.slot = nullptr;
  if (gLibrary) libraryClose(gLibrary);
  gLibrary = nullptr;
}

bool OMEGA_Loaded() { return gLibrary != nullptr; }

const char* OMEGA_EntryName(int index) {
  return index >= 0 && index < kEntryCount ? kEntries[index].name : nullptr;
}

void* OMEGA_EntryValue(int index) {
  return index >= 0 && index < kEntryCount ? *kEntries[index].slot : nullptr;
}

#ifdef OMEGA_VOLUME_CONVERSION
int32_t OMEGA_Volume(uint8_t percent) { return (100 - static_cast<int32_t>(percent)) * -50; }
#endif
