// TAsphyreImages: the image list, loaded from an archive. Each image is one picture cut into
// equal patterns (left to right, then top to bottom); the archive's index gives the pattern
// size and count. Pictures are decoded once and turned into textures on first use by a
// renderer, so a device that is made anew keeps its images.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "asphyre/AsphyreTypes.h"
#include "core/picture.h"

namespace asphyre {

class TASDb;
class TAsphyreDevice;

// Largest picture side accepted from an archive, checked before decoding.
inline constexpr int kMaxPictureSide = core::kMaxPictureSide;

class TAsphyreImage {
 public:
  TAsphyreImage(std::string name, SDL_Surface* picture, int patternWidth, int patternHeight,
                int patternCount);
  ~TAsphyreImage();
  TAsphyreImage(const TAsphyreImage&) = delete;
  TAsphyreImage& operator=(const TAsphyreImage&) = delete;

  const std::string& Name() const { return name_; }
  int PatternWidth() const { return patternWidth_; }
  int PatternHeight() const { return patternHeight_; }
  int PatternCount() const { return patternCount_; }
  int Width() const { return picture_->w; }
  int Height() const { return picture_->h; }
  // The pattern's box in the picture; false when the pattern number is out of range.
  bool PatternRect(int pattern, SDL_Rect& out) const;
  // The texture for this target (made on first use), or null when it cannot be made.
  SDL_Texture* Texture(const RenderTarget& target);
  // For SDL's software renderer: the box src of the picture scaled to w x h exactly as that
  // renderer scales it (bilinear), made on first use and kept, so that a small copy of a large
  // picture drawn every frame is not scaled anew each time. Null when it is not kept (not a
  // software target, too large, too many sizes): the caller scales as usual.
  SDL_Texture* ScaledTexture(const RenderTarget& target, const SDL_Rect& src, int w, int h);
  // For a canvas without alpha (target.plainFormat): the picture with the colour multiplied
  // in as SDL's colour and alpha modulation do, kept per colour. Null when it is not kept (not
  // such a canvas, too large a picture, too many colours).
  SDL_Texture* TintedTexture(const RenderTarget& target, SDL_Color color);
  const SDL_Surface* Picture() const { return picture_; }

  static constexpr int kMaxScaledSide = 255;  // pixels; larger scaled copies are not kept
  static constexpr size_t kMaxKept = 16;      // scaled copies, and tinted ones, kept per image
  static constexpr int kMaxTintedArea = 512 * 512;  // pixels; larger pictures are modulated

 private:
  struct Kept {
    uint64_t key;
    SDL_Texture* texture;
  };
  // Frees the kept copies, unless their renderer is gone (it freed them itself).
  void dropKept();
  SDL_Texture* keep(std::vector<Kept>& list, uint64_t key, const RenderTarget& target,
                    SDL_Surface* (*make)(const TAsphyreImage&, uint64_t));

  std::string name_;
  SDL_Surface* picture_;  // ARGB8888
  int patternWidth_, patternHeight_, patternCount_;
  SDL_Texture* texture_ = nullptr;
  uint64_t textureGeneration_ = 0;  // of texture_ and of the kept copies
  std::vector<Kept> scaled_, tinted_;
};

// The picture's pixels with the colour multiplied in, as SDL's modulation computes them:
// channel * modulation / 255. Null when no surface can be made.
SDL_Surface* tintedSurface(const SDL_Surface* picture, SDL_Color color);

// Decodes a PNG record into an ARGB8888 surface; null with *error set when the bytes are not
// a picture or its size is beyond kMaxPictureSide.
SDL_Surface* decodePicture(const std::vector<uint8_t>& bytes, std::string* error);

class TAsphyreImages {
 public:
  TAsphyreImages() = default;
  ~TAsphyreImages();
  TAsphyreImages(const TAsphyreImages&) = delete;
  TAsphyreImages& operator=(const TAsphyreImages&) = delete;

  TAsphyreDevice* Publisher = nullptr;
  bool MipMappping = false;  // kept for the form's settings; textures are never mip-mapped

  // Loads every image the archive's index lists. Images that are missing or damaged are left
  // out; their problems are appended to *errors (one line each). True when all loaded.
  bool LoadFromASDb(const TASDb& archive, std::vector<std::string>* errors = nullptr);
  void Clear();

  // By name, ignoring case; null when there is no such image.
  TAsphyreImage* Image(std::string_view name) const;
  int Count() const { return static_cast<int>(images_.size()); }

 private:
  std::vector<std::unique_ptr<TAsphyreImage>> images_;
};

}  // namespace asphyre
