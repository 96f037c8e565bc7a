// TAsphyreCanvas: 2D drawing onto the device (or onto any renderer, for tests and benchmarks):
// outline and filled circles with smoothed edges, images by pattern, scaled from their
// top-left corner or centred, rotated and scaled, and tinted regions for text.
// Angles are radians, clockwise on screen (y points down).
#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <vector>

#include "asphyre/AsphyreTypes.h"

namespace asphyre {

class TAsphyreDevice;
class TAsphyreImage;

class TAsphyreCanvas {
 public:
  TAsphyreCanvas() = default;
  ~TAsphyreCanvas();
  TAsphyreCanvas(const TAsphyreCanvas&) = delete;
  TAsphyreCanvas& operator=(const TAsphyreCanvas&) = delete;

  static constexpr int kMaxDiscRadius = 1024;  // larger filled circles are not drawn

  TAsphyreDevice* Publisher = nullptr;
  // Settings of the form; edges are always smoothed, the rest has no effect here.
  bool AlphaTesting = true;
  int VertexCache = 4096;
  bool Antialias = true;
  bool Dithering = false;

  // Draw onto this target instead of the publisher's (tests, benchmarks).
  void SetTarget(const RenderTarget& target) { override_ = target; }
  RenderTarget Target() const;

  void Circle(double x, double y, double radius, TColor color, uint32_t effect);
  void FillCircle(int x, int y, int radius, TColor color, uint32_t effect);
  // Pattern of the image with its top-left corner at (x, y), scaled.
  void DrawScaled(TAsphyreImage* image, double x, double y, int pattern, double scale,
                  uint32_t effect);
  // Pattern of the image centred at (x, y), rotated by angle, scaled.
  void DrawRotated(TAsphyreImage* image, double x, double y, double angle, double scale,
                   int pattern, uint32_t effect);
  // A box of the image's picture at (x, y), unscaled, tinted by color (text glyphs).
  void DrawRegion(TAsphyreImage* image, const SDL_Rect& source, double x, double y, TColor color,
                  uint32_t effect);

 private:
  bool begin(RenderTarget& t, uint32_t effect);
  void ring(const RenderTarget& t, double x, double y, const double* radii, const Uint8* alphas,
            int rings, SDL_Color color);
  // What decides a ring's pixels.
  struct RingKey {
    double x, y;
    std::array<double, 4> radii;
    std::array<Uint8, 4> alphas;
    int rings;
    SDL_Color color;
    int viewportW, viewportH;
    bool operator==(const RingKey& o) const {
      return x == o.x && y == o.y && radii == o.radii && alphas == o.alphas && rings == o.rings &&
             color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
             color.a == o.color.a && viewportW == o.viewportW && viewportH == o.viewportH;
    }
  };
  struct KeptRing {
    RingKey key;
    SDL_Texture* texture;
    SDL_Rect place;
    uint64_t lastUse;
  };
  bool ringThroughScratch(const RenderTarget& t, const SDL_Rect& viewport);
  bool drawKeptRing(const RenderTarget& t, const RingKey& key);
  void keepRing(const RenderTarget& t, const RingKey& key);
  // Sets tex up to draw tinted by c: a kept tinted copy of the image where one pays off.
  void tint(const RenderTarget& t, TAsphyreImage* image, SDL_Texture*& tex, SDL_Color c);

  static constexpr int kMaxTintedDiscs = 32;        // ready-tinted disc pictures kept
  static constexpr int kMaxTintedDiscRadius = 256;  // pixels; larger discs are modulated
  static constexpr int kScratchSide = 512;  // pixels; larger rings go to SDL triangle by triangle
  static constexpr size_t kKeptRings = 8;    // ring pictures kept, the least used given up
  static constexpr size_t kSeenRings = 32;   // rings remembered as drawn once

  RenderTarget override_;
  // Filled-circle pictures: white by radius (key = radius), or ready-tinted (key = radius,
  // bit 31, colour 0xAARRGGBB in the high half).
  std::map<uint64_t, SDL_Texture*> discs_;
  int tintedDiscs_ = 0;
  // Rings for the software renderer are rasterised into scratch_ (by its own renderer), then
  // blended from scratchTexture_ (of the target's renderer).
  SDL_Surface* scratch_ = nullptr;
  SDL_Renderer* scratchRenderer_ = nullptr;
  SDL_Texture* scratchTexture_ = nullptr;
  uint64_t scratchGeneration_ = 0;
  SDL_Rect scratchPlace_{};  // where the scratch's last ring went
  std::vector<KeptRing> kept_;
  std::vector<RingKey> seen_;
  uint64_t keptGeneration_ = 0;
  uint64_t uses_ = 0;
  uint64_t discGeneration_ = 0;
  std::vector<SDL_Vertex> vertices_;
  std::vector<SDL_Vertex> shifted_;  // vertices_ moved onto the scratch
  std::vector<int> indices_;
  std::vector<double> cos_, sin_;  // of a ring's corner directions
};

}  // namespace asphyre
