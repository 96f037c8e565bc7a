// The menu's drawing on a 32-bit SDL surface (a window's own surface, or an overlay with alpha
// for a GPU renderer), its text set with SDL2_ttf in DejaVu Sans at whatever size the surface
// asks. Without SDL2_ttf in the build, or without the font, text is left out (logged once).
#pragma once

#include <SDL.h>

#include <string>

#include "core/menu.h"

namespace core {

class SurfaceMenuCanvas : public MenuCanvas {
 public:
  // Draws into the part `area` of target (the whole surface when area is null). opaque: the
  // surface is a picture shown whole whatever its alpha says (a canvas), not an overlay.
  SurfaceMenuCanvas(SDL_Surface* target, const SDL_Rect* area = nullptr, bool opaque = false);
  int width() const override { return area_.w; }
  int height() const override { return area_.h; }
  void fill(int x, int y, int w, int h, uint32_t argb) override;
  int textWidth(const std::string& utf8, int px) override;
  void text(int x, int y, const std::string& utf8, int px, uint32_t argb) override;
  void textOn(int x, int y, const std::string& utf8, int px, uint32_t argb, uint32_t background) override;

  // True when text can be drawn (SDL2_ttf and a font were found).
  static bool haveFont();
  // Lets go of the fonts and cached text (before SDL quits).
  static void releaseFonts();

 private:
  SDL_Surface* target_;
  SDL_Rect area_;
  bool opaque_;
};

}  // namespace core
