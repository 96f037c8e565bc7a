// Plane vectors of the editor: pairs of 64-bit floats in drawing-area pixels (y downwards), and
// the edge coordinates that picking uses. Pure arithmetic, no Qt.
#pragma once

#include <optional>

struct TVec {
  double X = 0;
  double Y = 0;
  friend bool operator==(const TVec&, const TVec&) = default;
};

TVec VecMake(double x, double y);
TVec VecAdd(TVec a, TVec b);
TVec VecSub(TVec a, TVec b);
TVec VecDiv(TVec a, double d);
double VecLength(TVec a);
// Arc tangent of Y over X over all four quadrants, in radians.
double VecAngle(TVec a);
// (x cos a - y sin a, x sin a + y cos a).
TVec VecRotate(TVec v, double a);

// Coordinates of R relative to the edge E (both taken from the edge's start): Along runs
// along E, Across is the signed distance from the line of E. Both are divided by |E|.
struct TEdgeCoords {
  double Along = 0;
  double Across = 0;
};
// No coordinates for an edge of length 0: it has no direction to measure along.
std::optional<TEdgeCoords> EdgeCoords(TVec r, TVec e);

// Nearest whole pixel, halves to even; NaN and coordinates far off any screen are pinned to
// +-1e6 so that a damaged map can never overflow an int.
int PixelRound(double v);
