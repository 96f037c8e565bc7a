// The browser's part of the host: yields between frames, frame work times for the page, saved
// files copied into the persisted IndexedDB folder, 1:1 blits through core::blit. Empty on the
// desktop.
#include "core/web.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <system_error>
#include <vector>

#include "core/blit.h"
#endif

namespace core::web {

#ifdef __EMSCRIPTEN__

namespace {
double gResumedAt = 0;  // ms (performance.now) when the program last got the CPU back
}

void frameDone(int waitMs) {
  double now = emscripten_get_now();
  if (gResumedAt > 0) {
    // The page's benchmark and status line read the work time of each frame.
    EM_ASM({ if (Module.webFrame) Module.webFrame($0); }, now - gResumedAt);
  }
  emscripten_sleep(waitMs > 0 ? static_cast<unsigned>(waitMs) : 0);
  gResumedAt = emscripten_get_now();
}

void persistSaved(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return;
  std::filesystem::path copy = std::filesystem::path("/persist") / absolute.relative_path();
  std::filesystem::create_directories(copy.parent_path(), ec);
  std::filesystem::copy_file(absolute, copy, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    EM_ASM({ console.warn('cannot keep ' + UTF8ToString($0) + ' in the browser storage'); },
           absolute.c_str());
    return;
  }
  EM_ASM({ if (Module.webSync) Module.webSync(); });
}

}  // namespace core::web

// Every 1:1 blit in the page, SDL's software renderer's among them (the link wraps SDL_UpperBlit):
// the kinds core::blit takes are blended there, four pixels at a time, with SDL's pixels.
extern "C" int __real_SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst,
                                    SDL_Rect* dstrect);
extern "C" int __wrap_SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst,
                                    SDL_Rect* dstrect) {
  return core::blit(src, srcrect, dst, dstrect) ? 0 : __real_SDL_UpperBlit(src, srcrect, dst, dstrect);
}

namespace core::web {

bool showPicture(SDL_Surface* surface) {
  if (!surface || surface->pitch != surface->w * 4 || SDL_MUSTLOCK(surface)) return false;
  const Uint32 format = surface->format->format;
  auto* px = static_cast<uint32_t*>(surface->pixels);
  const size_t n = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h);
  void* shown = px;
  if (format == SDL_PIXELFORMAT_BGR888) {
    for (size_t i = 0; i < n; ++i) px[i] |= 0xFF000000u;  // SIMD stores in this build
  } else if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    // Red and blue change places on the way (the HTML canvas's bytes are R, G, B, A).
    static std::vector<uint32_t> rgba;
    if (rgba.size() != n) rgba.assign(n, 0);
    uint32_t* out = rgba.data();
    for (size_t i = 0; i < n; ++i) {
      const uint32_t p = px[i];
      out[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
    shown = out;
  } else {
    return false;
  }
  // The canvas's picture is a view of the program's memory (no copy in JS); it is made again
  // when the memory grows (a new buffer), the surface moves or the canvas changes size.
  EM_ASM({
    var canvas = Module['canvas'];
    var u = Module.webPicture;
    if (!u || u.buffer !== HEAPU8.buffer || u.pixels !== $0 || u.w !== $1 || u.h !== $2 ||
        u.canvas !== canvas) {
      u = Module.webPicture = {};
      u.buffer = HEAPU8.buffer;
      u.pixels = $0;
      u.w = $1;
      u.h = $2;
      u.canvas = canvas;
      u.ctx = canvas.getContext('2d', {alpha: false});
      u.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4), $1, $2);
    }
    u.ctx.putImageData(u.image, 0, 0);
  }, shown, surface->w, surface->h);
  return true;
}

bool webGlOnCpu() {
  return EM_ASM_INT({
    try {
      var gl = document.createElement('canvas').getContext('webgl');
      if (!gl) return 0;
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return /SwiftShader|llvmpipe|softpipe|swrast/i.test(name) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  }) != 0;
}

#else

void frameDone(int) {}
void persistSaved(const std::filesystem::path&) {}
bool showPicture(SDL_Surface*) { return false; }
bool webGlOnCpu() { return false; }

#endif

}  // namespace core::web
