// Image list: PNG records decoded with SDL2_image, textures made lazily per renderer.
#include "asphyre/AsphyreImages.h"

#include <strings.h>

#include <algorithm>

#include "asphyre/ASDb.h"
#include "core/picture.h"

namespace asphyre {

// Takes ownership of picture, which the destructor frees.
TAsphyreImage::TAsphyreImage(std::string name, SDL_Surface* picture, int patternWidth,
                             int patternHeight, int patternCount)
    : name_(std::move(name)),
      picture_(picture),
      patternWidth_(patternWidth),
      patternHeight_(patternHeight),
      patternCount_(patternCount) {}

// A texture is destroyed only while its renderer's generation is still registered. SDL frees a
// renderer's textures along with it, so destroying them afterwards would free them twice.
TAsphyreImage::~TAsphyreImage() {
  dropKept();
  if (texture_ && rendererAlive(textureGeneration_)) SDL_DestroyTexture(texture_);
  SDL_FreeSurface(picture_);
}

// Scaled and tinted copies were made for the same renderer as texture_. The lists are emptied
// either way, so stale pointers are never reused.
void TAsphyreImage::dropKept() {
  if (rendererAlive(textureGeneration_)) {
    for (const Kept& k : scaled_) SDL_DestroyTexture(k.texture);
    for (const Kept& k : tinted_) SDL_DestroyTexture(k.texture);
  }
  scaled_.clear();
  tinted_.clear();
}

// Patterns run left to right, then row by row. For example, a 16-wide picture with 8 x 8 patterns
// has 2 columns, so pattern 1 is at (8, 0, 8, 8). The result is false for an index out of range or
// a row below the picture.
bool TAsphyreImage::PatternRect(int pattern, SDL_Rect& out) const {
  if (pattern < 0 || pattern >= patternCount_) return false;
  int columns = picture_->w / patternWidth_;
  // The picture is narrower than one pattern.
  if (columns <= 0) return false;
  out = SDL_Rect{(pattern % columns) * patternWidth_, (pattern / columns) * patternHeight_,
                 patternWidth_, patternHeight_};
  return out.y + out.h <= picture_->h;
}

// Keeps one texture per renderer generation. A new generation first drops the old texture and
// every kept copy. A failed creation leaves texture_ null, so the next call tries again.
SDL_Texture* TAsphyreImage::Texture(const RenderTarget& target) {
  if (!target.renderer) return nullptr;
  if (texture_ && textureGeneration_ == target.generation) return texture_;
  dropKept();
  if (texture_ && rendererAlive(textureGeneration_)) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTextureFromSurface(target.renderer, picture_);
  textureGeneration_ = target.generation;
  if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  return texture_;
}

// Looks up the cached texture for key. On a miss it builds a surface with make, uploads it and
// caches the texture.
SDL_Texture* TAsphyreImage::keep(std::vector<Kept>& list, uint64_t key, const RenderTarget& target,
                                  SDL_Surface* (*make)(const TAsphyreImage&, uint64_t)) {
  if (!Texture(target)) return nullptr;  // also drops copies made for an older renderer
  for (const Kept& k : list)
    if (k.key == key) return k.texture;
  // When the list is full, new keys get null instead of replacing an older entry.
  if (list.size() >= kMaxKept) return nullptr;
  SDL_Surface* s = make(*this, key);
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(target.renderer, s);
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  list.push_back({key, t});
  return t;
}

// Works only on software targets. Returns a cached texture of the source box stretched to w x h.
SDL_Texture* TAsphyreImage::ScaledTexture(const RenderTarget& target, const SDL_Rect& src, int w,
                                          int h) {
  // The source box fields must fit the 12-bit key fields, up to 0xFFF, and the box must lie inside
  // the picture.
  if (!target.software || w <= 0 || h <= 0 || w > kMaxScaledSide || h > kMaxScaledSide ||
      src.x < 0 || src.y < 0 ||
      src.w <= 0 || src.h <= 0 || src.x + src.w > picture_->w || src.y + src.h > picture_->h ||
      src.x > 0xFFF || src.y > 0xFFF || src.w > 0xFFF || src.h > 0xFFF)
    return nullptr;
  // The key packs source x, y, w and h into 12 bits each, from bit 52 down to bit 16, then the
  // output width and height into 8 bits each.
  const uint64_t key = uint64_t(src.x) << 52 | uint64_t(src.y) << 40 | uint64_t(src.w) << 28 |
                       uint64_t(src.h) << 16 | uint64_t(w) << 8 | uint64_t(h);
  return keep(scaled_, key, target, [](const TAsphyreImage& img, uint64_t k) -> SDL_Surface* {
    // The callback is a plain function pointer and carries no captures, so the box and the output
    // size are read back from the key.
    const SDL_Rect box{int(k >> 52), int(k >> 40 & 0xFFF), int(k >> 28 & 0xFFF), int(k >> 16 & 0xFFF)};
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, int(k >> 8 & 0xFF), int(k & 0xFF), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    // The very call the software renderer makes for a scaled copy of a picture with alpha.
    if (s && SDL_SoftStretchLinear(img.picture_, &box, s, nullptr) != 0) {
      SDL_FreeSurface(s);
      s = nullptr;
    }
    return s;
  });
}

SDL_Texture* TAsphyreImage::TintedTexture(const RenderTarget& target, SDL_Color color) {
  // Checking the width against max / height bounds the area without multiplying, which could
  // overflow.
  if (!target.plainFormat || picture_->w > kMaxTintedArea / std::max(1, picture_->h)) return nullptr;
  // The tint's alpha, red, green and blue fill the low 32 bits of the key.
  const uint64_t key = uint64_t(color.a) << 24 | uint64_t(color.r) << 16 | uint64_t(color.g) << 8 | color.b;
  return keep(tinted_, key, target, [](const TAsphyreImage& img, uint64_t k) {
    // The casts to Uint8 pick each byte back out of the key.
    return tintedSurface(img.picture_, SDL_Color{Uint8(k >> 16), Uint8(k >> 8), Uint8(k), Uint8(k >> 24)});
  });
}

// Returns a new ARGB8888 copy, owned by the caller, with each channel scaled by channel * tint /
// 255. For example, pixel 0xFF804020 tinted (255, 128, 0, 255) becomes 0xFF802000.
SDL_Surface* tintedSurface(const SDL_Surface* picture, SDL_Color c) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(picture), SDL_PIXELFORMAT_ARGB8888, 0);
  if (!s) return nullptr;
  for (int y = 0; y < s->h; ++y) {
    // Rows are addressed through pitch, since a row may be longer than w * 4 bytes.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const uint32_t p = row[x];
      row[x] = ((p >> 24) * c.a / 255) << 24 | ((p >> 16 & 255) * c.r / 255) << 16 |
               ((p >> 8 & 255) * c.g / 255) << 8 | (p & 255) * c.b / 255;
    }
  }
  return s;
}

SDL_Surface* decodePicture(const std::vector<uint8_t>& bytes, std::string* error) {
  // The archive holds PNG pictures only; the shared decoder checks the declared size.
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes is enough for the PNG signature, the IHDR length and type, and the width and height.
  // The type must be at byte 12.
  if (bytes.size() < 24 || SDL_memcmp(bytes.data(), kSig, 8) != 0 ||
      SDL_memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    if (error) *error = "not a PNG picture";
    return nullptr;
  }
  return core::decodePicture(bytes.data(), bytes.size(), error);
}

TAsphyreImages::~TAsphyreImages() { Clear(); }

void TAsphyreImages::Clear() { images_.clear(); }

// Works like the font loader: reports and skips each bad entry, and returns true only with no
// reports.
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
    // For example, an 8 x 8 picture with 8 x 8 patterns holds 1 pattern, so an entry asking for 4
    // is rejected.
    long columns = pic->w / e.patternWidth, rows = pic->h / e.patternHeight;
    if (columns * rows < e.patternCount) {
      report("image '" + e.name + "': a " + std::to_string(pic->w) + " x " + std::to_string(pic->h) +
             " picture holds fewer than " + std::to_string(e.patternCount) + " patterns of " +
             std::to_string(e.patternWidth) + " x " + std::to_string(e.patternHeight));
      // The picture was never handed to an image, so it is freed here.
      SDL_FreeSurface(pic);
      continue;
    }
    images_.push_back(std::make_unique<TAsphyreImage>(e.name, pic, e.patternWidth,
                                                      e.patternHeight, e.patternCount));
  }
  return all;
}

// Names compare case-insensitively and must be the same length, so "BOX" finds "box". The first
// match is returned.
TAsphyreImage* TAsphyreImages::Image(std::string_view name) const {
  for (const auto& img : images_)
    if (img->Name().size() == name.size() &&
        strncasecmp(img->Name().data(), name.data(), name.size()) == 0)
      return img.get();
  return nullptr;
}

}  // namespace asphyre
