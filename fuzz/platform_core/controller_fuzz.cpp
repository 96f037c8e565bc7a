// Controller tables lie beside the programs as text a player may edit: the reader must take
// any bytes, and a table it accepts must drive the mapper without harm.
#include <cstdint>
#include <string_view>

#include "core/pad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::PadMap map;
  std::string err;
  if (!core::parsePadMap(std::string_view(reinterpret_cast<const char*>(data), size), map, &err))
    return 0;
  core::PadMapper m(map);
  std::vector<core::PadChange> out;
  for (int b = 0; b < core::PadMapper::kButtons; ++b) m.button(1, b, true, out);
  for (int a = 0; a < core::PadMapper::kAxes; ++a) m.axis(1, a, a % 2 ? -1.0f : 1.0f, out);
  float vx, vy;
  m.pointerVelocity(vx, vy);
  m.removed(1, out);
  return 0;
}
