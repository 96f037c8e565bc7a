// Menu controls: geometry, drawing and input of window, check box, button, edit, slider, label.
#include "ui/GuiControls.h"

#include <algorithm>

#include "ui/BitmapFont.h"

namespace rozidiz {
namespace {

// Alignment codes for BitmapFont::Render: 0 starts the text at x and 2 centres it on x. GuiButton
// and GuiLabel take the same values as their align argument.
constexpr int kAlignLeft = 0, kAlignCenter = 2;

// Gives the unscaled line height, or 0 when there is no font, so a control built with a null font
// gets zero text height instead of dereferencing null.
float lineHeight(const BitmapFont* f) { return f ? f->GetHeight() : 0.0f; }

}  // namespace

// --- window ------------------------------------------------------------------------------

GuiWindow::GuiWindow(int id_, HTEXTURE tex, float tx, float ty, float tw, float th, float x, float y,
                     bool center, int shadow)
    : shadow_(shadow), x_(x), y_(y), sprite_(std::make_unique<hgeSprite>(tex, tx, ty, tw, th)) {
  id = id_;
  bStatic = true;
  rect.Set(0, 0, 0, 0);  // never under the mouse
  // With center, x and y place the picture's middle; otherwise they place its top-left corner. For
  // example, a 640 by 480 picture centred at (400, 300) spans x 80 to 720.
  if (center) sprite_->SetHotSpot(tw / 2, th / 2);
}

// The shadow is drawn first, moved shadow pixels down and right in translucent black, and the
// picture is drawn over it. The colour is set before each draw because it stays on the sprite.
void GuiWindow::Render() {
  if (shadow_ > 0) {
    sprite_->SetColor(0x44000000);
    sprite_->Render(x_ + static_cast<float>(shadow_), y_ + static_cast<float>(shadow_));
  }
  sprite_->SetColor(0xFFFFFFFF);
  sprite_->Render(x_, y_);
}

// --- check box ---------------------------------------------------------------------------

GuiCheckBox::GuiCheckBox(int id_, BitmapFont* font, float fontSize, uint32_t textColor, HTEXTURE tex, float tx,
                         float ty, float tw, float th, float x, float y, const wchar_t* caption, bool checked)
    : font_(font),
      fontSize_(fontSize),
      textColor_(textColor),
      x_(x),
      y_(y),
      off_(std::make_unique<hgeSprite>(tex, tx, ty, tw, th)),
      on_(std::make_unique<hgeSprite>(tex, tx + tw, ty, tw, th)),
      caption_(caption ? caption : L""),
      hasCaption_(caption != nullptr),
      checked_(checked) {
  id = id_;
  // The off picture is the tile at tx and the on picture is the tile just right of it. Centred hot
  // spots make x and y the box's centre, and rect covers the same area: tw 32, th 48 at (400, 200)
  // gives 384..416 by 176..224.
  off_->SetHotSpot(tw / 2, th / 2);
  on_->SetHotSpot(tw / 2, th / 2);
  rect.Set(x - tw / 2, y - th / 2, x + tw / 2, y + th / 2);
  // The caption starts one box width right of the centre (432 in the example), and its scaled line
  // height is centred on y.
  captionX_ = x + tw;
  captionY_ = y - lineHeight(font) * fontSize / 2;
}

// Scale and colour are set on every draw because the font is shared, so another control may have
// changed them.
void GuiCheckBox::Render() {
  (checked_ ? on_ : off_)->Render(x_, y_);
  if (font_ && hasCaption_) {
    font_->SetScale(fontSize_);
    font_->SetColor(textColor_);
    font_->Render(captionX_, captionY_, kAlignLeft, caption_.c_str());
  }
}

// Toggles on the press rather than the release. Returning false means the container never reports
// the check box as activated, so callers poll Checked().
bool GuiCheckBox::MouseLButton(bool down) {
  if (down) checked_ = !checked_;
  return false;
}

// --- button ------------------------------------------------------------------------------

GuiButton::GuiButton(int id_, BitmapFont* font, int shadow, float fontSize, uint32_t colorNormal,
                     uint32_t colorOver, HTEXTURE tex, float tx, float ty, float tw, float th, float x, float y,
                     float width, int align, const wchar_t* caption)
    : font_(font),
      shadow_(shadow),
      fontSize_(fontSize),
      colorNormal_(colorNormal),
      colorOver_(colorOver),
      capWidth_(tw),
      height_(th),
      align_(align),
      hasTexture_(tex != 0) {
  id = id_;
  if (caption) {
    caption_ = caption;
    hasCaption_ = true;
  }
  if (hasTexture_) {
    // Tile k lies k*tw right of tx. With tw 32, the highlighted left cap (index 3) starts at
    // tx+96.
    for (int k = 0; k < 6; ++k) pieces_[k] = std::make_unique<hgeSprite>(tex, tx + static_cast<float>(k) * tw, ty, tw, th);
  } else {
    height_ = lineHeight(font) * fontSize;
  }
  // The scale must be set before GetStringWidth below, so that the caption is measured at the
  // button's size.
  if (font_) font_->SetScale(fontSize);
  // An explicit width keeps the total fixed: width 100 with tw 32 gives a middle of 36. Width 0
  // makes the total the caption width plus tw, which leaves half a cap of margin on each side.
  if (width != 0) {
    middle_ = width - 2 * tw;
  } else {
    float captionWidth = font_ && hasCaption_ ? font_->GetStringWidth(caption_, true) : 0.0f;
    middle_ = captionWidth - tw;
  }
  // Centre example: x 395, middle 36, tw 32 gives x1 = 345, spanning 345..445 around 395. Right
  // (1) makes x the right edge, and any other value makes x the left edge.
  switch (align) {
    case 2: x1_ = x - middle_ / 2 - tw; break;
    case 1: x1_ = x - middle_ - 2 * tw; break;
    default: x1_ = x; break;
  }
  y1_ = y - height_ / 2;
  rect.Set(x1_, y1_, x1_ + 2 * tw + middle_, y1_ + height_);
  // The caption is centred on the middle piece, which is also the button's centre.
  captionX_ = x1_ + tw + middle_ / 2;
}

void GuiButton::Render() {
  if (font_) font_->SetScale(fontSize_);
  float lift = 0;
  uint32_t color = colorNormal_;
  int base = 0;
  if (highlighted_) {
    // When highlighted, the caption rises up-left by lift while its shadow drops down-right by the
    // same amount. With shadow 2 and size 1, lift is 1, so the text and shadow end up 4 pixels
    // apart instead of 2. The highlighted pieces start at index 3.
    lift = shadow_ != 0 ? static_cast<float>(shadow_) * 0.5f * fontSize_ : 0.0f;
    color = colorOver_;
    base = 3;
  }
  if (hasTexture_) {
    pieces_[base]->Render(x1_, y1_);
    pieces_[base + 1]->RenderStretch(x1_ + capWidth_, y1_, x1_ + capWidth_ + middle_, y1_ + height_);
    pieces_[base + 2]->Render(x1_ + capWidth_ + middle_, y1_);
  }
  // The pieces are already drawn, so a button without a font or caption still shows its frame.
  if (!font_ || !hasCaption_) return;
  // Centres the scaled line height on the button's vertical middle.
  float ty = y1_ + height_ / 2 - font_->GetHeight() * font_->GetScale() / 2;
  if (shadow_ != 0) {
    float s = static_cast<float>(shadow_);
    font_->SetColor(0x66000000);
    font_->Render(captionX_ + s + lift, ty + s + lift, kAlignCenter, caption_.c_str());
  }
  font_->SetColor(color);
  font_->Render(captionX_ - lift, ty - lift, kAlignCenter, caption_.c_str());
}

// Picks up a move of rect's top-left corner made from outside. The caption shifts by the same
// horizontal distance, and x1_ and y1_ follow rect. Until this runs, Render still draws at the old
// place.
void GuiButton::Update(float) {
  if (rect.x1 != x1_ || rect.y1 != y1_) {
    captionX_ += rect.x1 - x1_;
    x1_ = rect.x1;
    y1_ = rect.y1;
  }
}

void GuiButton::MouseOver(bool over) { highlighted_ = over; }

// A press removes the highlight; a release restores it and returns true, which reports activation.
bool GuiButton::MouseLButton(bool down) {
  highlighted_ = !down;
  return !down;
}

// The width, rect and caption position are not recomputed, so a longer text can overflow the
// pieces.
void GuiButton::SetText(const wchar_t* text) {
  hasCaption_ = text != nullptr;
  caption_ = text ? text : L"";
}

// --- edit field --------------------------------------------------------------------------

GuiEdit::GuiEdit(int id_, BitmapFont* font, float fontSize, int shadow, uint32_t textColor, float x, float y,
                 float width, int maxLength)
    : font_(font),
      fontSize_(fontSize),
      shadow_(shadow),
      textColor_(textColor),
      boxWidth_(width),
      max_(std::clamp(maxLength, 0, kMaxLength)) {
  id = id_;
  // The rect is the given width and one scaled line tall. max_ was already clamped to
  // 0..kMaxLength.
  rect.Set(x, y, x + width, y + lineHeight(font) * fontSize);
}

float GuiEdit::textWidth(const std::wstring& s) const {
  if (!font_) return 0;
  font_->SetScale(fontSize_);
  return font_->GetStringWidth(s, true);
}

// The cursor toggles every 0.2 s of accumulated time. Any time beyond 0.2 s is dropped when the
// counter resets.
void GuiEdit::Update(float dt) {
  blink_ += dt;
  if (blink_ >= 0.2f) {
    blink_ = 0;
    cursorVisible_ = !cursorVisible_;
  }
}

void GuiEdit::Focus(bool focused) { focused_ = focused; }

// A release asks the container to focus this field; it never counts as activation.
bool GuiEdit::MouseLButton(bool down) {
  if (!down && gui) gui->SetFocus(id);
  return false;
}

// Key codes: 13 Enter, 9 Tab, 8 Backspace. Tab hands the focus to id+1, so the next field must
// carry the following id. Returning true makes the container report this field's id.
bool GuiEdit::KeyClick(int key, int chr) {
  if (key == 13) return true;
  if (key == 9) {
    if (gui) gui->SetFocus(id + 1);
    return true;
  }
  if (key == 8) {
    if (!text_.empty()) text_.pop_back();
    return false;
  }
  // chr is 0 for keys that produce no character. Typing stops at max_-1 characters (9 for max 10).
  // A character is also refused when the longer text would be wider than the box at this font
  // size, even if narrower characters would still fit.
  if (chr != 0 && static_cast<int>(text_.size()) < max_ - 1) {
    std::wstring longer = text_ + static_cast<wchar_t>(chr);
    if (textWidth(longer) <= boxWidth_) text_ = longer;
  }
  return false;
}

// The text is centred on the rect's horizontal middle at its top. The underscore cursor sits at
// the text's right end (centre plus half the width).
void GuiEdit::Render() {
  if (!font_) return;
  font_->SetScale(fontSize_);
  float cx = (rect.x1 + rect.x2) / 2;
  float half = font_->GetStringWidth(text_, true) / 2;
  bool cursor = focused_ && cursorVisible_;
  if (shadow_ != 0) {
    float s = static_cast<float>(shadow_);
    font_->SetColor(0xFF000000);
    font_->Render(cx + s, rect.y1 + s, kAlignCenter, text_.c_str());
    if (cursor) font_->Render(cx + half + s, rect.y1 + s, kAlignLeft, L"_");
  }
  font_->SetColor(textColor_);
  font_->Render(cx, rect.y1, kAlignCenter, text_.c_str());
  if (cursor) font_->Render(cx + half, rect.y1, kAlignLeft, L"_");
}

// Cuts the text to max_ characters; its width is not checked against the box.
void GuiEdit::SetText(const wchar_t* text) {
  text_ = text ? text : L"";
  if (static_cast<int>(text_.size()) > max_) text_.resize(static_cast<size_t>(max_));
}

// --- slider ------------------------------------------------------------------------------

GuiSlider::GuiSlider(int id_, HTEXTURE tex, float tx, float ty, float tw, float th, float x, float y,
                     float length, bool vertical)
    : pw_(tw), ph_(th), vertical_(vertical) {
  id = id_;
  // The four tiles run rightward for a horizontal slider or downward for a vertical one, in the
  // order start, middle, end, knob. For example, a vertical slider with th 32 has its knob at
  // ty+96.
  for (int k = 0; k < 4; ++k) {
    float px = vertical ? tx : tx + static_cast<float>(k) * tw;
    float py = vertical ? ty + static_cast<float>(k) * th : ty;
    auto s = std::make_unique<hgeSprite>(tex, px, py, tw, th);
    switch (k) {
      case 0: start_ = std::move(s); break;
      case 1: mid_ = std::move(s); break;
      case 2: end_ = std::move(s); break;
      default: knob_ = std::move(s); break;
    }
  }
  // The knob is centred only along the track, so handle_ is the offset of the knob's centre from
  // rect's start. The middle is the length minus both end pieces: 340 - 64 = 276.
  if (vertical) {
    knob_->SetHotSpot(0, th / 2);
    rect.Set(x, y, x + tw, y + length);
    middle_ = length - 2 * th;
  } else {
    knob_->SetHotSpot(tw / 2, 0);
    rect.Set(x, y, x + length, y + th);
    middle_ = length - 2 * tw;
  }
}

void GuiSlider::Render() {
  // Nothing is drawn while max is not above min.
  if (!(max_ - min_ > 0)) return;
  float x = rect.x1, y = rect.y1;
  if (vertical_) {
    start_->Render(x, y);
    mid_->RenderStretch(x, y + ph_, x + pw_, y + ph_ + middle_);
    end_->Render(x, y + ph_ + middle_);
    knob_->Render(x, y + handle_);
  } else {
    start_->Render(x, y);
    mid_->RenderStretch(x + pw_, y, x + pw_ + middle_, y + ph_);
    end_->Render(x + pw_ + middle_, y);
    knob_->Render(x + handle_, y);
  }
}

bool GuiSlider::MouseLButton(bool down) {
  // A press starts dragging and a release stops it; neither reports activation.
  pressed_ = down;
  return false;
}

bool GuiSlider::MouseMove(float x, float y) {
  if (!pressed_) return false;
  float length = vertical_ ? rect.y2 - rect.y1 : rect.x2 - rect.x1;
  float piece = vertical_ ? ph_ : pw_;
  // The pointer position along the track is clamped to 0..length, and the value is linear in it:
  // min 0, max 100, length 340, c 170 gives 50. The knob is kept a half piece from each end
  // (16..324 for piece 32). std::max keeps the clamp bounds ordered when the track is shorter than
  // one piece.
  float c = std::clamp(vertical_ ? y : x, 0.0f, std::max(length, 0.0f));
  value_ = length > 0 ? min_ + (max_ - min_) * c / length : min_;
  handle_ = std::clamp(c, piece / 2, std::max(piece / 2, length - piece / 2));
  return true;
}

void GuiSlider::SetValue(float v) {
  // Accepts bounds in either order for the clamp. For example, min 0, max 100, middle 276, piece
  // 32 and value 50 puts handle_ at 308/100*50+16 = 170. The handle is left unchanged when the
  // range is empty.
  value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  float piece = vertical_ ? ph_ : pw_;
  if (max_ - min_ != 0) handle_ = (middle_ + piece) / (max_ - min_) * (value_ - min_) + piece / 2;
}

// --- label -------------------------------------------------------------------------------

GuiLabel::GuiLabel(int id_, BitmapFont* font, float fontSize, uint32_t textColor, int align, int shadow, float x,
                   float y, float w, float h, const wchar_t* text)
    : font_(font),
      fontSize_(fontSize),
      textColor_(textColor),
      align_(align),
      shadow_(shadow),
      x_(align == 2 ? x - w / 2 : x),
      y_(y),
      w_(w),
      h_(h),
      text_(text ? text : L""),
      hasText_(text != nullptr) {
  // For align 2, x_ was already shifted left by half the width so that the box is centred on x. An
  // empty rect and bStatic keep the label out of mouse handling, as for the window.
  id = id_;
  bStatic = true;
  rect.Set(0, 0, 0, 0);
}

// RenderInBox wraps the text into the box; the translucent shadow copy is drawn first, offset down
// and right.
void GuiLabel::Render() {
  if (!hasText_ || !font_) return;
  font_->SetScale(fontSize_);
  if (shadow_ != 0) {
    float s = static_cast<float>(shadow_);
    font_->SetColor(0x99000000);
    font_->RenderInBox(x_ + s, y_ + s, w_, h_, align_, text_.c_str());
  }
  font_->SetColor(textColor_);
  font_->RenderInBox(x_, y_, w_, h_, align_, text_.c_str());
}

}  // namespace rozidiz
