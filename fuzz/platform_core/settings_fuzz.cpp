// settings.ini and the key tables are text a player may edit: the readers must take any bytes;
// settings they accept must write back as text they read again to the same settings, and drive
// the key remap, the controller bindings and the menu's pages without harm.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/menu.h"
#include "core/settings.h"

namespace {
struct Canvas : core::MenuCanvas {
  int width() const override { return 800; }
  int height() const override { return 600; }
  void fill(int, int, int, int, uint32_t) override {}
  int textWidth(const std::string& s, int px) override { return static_cast<int>(s.size()) * px / 2; }
  void text(int, int, const std::string&, int, uint32_t) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  core::KeyTable table;
  std::string err;
  core::parseKeyTable(text, table, &err);
  core::Settings s;
  if (!core::parseSettings(text, s, &err)) return 0;
  core::Settings again;
  if (!core::parseSettings(core::formatSettings(s), again, &err) || !(again == s)) std::abort();
  core::KeyRemap remap;
  remap.setBindings(s.keys);
  for (int sc = 1; sc < SDL_NUM_SCANCODES; sc += 7) remap.press(sc);
  for (int sc = 1; sc < SDL_NUM_SCANCODES; sc += 7) remap.release(sc);
  core::PadMap pad;
  core::parsePadMap("a key Up\nb key Escape\n", pad, nullptr);
  core::withPadBindings(pad, s.pad);
  core::Menu menu;
  menu.setup(table, pad, s);
  menu.open();
  Canvas c;
  for (int page = 1; page <= 3; ++page) {
    menu.open();
    for (int i = 0; i < page; ++i) menu.key(SDL_SCANCODE_DOWN);
    menu.key(SDL_SCANCODE_RETURN);
    for (int i = 0; i < 30; ++i) menu.key(SDL_SCANCODE_DOWN);
    menu.draw(c);
  }
  return 0;
}
