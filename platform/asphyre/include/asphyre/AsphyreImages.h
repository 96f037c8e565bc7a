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
  const SDL_Surface* Picture() const { return picture_; }

 private:
  std::string name_;
  SDL_Surface* picture_;  // ARGB8888
  int patternWidth_, patternHeight_, patternCount_;
  SDL_Texture* texture_ = nullptr;
  uint64_t textureGeneration_ = 0;
};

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
