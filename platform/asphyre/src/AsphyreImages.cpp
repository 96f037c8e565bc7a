// Image list: PNG records decoded with SDL2_image, textures made lazily per renderer.
#include "asphyre/AsphyreImages.h"

#include <SDL_image.h>
#include <strings.h>

#include "asphyre/ASDb.h"

namespace asphyre {
namespace {

uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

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
  // Check the PNG header's size before decoding, so a damaged header cannot ask for gigabytes.
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 24 || SDL_memcmp(bytes.data(), kSig, 8) != 0 ||
      SDL_memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    if (error) *error = "not a PNG picture";
    return nullptr;
  }
  uint32_t w = be32(bytes.data() + 16), h = be32(bytes.data() + 20);
  if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
    if (error) *error = "picture size " + std::to_string(w) + " x " + std::to_string(h) + " out of range";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    if (error) *error = std::string("damaged picture (") + IMG_GetError() + ")";
    return nullptr;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb && error) *error = std::string("cannot convert picture (") + SDL_GetError() + ")";
  return argb;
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
