// A frame of Orvane without a window: the built data.asdb loaded into image and font lists,
// drawn by SDL's software renderer into a 1024 x 768 surface. Shared by the drawing tests and
// the benchmark.
#pragma once

#include <SDL.h>

#include <string>

#include "Unit1.h"

namespace orvane {

class SoftwareScene {
 public:
  SoftwareScene() = default;
  SoftwareScene(const SoftwareScene&) = delete;
  SoftwareScene& operator=(const SoftwareScene&) = delete;
  ~SoftwareScene() {
    images.Clear();
    fonts.Clear();
    asphyre::retireRenderer(generation);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  // Loads dataDir/data.asdb as the form does; false with *error set when it cannot. The canvas
  // is ARGB8888 as in scripted runs; RGB888 (no alpha) is what a real window gets.
  bool open(const std::string& dataDir, std::string* error,
            Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
    archive.FileName = dataDir + "/data.asdb";
    std::vector<std::string> errors;
    if (!archive.Open()) {
      errors.push_back(archive.LastError());
    } else {
      images.LoadFromASDb(archive, &errors);
      fonts.LoadFromASDb(archive, &errors);
    }
    if (!errors.empty() || !fonts.Font(0)) {
      if (errors.empty()) errors.push_back("no font 0");
      if (error) *error = errors.front();
      return false;
    }
    fonts.Font(0)->Interleave = 1.0;
    surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, format);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
      if (error) *error = SDL_GetError();
      return false;
    }
    generation = asphyre::registerRenderer();
    canvas.SetTarget(asphyre::RenderTarget{renderer, generation, true,
                                           SDL_ISPIXELFORMAT_ALPHA(format) ? 0 : format});
    fonts.Canvas = &canvas;
    return true;
  }

  // What the device does each tick: clear to the background, draw.
  void draw(const TGame& g, int frameRate = 60) {
    SDL_SetRenderDrawColor(renderer, 0x50, 0, 0, 255);
    SDL_RenderClear(renderer);
    DrawGame(g, canvas, images, fonts, frameRate);
    SDL_RenderPresent(renderer);
  }

  uint32_t pixel(int x, int y) const {  // 0xRRGGBB
    return static_cast<uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xFFFFFF;
  }

  asphyre::TASDb archive;
  asphyre::TAsphyreImages images;
  asphyre::TAsphyreFonts fonts;
  asphyre::TAsphyreCanvas canvas;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  uint64_t generation = 0;
};

}  // namespace orvane
