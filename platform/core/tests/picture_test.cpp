// decodePicture against the picture seeds the fuzz target shares: the four formats decode, and
// damaged or oversized headers are refused with a reason before any decoding.
#include <gtest/gtest.h>

#include <string>

#include <SDL_image.h>

#include "core/files.h"
#include "core/picture.h"

TEST(Picture, FourFormatsDecodeAndDamagedOnesAreRefused) {
  struct Case {
    const char* file;
    int w, h;            // 0: refused
    const char* reason;  // part of the refusal
  } cases[] = {
      {"small.bmp", 4, 3, ""},
      {"player.png", 0, 0, nullptr},  // size from the file itself, checked below
      {"asteroid.jpg", 0, 0, nullptr},
      {"bot2.gif", 0, 0, nullptr},
      {"huge.bmp", 0, 0, "picture size 100000 x 100000 out of range"},
      {"huge.png", 0, 0, "out of range"},
      {"tall_wide.png", 0, 0, "picture size 8192 x 8192 out of range"},  // sides allowed, area not
      {"chunk_past_end.png", 0, 0, "damaged PNG"},  // SDL_image's reader read stale bytes for ever
      {"cut.jpg", 0, 0, "damaged"},
      {"damaged.gif", 0, 0, "damaged GIF"},  // crashed SDL_image's GIF reader
  };
  for (const Case& c : cases) {
    auto bytes = core::readFile(std::string(PICTURE_SEEDS) + "/" + c.file);
    ASSERT_TRUE(bytes) << c.file;
    std::string error;
    SDL_Surface* s = core::decodePicture(bytes->data(), bytes->size(), &error);
    if (c.reason && *c.reason) {
      EXPECT_EQ(s, nullptr) << c.file;
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
      continue;
    }
    ASSERT_NE(s, nullptr) << c.file << ": " << error;
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    if (c.w) {
      EXPECT_EQ(s->w, c.w);
      EXPECT_EQ(s->h, c.h);
      EXPECT_EQ(static_cast<uint32_t*>(s->pixels)[0], 0xFFFF0000u) << "red, opaque";
    }
    SDL_FreeSurface(s);
  }
  std::string error;
  const std::string text = "not a picture at all";
  EXPECT_EQ(core::decodePicture(text.data(), text.size(), &error), nullptr);
  EXPECT_EQ(error, "not a BMP, PNG, JPG or GIF picture");
  EXPECT_EQ(core::decodePicture(nullptr, 0, &error), nullptr);
  EXPECT_EQ(error, "no data");
}

// GIFs are decoded by giflib: the same pixels SDL_image gives for a sound one.
TEST(Picture, GifPixelsMatchSdlImage) {
  auto bytes = core::readFile(std::string(PICTURE_SEEDS) + "/bot2.gif");
  ASSERT_TRUE(bytes);
  SDL_Surface* ours = core::decodePicture(bytes->data(), bytes->size());
  SDL_Surface* raw = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
  ASSERT_TRUE(ours && raw);
  SDL_Surface* theirs = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_EQ(ours->w, theirs->w);
  ASSERT_EQ(ours->h, theirs->h);
  int differ = 0;
  for (int y = 0; y < ours->h; ++y)
    for (int x = 0; x < ours->w; ++x) {
      auto at = [&](SDL_Surface* s) {
        uint32_t p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
        return (p >> 24) == 0 ? 0u : p;  // a clear pixel's colour does not matter
      };
      differ += at(ours) != at(theirs);
    }
  EXPECT_EQ(differ, 0);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(theirs);
}
