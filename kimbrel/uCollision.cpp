/*
 * Implements the shared geometry tests and owns the button table that ButtonAt scans, skipping
 * slot 0.
 */
#include "uCollision.h"

#include "uMenu.h"

// The menu sets them up (SetUpButtons); kept here with the test that reads them.
MenuButton Buttons[6];

int ButtonAt(float px, float py) {
  int result = 0;
  for (int i = 1; i <= 5; ++i) {
    const MenuButton& b = Buttons[i];
    // There is no early exit, so the highest-numbered button containing the point wins.
    if (b.X <= px && px <= b.X + b.Width && b.Y <= py && py <= b.Y + b.Height) result = i;
  }
  return result;
}

bool Overlap(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh) {
  return bx + bw > ax && ax + aw > bx && by + bh > ay && ay + ah > by;
}

bool SegmentsCross(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                   float y4) {
  const float a = x2 - x1, b = y2 - y1, c = x4 - x3, d = y4 - y3;
  const float det = a * d - b * c;
  if (det == 0) return false;
  // s and u locate the crossing along the two segments: (0,0)-(2,2) against (0,2)-(2,0) gives det
  // -8 and s = u = 0.5.
  const float s = (a * (y1 - y3) - b * (x1 - x3)) / det;
  const float u = (c * (y1 - y3) - d * (x1 - x3)) / det;
  return s >= 0 && s <= 1 && u >= 0 && u <= 1;
}
