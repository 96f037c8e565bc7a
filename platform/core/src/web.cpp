// The browser's part of the host: yields between frames, frame work times for the page, saved
// files copied into the persisted IndexedDB folder. Empty on the desktop.
#include "core/web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <system_error>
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

#else

void frameDone(int) {}
void persistSaved(const std::filesystem::path&) {}

#endif

}  // namespace core::web
