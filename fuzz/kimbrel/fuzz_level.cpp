// Fuzz target: a level file as the game reads it (any bytes). The level is loaded as a game
// start does, then played for a few ticks with keys, mouse and respawn, and drawn, so odd
// values in a loaded level are exercised as well.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FakeOmega.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "uGame.h"
#include "uLevel.h"
#include "uLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fake::Install();
  fake::engine.record = false;
  fake::engine.files["levels\\level1.map"].assign(reinterpret_cast<const char*>(data), size);
  fake::StartLevel(1);
  fake::engine.held = {39, 38, 32};
  fake::engine.mouseDown = true;
  // As the program does, the game runs only while its state is "game" (a level may end at once).
  for (int i = 0; i < 6 && State == "game"; ++i) {
    fake::Tick();
    fake::Frame();
  }
  fake::engine.pressed = {84};  // the restart key rereads the start
  if (State == "game") fake::Tick();
  return 0;
}
