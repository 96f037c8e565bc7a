// Bitmap fonts: glyph table plus atlas picture from the archive.
#include "asphyre/AsphyreFonts.h"

#include <cmath>

#include "asphyre/ASDb.h"
#include "asphyre/AsphyreCanvas.h"
#include "asphyre/AsphyreImages.h"

namespace asphyre {

// Decodes one UTF-8 code point starting at s[i] and moves i past the bytes used; the caller must
// ensure i < s.size(). A stray continuation byte, a lead byte above 0xF4, or a short or broken
// sequence gives U+FFFD.
uint32_t nextCodePoint(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  // Counts the continuation bytes from the lead byte's high bits. For example, 0xC3 needs 1 more
  // byte and 0xE2 needs 2.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || b > 0xF4) return 0xFFFD;
  // Keeps only the payload bits of the lead byte: 0x1F for one extra byte, 0x0F for two, 0x07 for
  // three. For example, 0xC3 0xA9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
  uint32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // A bad continuation byte is not consumed, so the next call decodes it as the start of the
    // next character.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

TAsphyreFont::TAsphyreFont(int number, FontTable table, std::unique_ptr<TAsphyreImage> atlas)
    : number_(number), table_(std::move(table)), atlas_(std::move(atlas)) {
  // Maps each code point to its glyph's position in table_.glyphs; if a code appeared twice, the
  // later entry would win.
  for (size_t k = 0; k < table_.glyphs.size(); ++k) byCode_[table_.glyphs[k].code] = k;
}

TAsphyreFont::~TAsphyreFont() = default;

const GlyphEntry* TAsphyreFont::glyph(uint32_t code) const {
  auto it = byCode_.find(code);
  // An unknown character falls back to the '?' glyph. If the font has no '?' either, the result is
  // null and callers skip the character.
  if (it == byCode_.end()) it = byCode_.find('?');
  return it == byCode_.end() ? nullptr : &table_.glyphs[it->second];
}

// Adds advance plus Interleave for each character that has a glyph, including '?' fallbacks, and
// rounds once at the end. In the test, two glyphs with Interleave 1 give 12, so each adds 6.
int TAsphyreFont::TextWidth(std::string_view utf8) const {
  double w = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const GlyphEntry* g = glyph(nextCodePoint(utf8, i));
    if (g) w += g->advance + Interleave;
  }
  return static_cast<int>(std::lround(w));
}

void TAsphyreFont::TextOut(TAsphyreCanvas& canvas, std::string_view utf8, double x, double y,
                           TColor color) {
  // The string is recorded before the position check, so calls with non-finite positions are still
  // traced.
  if (Trace) Trace->emplace_back(utf8);
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // Halo in black for light colours, white for dark ones (perceived brightness of the colour).
  double lum = 0.299 * ((color >> 16) & 0xFF) + 0.587 * ((color >> 8) & 0xFF) + 0.114 * (color & 0xFF);
  // The halo keeps the text colour's alpha. Blue 0xff0000ff has brightness 0.114 * 255 ≈ 29, which
  // is below 70, so its halo is 0xffE8E8E8; brighter colours get a black halo.
  TColor halo = (color & 0xFF000000u) | (lum < 70 ? 0x00E8E8E8u : 0x00000000u);
  double penX = std::floor(x), penY = std::floor(y);
  // Pass 0 draws the halos of the whole string and pass 1 the glyphs, so a later glyph's halo
  // never covers an earlier glyph.
  for (int pass = 0; pass < 2; ++pass) {
    double pen = penX;
    size_t i = 0;
    while (i < utf8.size()) {
      const GlyphEntry* g = glyph(nextCodePoint(utf8, i));
      // A character without any glyph does not move the pen.
      if (!g) continue;
      // Empty glyphs, with zero width or height, draw nothing but still advance the pen.
      if (g->w > 0 && g->h > 0) {
        SDL_Rect src = pass == 0 ? SDL_Rect{g->haloX, g->haloY, g->w, g->h}
                                 : SDL_Rect{g->x, g->y, g->w, g->h};
        // The pen keeps the fractional advances and is floored per glyph. The halo box has the
        // same size as the glyph, read from its own atlas position.
        canvas.DrawRegion(atlas_.get(), src, std::floor(pen) + g->offsetX, penY + g->offsetY,
                          pass == 0 ? halo : color, fxBlend);
      }
      pen += g->advance + Interleave;
    }
  }
}

TAsphyreFonts::TAsphyreFonts() = default;
TAsphyreFonts::~TAsphyreFonts() = default;

void TAsphyreFonts::Clear() { fonts_.clear(); }

// Replaces the current list. Each font entry that fails is reported with the archive label and
// skipped, while the others still load. The result is true only if nothing was reported.
bool TAsphyreFonts::LoadFromASDb(const TASDb& archive, std::vector<std::string>* errors) {
  Clear();
  bool all = true;
  auto report = [&](const std::string& line) {
    all = false;
    if (errors) errors->push_back(archive.Label() + ": " + line);
  };
  if (!archive.IsOpen()) {
    report("archive not open");
    return false;
  }
  for (const AsdbFontEntry& e : archive.Index().fonts) {
    std::string what = "font " + std::to_string(e.number) + ": ";
    std::string err;
    auto text = archive.ReadRecord(e.record, &err);
    if (!text) {
      report(what + err);
      continue;
    }
    FontTable table;
    // The glyph table record is parsed as text straight from its bytes.
    if (!parseFontTable(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()),
                        table, &err)) {
      report(what + "damaged glyph table " + e.record + ", " + err);
      continue;
    }
    auto png = archive.ReadRecord(table.atlas, &err);
    // A read failure and a decode failure both leave their message in err, reported under the
    // atlas record name.
    SDL_Surface* pic = png ? decodePicture(*png, &err) : nullptr;
    if (!pic) {
      report(what + "atlas " + table.atlas + ": " + err);
      continue;
    }
    bool inside = true;
    // Each glyph box and its halo box must end within the picture's width and height.
    for (const GlyphEntry& g : table.glyphs)
      if (g.x + g.w > pic->w || g.y + g.h > pic->h || g.haloX + g.w > pic->w || g.haloY + g.h > pic->h)
        inside = false;
    if (!inside) {
      report(what + "a glyph lies outside the atlas");
      // The picture is not yet owned by any image, so it is freed here.
      SDL_FreeSurface(pic);
      continue;
    }
    // The atlas becomes a one-pattern image covering the whole picture and takes ownership of pic.
    auto atlas = std::make_unique<TAsphyreImage>(table.atlas, pic, pic->w, pic->h, 1);
    fonts_.push_back(std::make_unique<TAsphyreFont>(e.number, std::move(table), std::move(atlas)));
  }
  return all;
}

// Returns the first font with that number, or null.
TAsphyreFont* TAsphyreFonts::Font(int number) const {
  for (const auto& f : fonts_)
    if (f->Number() == number) return f.get();
  return nullptr;
}

// An unknown font number, or no Canvas set, draws nothing.
void TAsphyreFonts::TextOut(int font, std::string_view utf8, double x, double y, TColor color) {
  TAsphyreFont* f = Font(font);
  if (f && Canvas) f->TextOut(*Canvas, utf8, x, y, color);
}

}  // namespace asphyre
