// Menu controls and their loader: button geometry, the pressed button keeping the mouse, the
// edit field's limits and Tab, the slider's ends, the label's wrap box, layout defaults.
// Uses the game's own font from the build's data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/files.h"
#include "hge/hgegui.h"
#include "hge/testing.h"
#include "ui/BitmapFont.h"
#include "ui/GuiControls.h"
#include "ui/GuiLoader.h"

using namespace rozidiz;

namespace {

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    hge = hgeCreate(HGE_VERSION);
    core::setProgramDir(ROZIDIZ_DATA_DIR);
    font = new BitmapFont(L"data/default.fnt");
    ASSERT_GT(font->GetHeight(), 0) << "build the game's data first";
    tex = hge->Texture_Create(256, 64);
    gui = new hgeGUI();
    while (hge->Input_GetEvent(nullptr)) {
    }
  }
  void TearDown() override {
    delete gui;
    delete font;
    hge->Texture_Free(tex);
    hge->Release();
  }
  int frame(std::vector<hgeInputEvent> ev, std::vector<int> held, float x, float y) {
    hge::testing::beginFrame(ev, held, x, y);
    return gui->Update(1.0f / 60);
  }
  static hgeInputEvent ev(int type, int key, int chr = 0) {
    hgeInputEvent e;
    e.type = type;
    e.key = key;
    e.chr = chr;
    return e;
  }
  HGE* hge = nullptr;
  BitmapFont* font = nullptr;
  HTEXTURE tex = 0;
  hgeGUI* gui = nullptr;
};

}  // namespace

TEST_F(Controls, ButtonWidthsAndLeftEdge) {
  font->SetScale(1.0f);
  float caption = font->GetStringWidth(L"Play", true);
  struct Case {
    int align;
    float width;
    float x1, w;
  } cases[] = {
      {2, 100, 345, 100},            // centred at 395: x1 345
      {1, 100, 295, 100},            // right: x is the right edge
      {0, 100, 395, 100},            // left
      {7, 100, 395, 100},            // unknown alignment counts as left
      {0, 200, 395, 200},            // 200 wide whatever the caption
      {0, 0, 395, caption + 32},     // width 0: the caption plus one cap
  };
  for (const Case& c : cases) {
    GuiButton b(2, font, 2, 1.0f, 0xFFFFFFFF, 0xFFFFFFFF, tex, 0, 0, 32, 48, 395, 340, c.width, c.align, L"Play");
    EXPECT_FLOAT_EQ(b.X1(), c.x1) << c.align << "/" << c.width;
    EXPECT_FLOAT_EQ(b.rect.x2 - b.rect.x1, c.w);
    EXPECT_FLOAT_EQ(b.Y1(), 316);
    EXPECT_FLOAT_EQ(b.CaptionX(), b.X1() + b.Width() / 2);
  }
  GuiButton noTex(2, font, 2, 1.0f, 0, 0, 0, 0, 0, 32, 48, 400, 300, 100, 2, L"Play");
  EXPECT_FLOAT_EQ(noTex.Height(), font->GetHeight());  // no pieces: one line high

  // Moved by the container: the caption follows.
  auto* b = new GuiButton(5, font, 2, 1.0f, 0, 0, tex, 0, 0, 32, 48, 395, 340, 100, 2, L"New");
  gui->AddCtrl(b);
  gui->MoveCtrl(5, 500, 110);
  EXPECT_FLOAT_EQ(b->X1(), 500);
  EXPECT_FLOAT_EQ(b->Y1(), 110);
  EXPECT_FLOAT_EQ(b->CaptionX(), 550);
}

TEST_F(Controls, PressedButtonKeepsTheMouseAndLooksNormalWhileHeld) {
  auto* b = new GuiButton(2, font, 2, 1.0f, 0, 0, tex, 0, 0, 32, 48, 400, 300, 200, 2, L"Play");
  gui->AddCtrl(b);
  frame({}, {}, 400, 300);
  EXPECT_TRUE(b->Highlighted());
  EXPECT_EQ(frame({ev(INPUT_MBUTTONDOWN, HGEK_LBUTTON)}, {HGEK_LBUTTON}, 400, 300), 0);
  EXPECT_FALSE(b->Highlighted());  // normal look while held
  EXPECT_EQ(frame({}, {HGEK_LBUTTON}, 10, 10), 0);
  EXPECT_FALSE(b->Highlighted());
  EXPECT_EQ(frame({ev(INPUT_MBUTTONUP, HGEK_LBUTTON)}, {}, 10, 10), 2);  // released off it: still reported
  frame({}, {}, 10, 10);
  EXPECT_FALSE(b->Highlighted());
  EXPECT_EQ(frame({ev(INPUT_MBUTTONDOWN, HGEK_LBUTTON)}, {HGEK_LBUTTON}, 10, 10), 0);  // nothing there
}

TEST_F(Controls, EditFieldLimitsTabAndBackspace) {
  auto* e = new GuiEdit(4, font, 1.0f, 0, 0xFF000000, 300, 120, 400, 10);
  gui->AddCtrl(e);
  gui->AddCtrl(new GuiButton(5, font, 2, 1.0f, 0, 0, tex, 0, 0, 32, 48, 600, 300, 100, 2, L"New"));
  gui->SetFocus(4);
  std::vector<hgeInputEvent> keys;
  for (wchar_t c : std::wstring(L"abcdefghij")) keys.push_back(ev(INPUT_KEYDOWN, 0, c));
  EXPECT_EQ(frame(keys, {}, 0, 0), 0);
  EXPECT_STREQ(e->GetText(), L"abcdefghi");  // max 10 takes nine
  frame({ev(INPUT_KEYDOWN, 8)}, {}, 0, 0);
  EXPECT_STREQ(e->GetText(), L"abcdefgh");
  EXPECT_EQ(frame({ev(INPUT_KEYDOWN, 13)}, {}, 0, 0), 4);  // Enter reports the field
  EXPECT_EQ(gui->GetFocus(), 4);
  EXPECT_EQ(frame({ev(INPUT_KEYDOWN, 9)}, {}, 0, 0), 4);   // Tab too, and moves the focus on
  EXPECT_EQ(gui->GetFocus(), 5);
  EXPECT_FALSE(e->Focused());

  // A character that would make the text wider than the box is refused.
  auto* narrow = new GuiEdit(6, font, 1.0f, 0, 0, 0, 0, font->GetStringWidth(L"WW", true) + 1, 20);
  gui->AddCtrl(narrow);
  gui->SetFocus(6);
  frame({ev(INPUT_KEYDOWN, 0, 'W'), ev(INPUT_KEYDOWN, 0, 'W'), ev(INPUT_KEYDOWN, 0, 'W')}, {}, 0, 0);
  EXPECT_STREQ(narrow->GetText(), L"WW");
  narrow->SetText(L"a very long text indeed");
  EXPECT_EQ(std::wstring(narrow->GetText()).size(), 20u);  // set-text keeps at most max
}

TEST_F(Controls, SliderEnds) {
  auto* s = new GuiSlider(7, tex, 0, 0, 32, 32, 100, 100, 340, false);
  s->SetRange(0, 100);
  s->SetValue(50);
  EXPECT_FLOAT_EQ(s->HandlePosition(), (308.0f - 32 + 32) / 100 * 50 + 16);
  s->SetValue(250);
  EXPECT_FLOAT_EQ(s->GetValue(), 100);
  gui->AddCtrl(s);
  frame({ev(INPUT_MBUTTONDOWN, HGEK_LBUTTON)}, {HGEK_LBUTTON}, 200, 110);
  EXPECT_EQ(frame({}, {HGEK_LBUTTON}, 700, 110), 7);  // dragged past the far end
  EXPECT_FLOAT_EQ(s->GetValue(), 100);
  EXPECT_FLOAT_EQ(s->HandlePosition(), 340 - 16);      // half a piece before the end
  frame({}, {HGEK_LBUTTON}, 0, 110);
  EXPECT_FLOAT_EQ(s->GetValue(), 0);
  EXPECT_FLOAT_EQ(s->HandlePosition(), 16);
  EXPECT_EQ(frame({ev(INPUT_MBUTTONUP, HGEK_LBUTTON)}, {}, 0, 110), 0);  // released: no more reports
  EXPECT_EQ(frame({}, {}, 150, 110), 0);
}

TEST_F(Controls, LabelWrapsInItsBoxAndCentresLines) {
  GuiLabel label(2, font, 1.0f, 0xFF000000, 2, 0, 400, 200, 300, 200,
                 L"Click an empty slot, type a name and press Enter to fly.");
  EXPECT_FLOAT_EQ(label.X(), 250);
  std::vector<hgeQuad> quads;
  hge::testing::recordQuads(&quads);
  label.Render();
  hge::testing::recordQuads(nullptr);
  ASSERT_FALSE(quads.empty());
  // Glyphs come in reading order: a line ends where the next glyph starts left of the last.
  std::vector<std::pair<float, float>> lines;  // left and right ink of each line
  float lastX = 1e9f;
  for (const hgeQuad& q : quads) {
    if (lines.empty() || q.v[0].x < lastX) lines.push_back({q.v[0].x, q.v[1].x});
    lines.back().first = std::min(lines.back().first, q.v[0].x);
    lines.back().second = std::max(lines.back().second, q.v[1].x);
    lastX = q.v[0].x;
  }
  EXPECT_GE(lines.size(), 2u);  // wrapped
  for (const auto& [left, right] : lines) {
    EXPECT_GE(left, 250);
    EXPECT_LE(right, 550);
    EXPECT_NEAR((left + right) / 2, 400, 4);
  }
}

TEST_F(Controls, LoaderDefaultsWithoutALayoutFile) {
  GuiLoader loader(L"data/no-such-layout.res", gui, nullptr, nullptr);
  auto* b = static_cast<GuiButton*>(loader.LoadControl(3, kGuiButton, L"mainmenu.btn_play"));
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->X1(), 395 - 100);  // right-aligned at 395, 100 wide
  EXPECT_FLOAT_EQ(b->rect.x2, 395);
  EXPECT_EQ(b->Caption(), nullptr);     // no string table: no caption
  auto* e = static_cast<GuiEdit*>(loader.LoadControl(4, kGuiEdit, L"profile.input"));
  EXPECT_STREQ(e->GetText(), L"default");  // the initial text, taken literally ("max" 10)
  EXPECT_FLOAT_EQ(e->rect.x1, 400);
  EXPECT_EQ(loader.LoadControl(9, 7, L"x"), nullptr);
  EXPECT_EQ(gui->GetCtrl(3), b);

  struct Case {
    const wchar_t* text;
    uint32_t want;
  } colors[] = {{L"FF000000", 0xFF000000}, {L"80ff00Ff", 0x80FF00FF}, {L"FFZZ0000", 0xFFFF0000},
                {L"", 0x12345678}, {L"1FFFFFFFF", 0xFFFFFFFF}};
  for (const Case& c : colors) EXPECT_EQ(GuiLoader::ParseColor(c.text, 0x12345678), c.want);
}
