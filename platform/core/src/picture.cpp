// decodePicture: the format and declared size from the header, then SDL_image.
#include "core/picture.h"

#include <SDL_image.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace core {

namespace {

bool sizeAccepted(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide &&
         w * h <= kMaxPicturePixels;
}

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

// SDL_image's PNG reader does not notice a read past the end of the data (the buffer keeps
// what it held), so a chunk that claims more bytes than are left made libpng read stale bytes
// as chunks for ever. Every chunk, from the header to IEND, must lie within the data.
bool pngChunksFit(const uint8_t* d, size_t n) {
  size_t i = 8;
  while (i + 12 <= n) {
    const uint32_t len = be32(d + i);
    if (len > 0x7FFFFFFFu || len > n - i - 12) return false;
    if (std::memcmp(d + i + 4, "IEND", 4) == 0) return true;
    i += 12 + static_cast<size_t>(len);
  }
  return false;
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

// GIF pictures are decoded with giflib rather than SDL_image, whose GIF reader frees memory it
// does not own on some damaged files. The first image is the picture; its transparent index
// (from the graphics control block before it) becomes alpha 0, as SDL_image's colour key does.
std::string gifError(int code) {
  const char* e = GifErrorString(code);
  return std::string("damaged GIF (") + (e ? e : "unknown error") + ")";
}

struct GifSource {
  const uint8_t* data;
  size_t size, pos = 0;
};

int gifRead(GifFileType* g, GifByteType* out, int n) {
  auto* src = static_cast<GifSource*>(g->UserData);
  const size_t take = std::min(static_cast<size_t>(n < 0 ? 0 : n), src->size - src->pos);
  std::memcpy(out, src->data + src->pos, take);
  src->pos += take;
  return static_cast<int>(take);
}

SDL_Surface* decodeGif(const uint8_t* data, size_t size, std::string* why) {
  GifSource src{data, size};
  int err = 0;
  GifFileType* g = DGifOpen(&src, gifRead, &err);
  if (!g) {
    *why = gifError(err);
    return nullptr;
  }
  SDL_Surface* out = nullptr;
  int transparent = -1;
  *why = "damaged GIF (no image)";
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  while (!out && DGifGetRecordType(g, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(g, &code, &ext) != GIF_OK) break;
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
        transparent = (ext[1] & 1) ? ext[4] : -1;
      while (ext && DGifGetExtensionNext(g, &ext) == GIF_OK) {
      }
      if (ext) break;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(g) != GIF_OK) break;
    const GifImageDesc& d = g->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
    if (!sizeAccepted(d.Width, d.Height)) {
      *why = "picture size " + std::to_string(d.Width) + " x " + std::to_string(d.Height) +
             " out of range";
      break;
    }
    if (!map) {
      *why = "damaged GIF (no colour table)";
      break;
    }
    std::vector<GifPixelType> pixels(static_cast<size_t>(d.Width) * d.Height);
    bool ok = true;
    if (d.Interlace) {
      static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; ok && pass < 4; ++pass)
        for (int y = start[pass]; ok && y < d.Height; y += step[pass])
          ok = DGifGetLine(g, &pixels[static_cast<size_t>(y) * d.Width], d.Width) == GIF_OK;
    } else {
      for (int y = 0; ok && y < d.Height; ++y)
        ok = DGifGetLine(g, &pixels[static_cast<size_t>(y) * d.Width], d.Width) == GIF_OK;
    }
    if (!ok) {
      *why = gifError(g->Error);
      break;
    }
    out = SDL_CreateRGBSurfaceWithFormat(0, d.Width, d.Height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) {
      *why = std::string("cannot make picture (") + SDL_GetError() + ")";
      break;
    }
    for (int y = 0; y < d.Height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
      for (int x = 0; x < d.Width; ++x) {
        const int i = pixels[static_cast<size_t>(y) * d.Width + x];
        uint32_t c = 0;
        if (i < map->ColorCount) {
          const GifColorType& col = map->Colors[i];
          c = static_cast<uint32_t>(col.Red) << 16 | static_cast<uint32_t>(col.Green) << 8 | col.Blue;
        }
        row[x] = i == transparent ? c : (c | 0xFF000000u);
      }
    }
  }
  DGifCloseFile(g, &err);
  return out;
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
  if (!sizeAccepted(h.width, h.height))
    return fail("picture size " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                " out of range");
  if (std::strcmp(h.type, "PNG") == 0 && !pngChunksFit(static_cast<const uint8_t*>(data), size))
    return fail("damaged PNG (a chunk runs past the end of the file, or it has no end)");
  if (std::strcmp(h.type, "GIF") == 0) {
    std::string why;
    SDL_Surface* gif = decodeGif(static_cast<const uint8_t*>(data), size, &why);
    if (!gif) return fail(why);
    SDL_SetSurfaceBlendMode(gif, SDL_BLENDMODE_BLEND);
    return gif;
  }
  // The format's own reader, never IMG_LoadTyped_RW: that one asks every reader SDL_image has
  // whether the bytes are its kind before it looks at the type named, so a damaged JPG holding
  // "<svg" went to the SVG reader (which leaks on damaged files).
  SDL_Surface* (*const readFormat)(SDL_RWops*) =
      std::strcmp(h.type, "PNG") == 0   ? IMG_LoadPNG_RW
      : std::strcmp(h.type, "BMP") == 0 ? IMG_LoadBMP_RW
                                        : IMG_LoadJPG_RW;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_Surface* loaded = rw ? readFormat(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!loaded) return fail(std::string("damaged picture (") + IMG_GetError() + ")");
  // A decoder may build a frame other than the header declares (a GIF's first image).
  if (!sizeAccepted(loaded->w, loaded->h)) {
    SDL_FreeSurface(loaded);
    return fail("picture size out of range");
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return fail(std::string("cannot convert picture (") + SDL_GetError() + ")");
  return argb;
}

}  // namespace core
