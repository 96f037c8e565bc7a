// Font files are data a player may replace: the reader must take any bytes, never read past
// them, never allocate what the data cannot hold, and the layout must cope with any metrics.
#include <cstdint>
#include <string>

#include "ui/FontFile.h"
#include "ui/FontLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rozidiz::FontFileData d = rozidiz::readFontFile(data, size);
  if (d.glyphs.size() * rozidiz::kFontGlyphBytes > size) __builtin_trap();
  for (const std::string& p : d.pages) (void)rozidiz::fontPageNameToWide(p);
  rozidiz::FontLayout f;
  f.lineHeight = static_cast<float>(d.lineHeight);
  for (size_t i = 0; i < d.glyphs.size(); ++i) {
    const auto& g = d.glyphs[i];
    f.glyphs.push_back({true, static_cast<float>(g.xOffset), static_cast<float>(g.yOffset),
                        static_cast<float>(g.advance)});
    f.mapCode(g.code, static_cast<uint32_t>(i));
  }
  std::wstring text = L"Rozidiz 50%... Score\n12 \x0416\x0436 words to wrap in a box";
  float sum = 0;
  f.layout(400, 300, rozidiz::TEXT_CENTER, text,
           [&](int g, float x, float y) { sum += g + x + y; });
  const auto p = f.wrapInBox(text, 10, 10, 120, 200, rozidiz::TEXT_MIDDLE | rozidiz::TEXT_RIGHT);
  return (sum + p.x + p.y + f.GetStringWidth(text)) == 12345.0f ? 0 : 0;
}
