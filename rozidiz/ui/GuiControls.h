// The six menu controls on the engine's GUI container: window, check box, button, edit field,
// slider and label. They draw with sprites cut from one texture and with the shared
// BitmapFont (whose scale and colour they set before drawing); a missing font draws no text and
// measures 0. Captions are copied in. Placement comes from GuiLoader.
#pragma once

#include <memory>
#include <string>

#include "hge/hgegui.h"
#include "hge/hgesprite.h"

namespace rozidiz {

class BitmapFont;

// Kind numbers used by GuiLoader.
enum GuiKind { kGuiWindow = 1, kGuiCheckBox = 2, kGuiButton = 3, kGuiEdit = 4, kGuiSlider = 5, kGuiLabel = 6 };

// Static background picture; never takes the mouse or the focus.
class GuiWindow : public hgeGUIObject {
 public:
  GuiWindow(int id, HTEXTURE tex, float tx, float ty, float tw, float th, float x, float y, bool center,
            int shadow);
  void Render() override;

 private:
  int shadow_;
  float x_, y_;
  std::unique_ptr<hgeSprite> sprite_;
};

class GuiCheckBox : public hgeGUIObject {
 public:
  GuiCheckBox(int id, BitmapFont* font, float fontSize, uint32_t textColor, HTEXTURE tex, float tx, float ty,
              float tw, float th, float x, float y, const wchar_t* caption, bool checked);
  void Render() override;
  bool MouseLButton(bool down) override;  // a press toggles; never reports activation
  bool Checked() const { return checked_; }
  void SetChecked(bool c) { checked_ = c; }

 private:
  BitmapFont* font_;
  float fontSize_;
  uint32_t textColor_;
  float x_, y_;
  std::unique_ptr<hgeSprite> off_, on_;
  std::wstring caption_;
  bool hasCaption_;
  float captionX_, captionY_;
  bool checked_;
};

class GuiButton : public hgeGUIObject {
 public:
  // align: 0 left (x is the left edge), 1 right (x is the right edge), 2 centre; width 0 fits
  // the caption. tex 0: no pieces, the height is the font's line height.
  GuiButton(int id, BitmapFont* font, int shadow, float fontSize, uint32_t colorNormal, uint32_t colorOver,
            HTEXTURE tex, float tx, float ty, float tw, float th, float x, float y, float width, int align,
            const wchar_t* caption);
  void Render() override;
  void Update(float dt) override;
  void MouseOver(bool over) override;
  bool MouseLButton(bool down) override;  // reports activation on release
  // Replaces the caption (null clears it); sizes stay as they were.
  virtual void SetText(const wchar_t* text);

  float X1() const { return x1_; }
  float Y1() const { return y1_; }
  float Width() const { return 2 * capWidth_ + middle_; }
  float Height() const { return height_; }
  float CaptionX() const { return captionX_; }
  bool Highlighted() const { return highlighted_; }
  const std::wstring* Caption() const { return hasCaption_ ? &caption_ : nullptr; }

 private:
  BitmapFont* font_;
  int shadow_;
  float fontSize_;
  uint32_t colorNormal_, colorOver_;
  float x1_ = 0, y1_ = 0;
  float capWidth_, height_, middle_ = 0;
  int align_;
  std::wstring caption_;
  bool hasCaption_ = false;
  float captionX_ = 0;
  std::unique_ptr<hgeSprite> pieces_[6];  // normal left, middle, right; highlighted the same
  bool hasTexture_;
  bool highlighted_ = false;
};

class GuiEdit : public hgeGUIObject {
 public:
  static constexpr int kMaxLength = 1024;  // "max" values above this are cut to it

  GuiEdit(int id, BitmapFont* font, float fontSize, int shadow, uint32_t textColor, float x, float y, float width,
          int maxLength);
  void Render() override;
  void Update(float dt) override;
  void Focus(bool focused) override;
  bool MouseLButton(bool down) override;      // a release takes the focus
  bool KeyClick(int key, int chr) override;   // Enter and Tab report activation
  void SetText(const wchar_t* text);          // at most max characters; null empties
  const wchar_t* GetText() const { return text_.c_str(); }
  bool Focused() const { return focused_; }

 private:
  float textWidth(const std::wstring& s) const;

  BitmapFont* font_;
  float fontSize_;
  int shadow_;
  uint32_t textColor_;
  float boxWidth_;
  int max_;
  std::wstring text_;
  bool focused_ = false;
  bool cursorVisible_ = false;
  float blink_ = 0;
};

class GuiSlider : public hgeGUIObject {
 public:
  GuiSlider(int id, HTEXTURE tex, float tx, float ty, float tw, float th, float x, float y, float length,
            bool vertical);
  void Render() override;
  bool MouseLButton(bool down) override;
  bool MouseMove(float x, float y) override;  // reports on every move while pressed
  void SetRange(float min, float max) { min_ = min; max_ = max; }
  void SetValue(float v);
  float GetValue() const { return value_; }
  float HandlePosition() const { return handle_; }

 private:
  float pw_, ph_;  // piece width and height
  float middle_;
  float handle_ = 0;
  bool pressed_ = false;
  bool vertical_;
  std::unique_ptr<hgeSprite> start_, mid_, end_, knob_;
  float min_ = 0, max_ = 100, value_ = 0;
};

// Static text in a box, word-wrapped; align low bits 0 left, 1 right, 2 centre (x is then the
// box's centre), bits 4 and 8 bottom and middle.
class GuiLabel : public hgeGUIObject {
 public:
  GuiLabel(int id, BitmapFont* font, float fontSize, uint32_t textColor, int align, int shadow, float x, float y,
           float w, float h, const wchar_t* text);
  void Render() override;
  float X() const { return x_; }

 private:
  BitmapFont* font_;
  float fontSize_;
  uint32_t textColor_;
  int align_, shadow_;
  float x_, y_, w_, h_;
  std::wstring text_;
  bool hasText_;
};

}  // namespace rozidiz
