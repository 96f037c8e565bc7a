// GuiLoader: one section of gui.res per control; keys and defaults per kind.
#include "ui/GuiLoader.h"

#include "app/IniReader.h"
#include "hge/hge.h"
#include "hge/hgegui.h"
#include "ui/BitmapFont.h"
#include "ui/GuiControls.h"
#include "ui/ResourceManager.h"
#include "ui/StringTable.h"

namespace rozidiz {

GuiLoader::GuiLoader(const wchar_t* layoutFile, hgeGUI* gui, ResourceManager* resources, StringTable* strings)
    : gui_(gui), resources_(resources), strings_(strings) {
  // Resource_MakePath resolves the layout name against the program's folder. The screen size
  // becomes the default window size and centre, and Release balances the reference taken by
  // hgeCreate. Without an engine, the reader opens an empty path, every lookup returns its
  // default, and the size stays 800x600.
  HGE* hge = hgeCreate(HGE_VERSION);
  if (hge) {
    ini_ = std::make_unique<IniReader>(hge->Resource_MakePath(layoutFile));
    screenW_ = static_cast<float>(hge->System_GetState(HGE_SCREENWIDTH));
    screenH_ = static_cast<float>(hge->System_GetState(HGE_SCREENHEIGHT));
    hge->Release();
  } else {
    ini_ = std::make_unique<IniReader>(L"");
  }
}

// Delegates first so the screen size is still read, then swaps in the given reader. A null layout
// keeps the reader opened from the empty name.
GuiLoader::GuiLoader(std::unique_ptr<IniReader> layout, hgeGUI* gui, ResourceManager* resources,
                     StringTable* strings)
    : GuiLoader(L"", gui, resources, strings) {
  if (layout) ini_ = std::move(layout);
}

GuiLoader::~GuiLoader() = default;

// Each character adds four bits from the right, and the uint32 shift drops the older digits, so
// only the last eight count. "FF8000" gives 0x00FF8000 with alpha 0, and "FFG0" gives 0xFFF0.
// Empty text returns def.
uint32_t GuiLoader::ParseColor(const std::wstring& text, uint32_t def) {
  if (text.empty()) return def;
  uint32_t v = 0;
  for (wchar_t c : text) {
    uint32_t d = 15;
    if (c >= L'0' && c <= L'9') d = static_cast<uint32_t>(c - L'0');
    else if (c >= L'a' && c <= L'f') d = static_cast<uint32_t>(c - L'a' + 10);
    else if (c >= L'A' && c <= L'F') d = static_cast<uint32_t>(c - L'A' + 10);
    v = (v << 4) | d;
  }
  return v;
}

float GuiLoader::num(const wchar_t* key, float def) const { return ini_->GetFloat(section_.c_str(), key, def); }

int GuiLoader::integer(const wchar_t* key, int def) const { return ini_->GetInt(section_.c_str(), key, def); }

std::wstring GuiLoader::text(const wchar_t* key, const wchar_t* def) {
  std::wstring v = ini_->GetString(section_.c_str(), key, def);
  // A key with a blank value behaves like a missing one and yields def.
  return v.empty() ? std::wstring(def) : v;
}

uint32_t GuiLoader::color(const wchar_t* key, const wchar_t* def) {
  // The fallback passed to ParseColor only matters when both the stored value and def are empty;
  // it then yields opaque white.
  return ParseColor(text(key, def), ParseColor(def, 0xFFFFFFFF));
}

// The "string" key names a table entry ("default" when missing), and the pointer returned comes
// from the table.
const wchar_t* GuiLoader::caption() {
  std::wstring key = text(L"string", L"default");
  return strings_ ? strings_->GetString(key.c_str()) : nullptr;
}

BitmapFont* GuiLoader::font() {
  std::wstring name = text(L"font", L"default_fnt");
  return resources_ ? resources_->GetFont(name.c_str()) : nullptr;
}

uintptr_t GuiLoader::texture() {
  std::wstring name = text(L"tex", L"default_tex");
  return resources_ ? resources_->GetTexture(name.c_str()) : 0;
}

hgeGUIObject* GuiLoader::LoadControl(int id, int kind, const wchar_t* section) {
  // Every num, integer and text lookup reads section_, so it must be set before any of them.
  section_ = section ? section : L"";
  const float W = screenW_, H = screenH_;
  // The halves are taken in whole pixels: a width of 801 gives 400.
  const float halfW = static_cast<float>(static_cast<int>(W) / 2), halfH = static_cast<float>(static_cast<int>(H) / 2);
  hgeGUIObject* ctrl = nullptr;
  switch (kind) {
    case kGuiWindow: {
      HTEXTURE tex = texture();
      bool center = integer(L"center", 1) != 0;
      float th = num(L"tex.height", H), tw = num(L"tex.width", W);
      float ty = num(L"tex.y", 0), tx = num(L"tex.x", 0);
      float y = num(L"y", halfH), x = num(L"x", halfW);
      int shadow = integer(L"shadow", 0);
      ctrl = new GuiWindow(id, tex, tx, ty, tw, th, x, y, center, shadow);
      break;
    }
    case kGuiCheckBox: {
      const wchar_t* cap = caption();
      HTEXTURE tex = texture();
      BitmapFont* f = font();
      bool checked = integer(L"checked", 0) != 0;
      float th = num(L"tex.height", 48), tw = num(L"tex.width", 32);
      float ty = num(L"tex.y", 0), tx = num(L"tex.x", 0);
      float y = num(L"y", 200), x = num(L"x", 400);
      uint32_t col = color(L"font.color.normal", L"FFFFFFFF");
      float size = num(L"font.size", 1);
      ctrl = new GuiCheckBox(id, f, size, col, tex, tx, ty, tw, th, x, y, cap, checked);
      break;
    }
    case kGuiButton: {
      const wchar_t* cap = caption();
      HTEXTURE tex = texture();
      BitmapFont* f = font();
      // With the defaults (align 1 right, width 100, tw 32, x 395), middle is 36 and x1 is 295, so
      // the button's right edge lands on 395.
      int align = integer(L"align", 1);
      float width = num(L"width", 100);
      float th = num(L"tex.height", 48), tw = num(L"tex.width", 32);
      float ty = num(L"tex.y", 0), tx = num(L"tex.x", 0);
      float y = num(L"y", 340), x = num(L"x", 395);
      uint32_t over = color(L"font.color.over", L"FFFFFFFF");
      uint32_t normal = color(L"font.color.normal", L"FFFFFFFF");
      float size = num(L"font.size", 1);
      int shadow = integer(L"shadow", 2);
      ctrl = new GuiButton(id, f, shadow, size, normal, over, tex, tx, ty, tw, th, x, y, width, align, cap);
      break;
    }
    case kGuiEdit: {
      BitmapFont* f = font();
      int max = integer(L"max", 10);
      uint32_t col = color(L"font.color", L"FFFFFFFF");
      float width = num(L"width", 200);
      float y = num(L"y", 200), x = num(L"x", 400);
      int shadow = integer(L"shadow", 1);
      float size = num(L"font.size", 1);
      auto* edit = new GuiEdit(id, f, size, shadow, col, x, y, width, max);
      // The "string" value is used as the initial text as written, not looked up in the table, and
      // SetText cuts it to max.
      edit->SetText(text(L"string", L"default").c_str());
      ctrl = edit;
      break;
    }
    case kGuiSlider: {
      HTEXTURE tex = texture();
      bool vertical = integer(L"vertical", 0) != 0;
      float th = num(L"tex.height", 32), tw = num(L"tex.width", 32);
      float ty = num(L"tex.y", 0), tx = num(L"tex.x", 0);
      float length = num(L"width", 340);
      float y = num(L"y", 340), x = num(L"x", 395);
      auto* slider = new GuiSlider(id, tex, tx, ty, tw, th, x, y, length, vertical);
      float max = num(L"mode.max", 100), min = num(L"mode.min", 0);
      // The range must be set before SetValue, which clamps to it and places the knob. In the
      // other order, the value would be clamped to the default 0..100.
      slider->SetRange(min, max);
      slider->SetValue(num(L"value", 0));
      ctrl = slider;
      break;
    }
    case kGuiLabel: {
      const wchar_t* cap = caption();
      BitmapFont* f = font();
      int align = integer(L"align", 2);
      float h = num(L"height", 200), w = num(L"width", 300);
      float y = num(L"y", 200), x = num(L"x", 400);
      int shadow = integer(L"shadow", 2);
      uint32_t col = color(L"font.color", L"FFFFFFFF");
      float size = num(L"font.size", 1);
      ctrl = new GuiLabel(id, f, size, col, align, shadow, x, y, w, h, cap);
      break;
    }
    default:
      return nullptr;
  }
  // Without a container, the new control is not added anywhere and belongs to the caller.
  if (gui_) gui_->AddCtrl(ctrl);
  return ctrl;
}

}  // namespace rozidiz
