// Opens bytes as an ASDb archive from memory and loads its images and fonts.
#include <SDL.h>

#include <cstdint>

#include "asphyre/ASDb.h"
#include "asphyre/AsphyreFonts.h"
#include "asphyre/AsphyreImages.h"

// Opens the fuzzer's bytes as an ASDb archive in memory, loads its images and fonts, and traps if
// any listed image that loaded cannot give a rectangle for one of its own patterns; font 0, if
// present, then measures a sample string.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!data) return 0;
  asphyre::TASDb db;
  if (!db.OpenMemory(data, size)) return 0;
  asphyre::TAsphyreImages images;
  asphyre::TAsphyreFonts fonts;
  images.LoadFromASDb(db);
  fonts.LoadFromASDb(db);
  for (const auto& e : db.Index().images) {
    if (asphyre::TAsphyreImage* img = images.Image(e.name)) {
      SDL_Rect r;
      for (int p = 0; p < img->PatternCount(); ++p)
        if (!img->PatternRect(p, r)) __builtin_trap();
    }
  }
  if (asphyre::TAsphyreFont* f = fonts.Font(0)) f->TextWidth("Fuel : 2000");
  return 0;
}
