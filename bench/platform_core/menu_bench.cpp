// A frame with the player's menu open, in software at the window's resolution: the game's
// picture stretched into the window (what every frame costs anyway), then the menu drawn over
// it. The menu's picture is drawn only when it changes (a key, the pointer); this measures such
// a frame, its worst. Budget: the menu's part no more than 1 ms.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>

#include "core/menu.h"
#include "core/menu_canvas.h"
#include "core/settings.h"

namespace {

struct Surfaces {
  SDL_Surface* game = nullptr;    // the canvas, 1024 x 768 (Kimbrel's and Orvane's size)
  SDL_Surface* window = nullptr;  // the window's surface
  Surfaces(int w, int h) {
    game = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_XRGB8888);
    window = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888);
    auto* px = static_cast<uint32_t*>(game->pixels);
    for (int i = 0; i < game->w * game->h; ++i) px[i] = 0x203040u + static_cast<uint32_t>(i % 977) * 0x010101u;
    SDL_SetSurfaceBlendMode(game, SDL_BLENDMODE_NONE);
  }
  ~Surfaces() {
    SDL_FreeSurface(game);
    SDL_FreeSurface(window);
  }
  void showGame() {
    const double s = std::min(window->w / 1024.0, window->h / 768.0);
    SDL_Rect r{0, 0, static_cast<int>(1024 * s), static_cast<int>(768 * s)};
    r.x = (window->w - r.w) / 2;
    r.y = (window->h - r.h) / 2;
    SDL_BlitScaled(game, nullptr, window, &r);
  }
};

core::Menu kimbrelMenu() {
  core::KeyTable t;
  core::loadKeyTable(std::filesystem::path(GAMES_SOURCE_DIR) / "kimbrel" / "keys.txt", t, nullptr);
  core::Menu m;
  m.setup(t, {}, {});
  m.open();
  m.key(SDL_SCANCODE_DOWN);
  m.key(SDL_SCANCODE_RETURN);  // the Keys page: the most text
  return m;
}

void BM_GamePictureShown(benchmark::State& state) {
  Surfaces s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    s.showGame();
    benchmark::DoNotOptimize(s.window->pixels);
  }
}

void BM_MenuFrame(benchmark::State& state) {
  Surfaces s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  core::Menu m = kimbrelMenu();
  if (!core::SurfaceMenuCanvas::haveFont()) state.SkipWithError("no font");
  {
    // As the host does when the menu opens: the paused picture shaded once.
    core::SurfaceMenuCanvas c(s.game);
    core::Menu::shade(c);
  }
  int i = 0;
  for (auto _ : state) {
    s.showGame();
    // A new row chosen every frame: the menu's picture is drawn anew each time.
    m.key(++i % 2 ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP);
    core::SurfaceMenuCanvas c(s.window);
    m.draw(c, false);
    benchmark::DoNotOptimize(s.window->pixels);
  }
}

}  // namespace

BENCHMARK(BM_GamePictureShown)->Args({1024, 768})->Args({1280, 800})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrame)->Args({1024, 768})->Args({1280, 800})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
