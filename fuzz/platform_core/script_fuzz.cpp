// Input scripts are written by hand and shared by players: the reader must take any bytes.
#include <cstdint>
#include <string_view>

#include "core/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::Script s;
  std::string err;
  core::parseScript(std::string_view(reinterpret_cast<const char*>(data), size), s, &err);
  return 0;
}
