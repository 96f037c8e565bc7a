// Fuzz target: "lands.ini" as the game reads it: the land count and every land named, while
// the player walks through the lands with the next, previous and restart commands.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FakeOmega.h"
#include "Lands.h"
#include "Vatrel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fake::Install();
  fake::engine.record = false;
  fake::UseLands({fake::TestLand(), fake::TestLand()});
  fake::engine.iniFiles["lands.ini"] = std::string(reinterpret_cast<const char*>(data), size);
  StartUp();
  if (game.StartFailed) return 0;
  for (int key : {VK_PRIOR, VK_PRIOR, VK_S, VK_NEXT, VK_PRIOR, VK_PRIOR, VK_PRIOR}) {
    fake::engine.pressed = {key};
    fake::Tick();
  }
  fake::Frame();
  return 0;
}
