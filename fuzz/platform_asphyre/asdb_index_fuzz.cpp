// Feeds bytes to the ASDb index parser and the glyph-table parser, and checks that whatever
// parses writes back to text that parses to the same thing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "asphyre/AsdbIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!data) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string err;
  asphyre::AsdbIndex idx;
  if (asphyre::parseAsdbIndex(text, idx, &err)) {
    asphyre::AsdbIndex back;
    if (!asphyre::parseAsdbIndex(asphyre::writeAsdbIndex(idx), back, &err) ||
        back.images.size() != idx.images.size() || back.fonts.size() != idx.fonts.size())
      std::abort();
  }
  asphyre::FontTable table;
  if (asphyre::parseFontTable(text, table, &err)) {
    asphyre::FontTable back;
    if (!asphyre::parseFontTable(asphyre::writeFontTable(table), back, &err) ||
        back.glyphs.size() != table.glyphs.size())
      std::abort();
  }
  return 0;
}
