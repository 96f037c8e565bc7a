// The program: binds the engine, creates the timers and the camera, registers the procedures and
// dispatches drawing and the 10 ms tick by the current state (see Kimbrel.h). Relies on the
// game's modules for the "game" state and on core for the error box.
#include "Kimbrel.h"

#include <core/message.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Digest.h"
#include "MegaAI.h"
#include "Motion.h"
#include "Music.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "OMEGA.h"
#include "PodMenu.h"
#include "uFaer.h"
#include "uGame.h"
#include "uLoad.h"
#include "uLogo.h"
#include "uMenu.h"

OE_Timer* MainTimer = nullptr;
OE_Timer* LogoTimer = nullptr;
OE_Timer* SpikeTimer = nullptr;
OE_Timer* InvulnerabilityTimer = nullptr;
OE_Camera2D* Camera = nullptr;

namespace {

// KIMBREL_TRACE=1 reports, on standard error, every change of state (with the main tick it
// happened in) and every call of the engine's music player, so headless runs can be checked;
// at the end, the digest of the whole state.
struct Trace {
  bool on = false;
  int64_t ticks = 0;       // main ticks since start
  std::string state;       // the state last reported
  void (*engineMediaPlay)(const char*, bool) = nullptr;
} trace;

void TracedMediaPlay(const char* file, bool repeat) {
  std::fprintf(stderr, "kimbrel: music %s%s\n", file ? file : "", repeat ? " repeating" : "");
  if (trace.engineMediaPlay) trace.engineMediaPlay(file, repeat);
}

void TraceState() {
  if (!trace.on || State == trace.state) return;
  trace.state = State;
  std::fprintf(stderr, "kimbrel: tick %lld state %s\n", static_cast<long long>(trace.ticks),
               State.c_str());
}

void EndProcedure() { OE_Quit(); }

// How many of the assets the engine could not load (handle 0), for the trace.
int MissingAssets() {
  const int32_t handles[] = {Tex.Cursor, Tex.Soldier1, Tex.Soldier2, Tex.Starship1, Tex.Starship2,
                             Tex.StarshipPickup, Tex.MenuBackground, Tex.Bot11, Tex.Bot12, Tex.Bot2,
                             Tex.Arrow, Tex.Teleport, Tex.Asteroid, Tex.Grass, Tex.Background,
                             Tex.Spikes, Tex.Gun, Tex.HP, Tex.FirstAid, Tex.Invulnerability,
                             Tex.BotBomb, Tex.HeroBomb, Font, ShotSound[1], ShotSound[2],
                             ShotSound[3], ShotSound[4]};
  int missing = 0;
  for (int32_t h : handles) missing += h == 0;
  return missing;
}

}  // namespace

void ShellReset() {
  State.clear();
  Tex = TextureHandles{};
  Font = 0;
  for (int32_t& s : ShotSound) s = 0;
  LogoReset();
  ChampionsReset();
  trace = Trace{};
}

void LoadProcedure() {
  LoadSounds();
  LoadPictures();
  if (trace.on) std::fprintf(stderr, "kimbrel: assets loaded, %d missing\n", MissingAssets());
  SetUpButtons();
  LogoSetUp();
  Camera = Cam2D_Create();
  HeroDefaults();
  SelectWeapon(1);
  State = "logo";
  PlayMusic("music\\logo.mp3", false);
  TraceState();
}

void DrawDispatch() {
  if (State == "menu") MenuDraw();
  if (State == "game") DrawGame();
  if (State == "logo") LogoDraw();
  if (State == "chempions") ChampionsDraw();
  if (State == "avtors") CreditsDraw();
  if (State == "load") PromptDraw();
}

void MainTick() {
  MotionBeforeTick();
  MainTimer->Interval = 10;
  ++trace.ticks;
  TraceState();
  // Each comparison sees the state the previous update left, so a state entered during this
  // tick is updated at once when it comes later in the order.
  if (State == "menu") MenuUpdate();
  TraceState();
  if (State == "game") GameTick();
  TraceState();
  if (State == "chempions") ChampionsUpdate();
  TraceState();
  if (State == "avtors") CreditsUpdate();
  TraceState();
  if (State == "load") PromptUpdate();
  TraceState();
  MotionAfterTick();
}

namespace {

void LogoTick() {
  LogoStep();
  TraceState();
}

}  // namespace

int RunKimbrel(OE_Procedure draw) {
  if (!LoadOMEGA("OMEGA.dll")) return 1;
  RemoveStaleChampionsFiles();
  trace.on = std::getenv("KIMBREL_TRACE") != nullptr;
  if (trace.on) {
    trace.engineMediaPlay = Media_Play;
    Media_Play = TracedMediaPlay;
  }
  MainTimer = Timer_Create(MainTick, 10, 1);
  LogoTimer = Timer_Create(LogoTick, 10, 1);
  SpikeTimer = Timer_Create(SpikeAnimationStep, 10, 1);
  InvulnerabilityTimer = Timer_Create(InvulnerabilityEnd, 15000, 1);
  InvulnerabilityTimer->Active = 0;
  SpikeTimer->Active = 0;
  OE_RegProcedure(1, LoadProcedure);
  OE_RegProcedure(0, draw);
  OE_RegProcedure(2, EndProcedure);
  OE_SetScreenOptions(1024, 768, 32, 0, true, 0);
  // The engine would call the window after itself; the player's window list names the game.
  OE_SetWndName("Kimbrel");
  OE_ShowCursor(false);
  OE_Init(16, 0);
  if (trace.on) {
    std::fprintf(stderr, "kimbrel: tick %lld end\n", static_cast<long long>(trace.ticks));
    std::fprintf(stderr, "kimbrel: state digest %016llx\n",
                 static_cast<unsigned long long>(StateDigest()));
  }
  State.clear();
  return 0;
}

void RunError(int code, const std::string& file) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %d at %08lX", code,
                static_cast<unsigned long>(
                    reinterpret_cast<uintptr_t>(__builtin_return_address(0)) & 0xFFFFFFFFu));
  std::fprintf(stderr, "kimbrel: I/O error %d on \"%s\"\n", code, file.c_str());
  core::messageBox("Error", text);
  std::fflush(nullptr);
  // The failing file operation cannot go on, and the engine's loop (with its window, sounds and
  // pictures) is below us on the stack and cannot be unwound: the process ends here with the
  // error code, as the run time ends it, without running exit handlers over that live state.
  std::_Exit(code != 0 ? code : 1);
}
