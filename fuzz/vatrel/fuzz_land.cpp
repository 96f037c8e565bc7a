// Fuzz target: a land file as the game reads it. A land that passes the checks is then played
// for a few ticks and drawn, so odd values in an accepted land are exercised as well.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FakeOmega.h"
#include "Lands.h"
#include "Vatrel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLand land;
  std::string error;
  if (!ParseLand(data, size, land, &error)) return 0;
  fake::Install();
  fake::engine.record = false;
  fake::engine.iniFiles["lands.ini"] = "[data]\nNLands=1\nland1=land1.lnd\n";
  fake::engine.files["land1.lnd"].assign(data, data + size);
  StartUp();
  fake::engine.held = {VK_UP, VK_LEFT};
  for (int i = 0; i < 8; ++i) {
    fake::Tick();
    fake::Frame();
  }
  return 0;
}
