// Feeds bytes to the engine's glyph layout reader, then measures and checks what it accepted.
#include <cstddef>
#include <cstdint>
#include <string>

#include "omega/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  omega::FontLayout f;
  std::string error;
  if (!omega::parseFontLayout(data, size, f, &error)) return 0;
  std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
  omega::textWidth(f, text.c_str(), 1.5f, 1);
  omega::checkFontLayout(f, 512, 512, &error);
  for (int c = 0; c < 256; ++c) omega::textWidth(f, std::string(1, static_cast<char>(c ? c : 1)).c_str(), 1, 0);
  return 0;
}
