// GUI container routing: keys to the focused control, mouse to the last-added control under
// the cursor, a pressed control keeping the mouse, focus on press, activation by id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hge/hgegui.h"
#include "hge/testing.h"

namespace {

struct Probe : hgeGUIObject {
  std::vector<std::string>* calls;
  bool activateOnRelease = true;
  Probe(int i, float x1, float y1, float x2, float y2, std::vector<std::string>* c) : calls(c) {
    id = i;
    rect.Set(x1, y1, x2, y2);
  }
  std::string tag(const std::string& s) { return std::to_string(id) + s; }
  void Render() override {}
  void Focus(bool f) override { calls->push_back(tag(f ? ".focus" : ".blur")); }
  void MouseOver(bool o) override { calls->push_back(tag(o ? ".over" : ".out")); }
  bool MouseLButton(bool down) override {
    calls->push_back(tag(down ? ".press" : ".release"));
    return !down && activateOnRelease;
  }
  bool KeyClick(int key, int chr) override {
    calls->push_back(tag(".key" + std::to_string(key) + ":" + std::to_string(chr)));
    return key == 13;
  }
};

hgeInputEvent press(int type, int key, int chr = 0) {
  hgeInputEvent e;
  e.type = type;
  e.key = key;
  e.chr = chr;
  return e;
}

class Gui : public ::testing::Test {
 protected:
  void SetUp() override {
    hge = hgeCreate(HGE_VERSION);
    gui = new hgeGUI();
    gui->AddCtrl(new Probe(1, 0, 0, 100, 100, &calls));
    gui->AddCtrl(new Probe(2, 50, 50, 150, 150, &calls));  // overlaps 1, added later
  }
  void TearDown() override {
    delete gui;
    while (hge->Input_GetEvent(nullptr)) {
    }
    hge->Release();
  }
  int frame(std::vector<hgeInputEvent> ev, std::vector<int> held, float x, float y) {
    hge::testing::beginFrame(ev, held, x, y);
    return gui->Update(1.0f / 60);
  }
  HGE* hge = nullptr;
  hgeGUI* gui = nullptr;
  std::vector<std::string> calls;
};

}  // namespace

TEST_F(Gui, PressedControlKeepsTheMouseUntilRelease) {
  EXPECT_EQ(frame({}, {}, 75, 75), 0);  // over both: the last added wins
  EXPECT_EQ(calls, (std::vector<std::string>{"2.over"}));
  calls.clear();
  EXPECT_EQ(frame({press(INPUT_MBUTTONDOWN, HGEK_LBUTTON)}, {HGEK_LBUTTON}, 75, 75), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"2.focus", "2.press"}));
  calls.clear();
  EXPECT_EQ(frame({}, {HGEK_LBUTTON}, 10, 10), 0);  // moved off onto control 1, still held
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(frame({press(INPUT_MBUTTONUP, HGEK_LBUTTON)}, {}, 10, 10), 2);  // still reported
  EXPECT_EQ(calls, (std::vector<std::string>{"2.release"}));
  calls.clear();
  EXPECT_EQ(frame({}, {}, 10, 10), 0);  // released: the mouse goes back to what is under it
  EXPECT_EQ(calls, (std::vector<std::string>{"2.out", "1.over"}));
}

TEST_F(Gui, AReleaseWithoutAPressClicksNothing) {
  frame({press(INPUT_MBUTTONDOWN, HGEK_LBUTTON)}, {HGEK_LBUTTON}, 300, 300);  // pressed on nothing
  frame({}, {HGEK_LBUTTON}, 75, 75);                                          // dragged onto 2
  calls.clear();
  EXPECT_EQ(frame({press(INPUT_MBUTTONUP, HGEK_LBUTTON)}, {}, 75, 75), 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Gui, KeysGoToTheFocusedControlAndFocusRules) {
  EXPECT_EQ(frame({press(INPUT_KEYDOWN, 65, 'a')}, {}, 300, 300), 0);  // nobody focused
  EXPECT_TRUE(calls.empty());
  gui->SetFocus(1);
  calls.clear();
  EXPECT_EQ(frame({press(INPUT_KEYDOWN, 0, 'b'), press(INPUT_KEYDOWN, 13)}, {}, 300, 300), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"1.key0:98", "1.key13:0"}));
  calls.clear();
  gui->GetCtrl(2)->bStatic = true;
  gui->SetFocus(2);  // a static control cannot take the focus: none has it
  EXPECT_EQ(gui->GetFocus(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"1.blur"}));
  calls.clear();
  gui->GetCtrl(2)->bEnabled = false;  // disabled: the mouse passes to control 1 below
  frame({press(INPUT_MBUTTONDOWN, HGEK_LBUTTON)}, {HGEK_LBUTTON}, 75, 75);
  EXPECT_EQ(calls, (std::vector<std::string>{"1.over", "1.focus", "1.press"}));
}

TEST_F(Gui, MoveCtrlKeepsSize) {
  gui->MoveCtrl(2, 300, -200);
  const hgeRect& r = gui->GetCtrl(2)->rect;
  EXPECT_EQ(r.x1, 300);
  EXPECT_EQ(r.y1, -200);
  EXPECT_EQ(r.x2, 400);
  EXPECT_EQ(r.y2, -100);
}
