// TAsphyreFonts: bitmap fonts loaded from an archive, by number. A font draws UTF-8 text with
// its top-left corner at (x, y) in a colour; behind every glyph it draws the glyph's halo in
// black or white, whichever stands out from the colour, so text reads on any background.
// Relies on the canvas for drawing and on the archive's glyph tables (AsdbIndex.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asphyre/AsdbIndex.h"
#include "asphyre/AsphyreTypes.h"

namespace asphyre {

class TASDb;
class TAsphyreCanvas;
class TAsphyreDevice;
class TAsphyreImage;

class TAsphyreFont {
 public:
  TAsphyreFont(int number, FontTable table, std::unique_ptr<TAsphyreImage> atlas);
  ~TAsphyreFont();

  int Number() const { return number_; }
  double Interleave = 0.0;  // extra pixels between characters

  void TextOut(TAsphyreCanvas& canvas, std::string_view utf8, double x, double y, TColor color);
  int TextWidth(std::string_view utf8) const;  // pixels, Interleave included
  int LineHeight() const { return table_.lineHeight; }

  // Every text drawn is also appended here while set (tests read what a frame shows).
  std::vector<std::string>* Trace = nullptr;

 private:
  const GlyphEntry* glyph(uint32_t code) const;

  int number_;
  FontTable table_;
  std::unique_ptr<TAsphyreImage> atlas_;
  std::unordered_map<uint32_t, size_t> byCode_;
};

class TAsphyreFonts {
 public:
  TAsphyreFonts();
  ~TAsphyreFonts();
  TAsphyreDevice* Publisher = nullptr;
  TAsphyreCanvas* Canvas = nullptr;

  // Loads every font the archive's index lists; damaged ones are left out and reported in
  // *errors. True when all loaded.
  bool LoadFromASDb(const TASDb& archive, std::vector<std::string>* errors = nullptr);
  void Clear();
  TAsphyreFont* Font(int number) const;  // null when there is no such font
  int Count() const { return static_cast<int>(fonts_.size()); }

  // Text with the font of that number on Canvas; nothing when either is missing.
  void TextOut(int font, std::string_view utf8, double x, double y, TColor color);

 private:
  std::vector<std::unique_ptr<TAsphyreFont>> fonts_;
};

// Decodes one UTF-8 character at s[i], advancing i; malformed bytes give U+FFFD.
uint32_t nextCodePoint(std::string_view s, size_t& i);

}  // namespace asphyre
