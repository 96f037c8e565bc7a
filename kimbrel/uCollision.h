// The three geometric tests the game's modules share: the main-menu button under a point,
// rectangle overlap and segment crossing. Exact inequalities matter: rectangles that only touch
// do not overlap, signed (negative) extents are evaluated as written, parallel segments never
// cross.
#pragma once

// The main-menu button (1..5) whose rectangle contains the point, edges included; 0 for none.
// When rectangles share a point the last one wins.
int ButtonAt(float px, float py);

// True when rectangle A (ax, ay, aw, ah) and rectangle B strictly overlap.
bool Overlap(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh);

// True when segment P1-P2 and segment P3-P4 cross or touch; false for parallel, collinear or
// zero-length segments.
bool SegmentsCross(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                   float y4);
