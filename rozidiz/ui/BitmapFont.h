// BitmapFont: the game's text, drawn glyph by glyph with sprites cut from texture pages that a
// font file describes. One font is shared by every caller (through the ResourceManager), so its
// settings (scale, colour, ...) are shared state: set what you need right before drawing.
// Relies on the engine for the file path, page textures and sprites; layout is FontLayout's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hge/hge.h"
#include "hge/hgesprite.h"
#include "ui/FontFile.h"
#include "ui/FontLayout.h"

namespace rozidiz {

class BitmapFont : public FontLayout {
 public:
  static constexpr size_t kFormatUnits = 1023;  // formatted texts are cut to this length

  // Reads the font file from disk (beside the program) and loads its pages from the font's own
  // folder. A missing file logs "Font '%s' not found." and gives an empty font that draws
  // nothing and measures 0. With engine null the font takes its own engine reference.
  BitmapFont(const wchar_t* fileName, bool mipmap = false, HGE* engine = nullptr);
  ~BitmapFont();
  BitmapFont(const BitmapFont&) = delete;
  BitmapFont& operator=(const BitmapFont&) = delete;

  void Render(float x, float y, int align, const wchar_t* text);
  void Print(float x, float y, int align, const wchar_t* format, ...);
  void PrintInBox(float x, float y, float w, float h, int align, const wchar_t* format, ...);
  // As PrintInBox, with the text taken literally (no format expansion).
  void RenderInBox(float x, float y, float w, float h, int align, const wchar_t* text);

  void SetColor(uint32_t color);  // all four corners of every glyph
  void SetZ(float z);
  void SetBlendMode(int blend);
  uint32_t GetColor() const { return color_; }
  float GetZ() const { return z_; }
  int GetBlendMode() const { return blend_; }

  void SetScale(float s) { scale = s; }
  float GetScale() const { return scale; }
  void SetProportion(float p) { proportion = p; }
  float GetProportion() const { return proportion; }
  void SetRotation(float r) { rotation = r; }
  float GetRotation() const { return rotation; }
  void SetTracking(float t) { tracking = t; }
  float GetTracking() const { return tracking; }
  void SetSpacing(float s) { spacing = s; }
  float GetSpacing() const { return spacing; }
  float GetHeight() const { return lineHeight; }  // at scale 1

  hgeSprite* GetSprite(wchar_t c) const;  // the glyph's sprite, or nullptr
  size_t GetPageCount() const { return pages_.size(); }
  // The line logged when the font cannot draw text as it should (its file missing or damaged,
  // no glyphs, no page picture loaded); empty for a sound font.
  const std::wstring& Problem() const { return problem_; }

 private:
  void build(const FontFileData& data, const std::wstring& folder, bool mipmap,
             const wchar_t* fileName);
  void boxed(float x, float y, float w, float h, int align);

  HGE* hge_;
  bool owned_ = true;  // the engine reference is ours to release
  std::vector<HTEXTURE> pages_;
  std::vector<std::unique_ptr<hgeSprite>> sprites_;  // one per glyph
  uint32_t color_ = 0xFFFFFFFF;
  float z_ = 0.5f;
  int blend_ = BLEND_DEFAULT;
  std::wstring buffer_;  // the format buffer Print and PrintInBox share
  std::wstring problem_;
};

}  // namespace rozidiz
