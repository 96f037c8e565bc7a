// Settings and layout files are user-editable: load and read any bytes, then write them back.
#include <cstdint>
#include <string>

#include "core/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::IniFile ini;
  ini.loadFromMemory(std::string(reinterpret_cast<const char*>(data), size));
  ini.getInt("options", "fullscreen", -1);
  ini.getFloat("options", "x", 0);
  ini.getString("profile", "select", "");
  ini.setInt("profile", "select", 1);
  return 0;
}
