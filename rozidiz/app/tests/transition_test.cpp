// ScreenTransition modes on the 33 x 25 grid of an 800 x 600 screen with 25-pixel cells.
#include <gtest/gtest.h>

#include "app/ScreenTransition.h"
#include "hge/hge.h"

using namespace rozidiz;

namespace {

int alpha(const ScreenTransition& t, int c, int r) { return static_cast<int>(t.Mesh().GetColor(c, r) >> 24); }

class Transition : public ::testing::Test {
 protected:
  void SetUp() override {
    hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_SCREENWIDTH, 800);
    hge->System_SetState(HGE_SCREENHEIGHT, 600);
  }
  void TearDown() override { hge->Release(); }
  HGE* hge = nullptr;
};

struct Listener : TransitionListener {
  std::vector<int> got;
  void OnTransition(int a, int b, int c) override { got.insert(got.end(), {a, b, c}); }
};

}  // namespace

TEST_F(Transition, GridAndFadeFromTheRight) {
  Listener l;
  ScreenTransition t(25.0f, &l);
  EXPECT_EQ(t.Columns(), 33);
  EXPECT_EQ(t.Rows(), 25);
  EXPECT_TRUE(t.Update(0.1f));  // idle
  t.Start(0, 1.0f, 1.0f);
  EXPECT_EQ(l.got, (std::vector<int>{1, 0, 0}));
  float x, y;
  t.Mesh().GetDisplacement(32, 24, &x, &y, HGEDISP_TOPLEFT);
  EXPECT_EQ(x, 800.0f);
  EXPECT_EQ(y, 600.0f);
  EXPECT_FALSE(t.Update(0.7f));
  EXPECT_EQ(alpha(t, 32, 0), 0);    // rightmost column gone after 0.7 s
  EXPECT_EQ(alpha(t, 0, 0), 76);    // int(0.3 x 255)
  EXPECT_GT(alpha(t, 16, 12), 0);
  EXPECT_FALSE(t.Update(0.3f));
  EXPECT_EQ(alpha(t, 0, 24), 0);    // leftmost after 1.0 s
  EXPECT_FALSE(t.Running());
  EXPECT_EQ(l.got.size(), 6u);      // ... and the listener heard the end
  EXPECT_TRUE(t.Update(0.1f));
}

TEST_F(Transition, WipesCutRows) {
  ScreenTransition t(25.0f, nullptr);
  t.Start(1, 1.0f, 1.0f);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(alpha(t, 5, r), 255);  // opaque before the first Update
  t.Update(0.25f);  // cut = int(24 x 0.75) = 18
  for (int r = 0; r < 25; ++r) EXPECT_EQ(alpha(t, 5, r), r < 18 ? 255 : 0) << r;

  t.Start(2, 1.0f, 1.0f);
  t.Update(0.25f);  // cut = int(24 - 18) = 6: rows below it stay
  for (int r = 0; r < 25; ++r) EXPECT_EQ(alpha(t, 5, r), r > 6 ? 255 : 0) << r;
}

TEST_F(Transition, SwirlMovesInnerNodesAndFadesAfterAThird) {
  ScreenTransition t(25.0f, nullptr);
  t.Start(3, 1.0f, 1.0f);
  t.Update(0.25f);
  float dx, dy;
  t.Mesh().GetDisplacement(3, 4, &dx, &dy, HGEDISP_NODE);
  EXPECT_NEAR(dx * dx + dy * dy, 25.0f, 1e-3f);  // 5 pixels from its grid place
  t.Mesh().GetDisplacement(0, 4, &dx, &dy, HGEDISP_NODE);
  EXPECT_EQ(dx, 0.0f);  // border nodes stay
  EXPECT_EQ(alpha(t, 3, 4), 255);  // t x 1.5 = 1.125: still opaque
  t.Update(0.5f);
  EXPECT_EQ(alpha(t, 3, 4), 95);   // 0.25 x 1.5 = 0.375
}
