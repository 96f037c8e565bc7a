// Message boxes; never block a headless run.
#include "core/message.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace core {

// Always writes the title and text to stderr and flushes it. A simple SDL message box is shown
// only when PLATFORM_SCRIPT is unset, SDL_VIDEODRIVER is neither offscreen nor dummy, and DISPLAY
// or WAYLAND_DISPLAY is set. The kind picks the error, warning or information style.
void messageBox(const std::string& title, const std::string& text, MessageKind kind) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  std::fflush(stderr);
  if (std::getenv("PLATFORM_SCRIPT")) return;
  const char* drv = std::getenv("SDL_VIDEODRIVER");
  if (drv && (std::strcmp(drv, "offscreen") == 0 || std::strcmp(drv, "dummy") == 0)) return;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
  Uint32 flags = kind == MessageKind::Error     ? SDL_MESSAGEBOX_ERROR
                 : kind == MessageKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                : SDL_MESSAGEBOX_INFORMATION;
  SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr);
}

}  // namespace core
