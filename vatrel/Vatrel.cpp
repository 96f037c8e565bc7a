// The program: engine set-up, start-up, the 25 ms tick, the frame and shutdown (see Vatrel.h).
#include "Vatrel.h"

#include <core/message.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Asteroids.h"
#include "IFace.h"
#include "Labels.h"
#include "Lands.h"
#include "Moon.h"
#include "OMEGA.h"
#include "Particles.h"
#include "Platforms.h"
#include "Random.h"
#include "Ship.h"
#include "Sounds.h"

VatrelState game;

namespace {
// VATREL_TRACE=1 writes the ship's state after every tick to standard error, to compare a
// replay with the run that recorded it.
bool trace = false;
int traceTick = 0;
}  // namespace

void ResetGame() {
  game = VatrelState{};
  LandsReset();
  ShipReset();
  ParticlesReset();
  LabelsReset();
  AsteroidsReset();
  IFaceReset();
  SoundsReset();
  Randomize(0);
}

void TogglePause() {
  game.Running = !game.Running;
  PlaySound(Sound::Pause);
}

void RestartLand() {
  LoadLand();
  PlaySound(Sound::Click);
}

bool PreviousLand() {
  if (lands.LandNumber <= 1) return false;
  LoadLandNumber(lands.LandNumber - 1);
  PlaySound(Sound::Click);
  return true;
}

bool NextLand() {
  if (lands.LandNumber >= lands.LandCount) return false;
  LoadLandNumber(lands.LandNumber + 1);
  PlaySound(Sound::Click);
  return true;
}

namespace {

uint32_t ClockSeed() {
  // While a script plays, or live play is recorded, the engine's clock moves from frame to
  // frame (and starts at 0), so a replay repeats. Otherwise it counts from the window's opening,
  // nearly the same at every start, so a game played by hand takes the wall clock.
  const char* script = std::getenv("PLATFORM_SCRIPT");
  const char* record = std::getenv("PLATFORM_RECORD");
  if (((script && *script) || (record && *record)) && U_GetTime) return U_GetTime();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

void StartUp() {
  Randomize(ClockSeed());
  InterfaceStart();
  if (!LoadLand()) {
    game.StartFailed = true;
    core::messageBox("Vatrel", lands.Error);
    OE_Quit();
    return;
  }
  SoundsStart();
  trace = std::getenv("VATREL_TRACE") != nullptr;
  traceTick = 0;
  Mouse_Lock();
  ReadLandCount();
}

void ShutDown() {
  InterfaceStop();
  SoundsStop();
}

namespace {

// Each key is asked, so none of them keeps a press for a later tick.
bool AnyPressed(std::initializer_list<int> keys) {
  bool any = false;
  for (int k : keys) any = Key_Press(k) || any;
  return any;
}

}  // namespace

void UpdateTick() {
  if (!lands.Loaded) return;
  if (Key_Down(VK_ESCAPE)) OE_Quit();
  if (Key_Press(VK_SPACE)) TogglePause();
  if (AnyPressed({VK_S, VK_D, VK_RETURN})) RestartLand();
  if (AnyPressed({VK_Q, VK_W, VK_A, VK_NEXT})) PreviousLand();
  if (AnyPressed({VK_E, VK_R, VK_F, VK_PRIOR})) NextLand();
  InterfaceStep();
  if (game.Running) {
    ParticleStep();
    AsteroidStep();
    LabelStep();
    if (!lands.Completed) {
      ShipStep();
      PlatformStep();
    }
  }
  if (trace)
    std::fprintf(stderr, "tick %d: land %d x %.3f y %.3f vx %.4f vy %.4f fuel %.2f life %.2f keys %d%d%d\n",
                 ++traceTick, lands.LandNumber, ship.X, ship.Y, ship.VX, ship.VY, ship.Fuel, ship.Life,
                 Key_Down(VK_UP), Key_Down(VK_LEFT), Key_Down(VK_RIGHT));
}

void DrawFrame() {
  if (!lands.Loaded) {
    Pr2D_Rect(0, 0, 640, 480, 0x000000, 255, 1);
    return;
  }
  Pr2D_Rect(0, 0, 640, 480, lands.Land.BackgroundColor, 255, 1);
  DrawMoon();
  DrawAsteroids();
  DrawTerrain();
  DrawPlatforms();
  DrawParticles();
  DrawShip();
  DrawLabels();
  DrawInterface();
  Pr2D_Circle(float(Mouse_X()), float(Mouse_Y()), 1, 0xFFFFFF, 255, 32, 2);
}

void SetUpEngine(int argc, char** argv) {
  Timer_Create(UpdateTick, 25, 1);
  OE_RegProcedure(1, StartUp);
  OE_RegProcedure(0, DrawFrame);
  OE_RegProcedure(2, ShutDown);
  const bool windowed = argc > 1 && std::strcmp(argv[1], "windowed") == 0;
  OE_SetScreenOptions(640, 480, 32, 0, windowed ? 0 : 1, 1);
  OE_SetWndName("::VINTO:: ::Vatrel::");
  OE_SetAdvancedOptions(0, 1, 0);
}

int RunVatrel(int argc, char** argv) {
  ResetGame();
  if (!LoadOMEGA("omega.dll")) return 1;
  SetUpEngine(argc, argv);
  OE_Init(16, 0);
  return game.StartFailed ? 1 : 0;
}
