// GuiLoader: creates menu controls from sections of the layout file "data/gui.res" (an INI
// file read from disk beside the program), with every key's default when a key, a section or
// the whole file is missing. Fonts and textures come from the ResourceManager, captions from
// the StringTable; the controls go into (and belong to) the given container.
#pragma once

#include <memory>
#include <string>

class hgeGUI;
class hgeGUIObject;

namespace rozidiz {
class BitmapFont;
}

namespace rozidiz {

class IniReader;
class ResourceManager;
class StringTable;

class GuiLoader {
 public:
  GuiLoader(const wchar_t* layoutFile, hgeGUI* gui, ResourceManager* resources, StringTable* strings);
  // Over a reader already open (tests, fuzzing).
  GuiLoader(std::unique_ptr<IniReader> layout, hgeGUI* gui, ResourceManager* resources, StringTable* strings);
  ~GuiLoader();
  GuiLoader(const GuiLoader&) = delete;
  GuiLoader& operator=(const GuiLoader&) = delete;

  // kind: 1 window, 2 check box, 3 button, 4 edit field, 5 slider, 6 label. Returns the control
  // added to the container, or nullptr for another kind.
  hgeGUIObject* LoadControl(int id, int kind, const wchar_t* section);

  // "AARRGGBB"; a character that is not a hex digit counts as F; only the last eight count.
  static uint32_t ParseColor(const std::wstring& text, uint32_t def);

 private:
  float num(const wchar_t* key, float def) const;
  int integer(const wchar_t* key, int def) const;
  std::wstring text(const wchar_t* key, const wchar_t* def);
  uint32_t color(const wchar_t* key, const wchar_t* def);
  const wchar_t* caption();  // "string" looked up in the table, or null
  BitmapFont* font();
  uintptr_t texture();

  hgeGUI* gui_;
  ResourceManager* resources_;
  StringTable* strings_;
  std::unique_ptr<IniReader> ini_;
  std::wstring section_;
  float screenW_ = 800, screenH_ = 600;
};

}  // namespace rozidiz
