// The engine's small helpers that the games' rules depend on: angles, distances, number text,
// segment and rectangle tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine.h"
#include "exports.h"

// Angles run in whole degrees from the -x direction (0) towards -y (90); equal points give 0, and
// a point just below -x reads 0, not 360.
TEST(Maths, FindAngleCountsFromMinusXTowardsMinusY) {
  struct Case {
    int x1, y1, x2, y2, angle;
  } cases[] = {
      {0, 0, -10, 0, 0},    {0, 0, 0, -10, 90},  {0, 0, 10, 0, 180}, {0, 0, 0, 10, 270},
      {5, 5, -5, -5, 45},   {0, 0, 10, -10, 135}, {0, 0, 10, 10, 225}, {0, 0, -10, 10, 315},
      {3, 4, 3, 4, 0},      {0, 0, -1000, 1, 360 - 0},
  };
  for (auto c : cases) {
    int a = M_FindAngle(c.x1, c.y1, c.x2, c.y2);
    // The modulo turns the table's 360 into 0, so every expected value lies in [0, 360), as the
    // two range checks require.
    EXPECT_EQ(a, c.angle % 360) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 360);
  }
  EXPECT_FLOAT_EQ(M_Distance(0, 0, 3, 4), 5);
  // Halves round away from zero, truncation goes towards zero, values too large clamp to
  // INT32_MAX, and NaN gives 0.
  EXPECT_EQ(M_Round(2.5f), 3);
  EXPECT_EQ(M_Round(-2.5f), -3);
  EXPECT_EQ(M_Trunc(-2.7f), -2);
  EXPECT_EQ(M_Round(1e20f), 2147483647);
  EXPECT_EQ(M_Round(NAN), 0);
}

// Only one optional sign and decimal digits are accepted, with surrounding whitespace; any other
// text, or a value beyond int32 (2147483648), gives 0 rather than a partial or wrapped number.
TEST(Strings, StrToIntTakesWholeDecimalNumbersOnly) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42},           {"-17", -17},        {"+8", 8},        {"  12\r", 12},
      {"\t7\n", 7},         {"", 0},             {"abc", 0},       {"12abc", 0},
      {"1 2", 0},           {"--1", 0},          {"+-1", 0},       {"2147483647", 2147483647},
      {"2147483648", 0},    {"-2147483648", INT32_MIN},            {"0x10", 0},
  };
  for (auto c : cases) EXPECT_EQ(U_StrToInt(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(U_StrToInt(nullptr), 0);
  EXPECT_STREQ(U_IntToStr(-1230), "-1230");
  // Several results may be in use at once.
  const char* a = U_IntToStr(1);
  const char* b = U_IntToStr(2);
  EXPECT_STREQ(a, "1");
  EXPECT_STREQ(b, "2");
}

// Every pair is tested in both orders, so the test requires Col_Line to be symmetric; touching
// ends and collinear overlap count as meeting.
TEST(Collision, SegmentsAndRectangles) {
  struct Case {
    OE_Line a, b;
    bool meet;
  } cases[] = {
      {{0, 0, 10, 10}, {0, 10, 10, 0}, true},    // cross
      {{0, 0, 10, 0}, {10, 0, 10, 10}, true},    // touch at an end
      {{0, 0, 10, 0}, {5, 0, 5, 10}, true},      // T
      {{0, 0, 10, 0}, {0, 1, 10, 1}, false},     // parallel
      {{0, 0, 10, 0}, {5, 0, 15, 0}, true},      // collinear, overlapping
      {{0, 0, 10, 0}, {11, 0, 15, 0}, false},    // collinear, apart
      {{0, 0, 10, 10}, {6, 5, 20, 5}, false},    // would cross if longer
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Col_Line(&c.a, &c.b), c.meet) << c.a.X1 << "," << c.a.Y1 << " " << c.b.X1;
    EXPECT_EQ(Col_Line(&c.b, &c.a), c.meet);
  }
  // The corner (40, 60) tests as inside, so the third and fourth fields act as width and height,
  // and all four edges are inclusive.
  OE_Rect r{10, 20, 30, 40};
  EXPECT_TRUE(Col_PointInAABB(10, 20, &r));
  EXPECT_TRUE(Col_PointInAABB(40, 60, &r));
  EXPECT_FALSE(Col_PointInAABB(40.01f, 30, &r));
  EXPECT_FALSE(Col_PointInAABB(9.99f, 30, &r));
  EXPECT_FALSE(Col_Line(nullptr, &cases[0].b));
  EXPECT_FALSE(Col_PointInAABB(0, 0, nullptr));
}

// A failed load from file drops the data read before (NLands reads 0 afterwards); resetEngine
// clears the loaded file for the tests that follow.
TEST(Ini, TheLoadedFileIsTheOneRead) {
  ASSERT_TRUE(INI_LoadFromMemory("[data]\nNLands = 7\nName=\"First land\"\n[other]\nNLands=2\n"));
  EXPECT_EQ(INI_ReadKeyInt("data", "NLands"), 7);
  EXPECT_EQ(INI_ReadKeyInt("DATA", "nlands"), 7);
  EXPECT_STREQ(INI_ReadKeyStr("data", "Name"), "First land");
  EXPECT_EQ(INI_ReadKeyInt("data", "Missing"), 0);
  EXPECT_STREQ(INI_ReadKeyStr("nowhere", "Name"), "");
  EXPECT_FALSE(INI_LoadFromFile("no-such-file.ini"));
  EXPECT_EQ(INI_ReadKeyInt("data", "NLands"), 0);
  omega::resetEngine();
}
