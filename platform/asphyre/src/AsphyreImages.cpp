// Image list: PNG records decoded with SDL2_image, textures made lazily per renderer.
#include "asphyre/AsphyreImages.h"

#include <strings.h>

#include "asphyre/ASDb.h"
#include "core/picture.h"

namespace asphyre {

TAsphyreImage::TAsphyreImage(std::string name, SDL_Surface* picture, int patternWidth,
                             int patternHeight, int patternCount)
    : name_(std::move(name)),
      picture_(picture),
      patternWidth_(patternWidth),
      patternHeight_(patternHeight),
      patternCount_(patternCount) {}

TAsphyreImage::~TAsphyreImage() {
  if (texture_ && rendererAlive(textureGeneration_)) SDL_DestroyTexture(texture_);
  SDL_FreeSurface(picture_);
}

bool TAsphyreImage::PatternRect(int pattern, SDL_Rect& out) const {
  if (pattern < 0 || pattern >= patternCount_) return false;
  int columns = picture_->w / patternWidth_;
  if (columns <= 0) return false;
  out = SDL_Rect{(pattern % columns) * patternWidth_, (pattern / columns) * patternHeight_,
                 patternWidth_, patternHeight_};
  return out.y + out.h <= picture_->h;
}

SDL_Texture* TAsphyreImage::Texture(const RenderTarget& target) {
  if (!target.renderer) return nullptr;
  if (texture_ && textureGeneration_ == target.generation) return texture_;
  if (texture_ && rendererAlive(textureGeneration_)) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTextureFromSurface(target.renderer, picture_);
  textureGeneration_ = target.generation;
  if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  return texture_;
}

SDL_Surface* decodePicture(const std::vector<uint8_t>& bytes, std::string* error) {
  // The archive holds PNG pictures only; the shared decoder checks the declared size.
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 24 || SDL_memcmp(bytes.data(), kSig, 8) != 0 ||
      SDL_memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    if (error) *error = "not a PNG picture";
    return nullptr;
  }
  return core::decodePicture(bytes.data(), bytes.size(), error);
}

TAsphyreImages::~TAsphyreImages() { Clear(); }

void TAsphyreImages::Clear() { images_.clear(); }

bool TAsphyreImages::LoadFromASDb(const TASDb& archive, std::vector<std::string>* errors) {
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
  for (const AsdbImageEntry& e : archive.Index().images) {
    std::string err;
    std::optional<std::vector<uint8_t>> bytes = archive.ReadRecord(e.record, &err);
    if (!bytes) {
      report("image '" + e.name + "': " + err);
      continue;
    }
    SDL_Surface* pic = decodePicture(*bytes, &err);
    if (!pic) {
      report("image '" + e.name + "': " + err);
      continue;
    }
    long columns = pic->w / e.patternWidth, rows = pic->h / e.patternHeight;
    if (columns * rows < e.patternCount) {
      report("image '" + e.name + "': a " + std::to_string(pic->w) + " x " + std::to_string(pic->h) +
             " picture holds fewer than " + std::to_string(e.patternCount) + " patterns of " +
             std::to_string(e.patternWidth) + " x " + std::to_string(e.patternHeight));
      SDL_FreeSurface(pic);
      continue;
    }
    images_.push_back(std::make_unique<TAsphyreImage>(e.name, pic, e.patternWidth,
                                                      e.patternHeight, e.patternCount));
  }
  return all;
}

TAsphyreImage* TAsphyreImages::Image(std::string_view name) const {
  for (const auto& img : images_)
    if (img->Name().size() == name.size() &&
        strncasecmp(img->Name().data(), name.data(), name.size()) == 0)
      return img.get();
  return nullptr;
}

}  // namespace asphyre
