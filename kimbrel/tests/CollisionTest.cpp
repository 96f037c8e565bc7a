// The geometric tests every module relies on: exact edges, signed extents, parallel segments.
#include <gtest/gtest.h>

#include "uCollision.h"
#include "uMenu.h"

TEST(Collision, RectanglesThatOnlyTouchDoNotOverlap) {
  struct Case {
    float a[4], b[4];
    bool overlap;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 0, 10, 10}, false},   // shared edge
      {{0, 0, 10, 10}, {9.5f, 0, 10, 10}, true},
      {{0, 0, 10, 10}, {5, 5, 0, 0}, true},       // empty rectangle strictly inside
      {{0, 0, 10, 10}, {0, 0, 0, 0}, false},      // empty rectangle on the corner
      {{0, 0, 10, 10}, {0, 10, 10, 5}, false},
      {{20, 20, -10, -10}, {5, 5, 10, 10}, false},  // negative extents evaluated as written
      {{5, 5, 10, 10}, {20, 20, -10, -10}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Overlap(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]), c.overlap)
        << c.b[0] << "," << c.b[1] << " " << c.b[2] << "x" << c.b[3];
}

TEST(Collision, SegmentsCrossAtEndPointsButNeverWhenParallel) {
  EXPECT_TRUE(SegmentsCross(0, 0, 10, 0, 10, -5, 10, 5));   // end point touching
  EXPECT_TRUE(SegmentsCross(0, 0, 10, 10, 0, 10, 10, 0));
  EXPECT_FALSE(SegmentsCross(0, 0, 10, 0, 0, 1, 10, 1));    // parallel
  EXPECT_FALSE(SegmentsCross(0, 0, 10, 0, 5, 0, 15, 0));    // collinear, overlapping
  EXPECT_FALSE(SegmentsCross(3, 3, 3, 3, 0, 0, 10, 10));    // zero length
  EXPECT_FALSE(SegmentsCross(0, 0, 10, 0, 11, -5, 11, 5));  // just beyond the end
}

TEST(Collision, TheLastButtonContainingThePointWins) {
  const MenuButton table[6] = {{0, 0, 0, 0},      {10, 30, 500, 130},  {10, 210, 500, 130},
                               {10, 360, 500, 130}, {10, 510, 500, 130}, {10, 650, 500, 130}};
  for (int i = 0; i < 6; ++i) Buttons[i] = table[i];
  EXPECT_EQ(ButtonAt(10, 30), 1);    // corner included
  EXPECT_EQ(ButtonAt(5, 30), 0);
  EXPECT_EQ(ButtonAt(100, 180), 0);  // between two buttons
  EXPECT_EQ(ButtonAt(510, 340), 2);
  EXPECT_EQ(ButtonAt(100, 490), 3);  // bottom edge included
  EXPECT_EQ(ButtonAt(100, 500), 0);
  EXPECT_EQ(ButtonAt(100, 640), 4);
  EXPECT_EQ(ButtonAt(100, 650), 5);
}
