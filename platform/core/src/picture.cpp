// decodePicture: the format and declared size from the header, then SDL_image.
#include "core/picture.h"

#include <SDL_image.h>

#include <cstdint>
#include <cstring>

namespace core {

namespace {

uint32_t be16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[1]) << 8 | p[0]; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le32(const uint8_t* p) { return le16(p + 2) << 16 | le16(p); }

struct Header {
  const char* type = nullptr;  // SDL_image's name of the format; null when not one of ours
  int64_t width = -1, height = -1;  // -1 while the header does not say
};

// JPEG: the first start-of-frame segment holds the size.
void jpegSize(const uint8_t* d, size_t n, Header& h) {
  size_t i = 2;
  while (i + 4 <= n) {
    if (d[i] != 0xFF) return;
    const uint8_t marker = d[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    const size_t len = be16(d + i + 2);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
    if (frame) {
      if (i + 9 > n) return;
      h.height = be16(d + i + 5);
      h.width = be16(d + i + 7);
      return;
    }
    if (marker == 0xD9 || marker == 0xDA || len < 2) return;  // no frame before the data
    i += 2 + len;
  }
}

Header sniff(const uint8_t* d, size_t n) {
  Header h;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n >= 24 && std::memcmp(d, kPng, 8) == 0) {
    h.type = "PNG";
    if (std::memcmp(d + 12, "IHDR", 4) == 0) {
      h.width = be32(d + 16);
      h.height = be32(d + 20);
    }
  } else if (n >= 26 && d[0] == 'B' && d[1] == 'M') {
    h.type = "BMP";
    if (le32(d + 14) == 12) {  // the old OS/2 header
      h.width = le16(d + 18);
      h.height = le16(d + 20);
    } else {
      h.width = static_cast<int32_t>(le32(d + 18));
      h.height = static_cast<int32_t>(le32(d + 22));
      if (h.height < 0) h.height = -h.height;  // rows stored top down
    }
  } else if (n >= 10 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) {
    h.type = "GIF";
    h.width = le16(d + 6);
    h.height = le16(d + 8);
  } else if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) {
    h.type = "JPG";
    jpegSize(d, n, h);
  }
  return h;
}

}  // namespace

SDL_Surface* decodePicture(const void* data, size_t size, std::string* error) {
  auto fail = [&](const std::string& why) -> SDL_Surface* {
    if (error) *error = why;
    return nullptr;
  };
  if (!data || size == 0) return fail("no data");
  if (size > static_cast<size_t>(INT32_MAX)) return fail("picture file too large");
  const Header h = sniff(static_cast<const uint8_t*>(data), size);
  if (!h.type) return fail("not a BMP, PNG, JPG or GIF picture");
  if (h.width < 0 || h.height < 0) return fail(std::string("damaged ") + h.type + " header");
  if (h.width == 0 || h.height == 0 || h.width > kMaxPictureSide || h.height > kMaxPictureSide)
    return fail("picture size " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                " out of range");
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, h.type) : nullptr;
  if (!loaded) return fail(std::string("damaged picture (") + IMG_GetError() + ")");
  // A decoder may build a frame other than the header declares (a GIF's first image).
  if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxPictureSide ||
      loaded->h > kMaxPictureSide) {
    SDL_FreeSurface(loaded);
    return fail("picture size out of range");
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return fail(std::string("cannot convert picture (") + SDL_GetError() + ")");
  return argb;
}

}  // namespace core
