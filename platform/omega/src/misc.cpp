// INI reading, small maths, segment and shape tests, number and string helpers.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/files.h"
#include "engine.h"
#include "exports.h"

namespace omega {
namespace {

// Turns a null pointer into an empty string, so the engine calls below never build a std::string
// from null.
std::string str(const char* s) { return s ? s : ""; }

// Segments AB and CD cross or touch (collinear overlapping segments touch).
bool segmentsMeet(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
  // Gives the sign of the cross product of (q−p) and (r−p): 1 when r is left of the directed line
  // p→q, −1 when right, 0 when collinear. It is computed in double, so float products keep their
  // precision; e.g. p=(0,0), q=(1,0), r=(0,1) gives v=1, so the result is 1.
  auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
    double v = static_cast<double>(qx - px) * (ry - py) - static_cast<double>(qy - py) * (rx - px);
    return v > 0 ? 1 : v < 0 ? -1 : 0;
  };
  // True when r lies between p and q, whichever of the two is larger.
  auto within = [](float p, float q, float r) { return std::min(p, q) <= r && r <= std::max(p, q); };
  // d1 and d2 place A and B against line CD; d3 and d4 place C and D against line AB.
  int d1 = side(cx, cy, dx, dy, ax, ay), d2 = side(cx, cy, dx, dy, bx, by);
  int d3 = side(ax, ay, bx, by, cx, cy), d4 = side(ax, ay, bx, by, dx, dy);
  // Proper crossing: each segment's ends lie strictly on opposite sides of the other segment's
  // line.
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  // An end exactly on the other line counts only inside that segment's bounding box, so it lies on
  // the segment itself. The four tests cover ends that touch and collinear overlap.
  if (d1 == 0 && within(cx, dx, ax) && within(cy, dy, ay)) return true;
  if (d2 == 0 && within(cx, dx, bx) && within(cy, dy, by)) return true;
  if (d3 == 0 && within(ax, bx, cx) && within(ay, by, cy)) return true;
  if (d4 == 0 && within(ax, bx, dx) && within(ay, by, dy)) return true;
  return false;
}

// Projects the point onto the segment's line and clamps t to [0,1] so the nearest point stays on
// the segment. A zero-length segment gives t=0, the distance to (X1,Y1); e.g. segment (0,0)-(10,0)
// with point (15,3) gives t=1.5, clamped to 1, so the nearest point is (10,0) and the distance is
// √34≈5.83.
float segmentPointDistance(const OE_Line& l, float x, float y) {
  float vx = l.X2 - l.X1, vy = l.Y2 - l.Y1;
  float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? ((x - l.X1) * vx + (y - l.Y1) * vy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  float px = l.X1 + vx * t - x, py = l.Y1 + vy * t - y;
  return std::sqrt(px * px + py * py);
}

// All four edges are inclusive, so a point on the border is inside.
bool inRect(float x, float y, const OE_Rect& r) {
  return x >= r.X && x <= r.X + r.Width && y >= r.Y && y <= r.Y + r.Height;
}

}  // namespace
}  // namespace omega

using namespace omega;

extern "C" {

// A missing file makes the current file empty: every read then gives "" or 0.
bool INI_LoadFromFile(const char* fileName) {
  // The name is mapped through core::mapWindowsPath before loading.
  return engine().ini.load(core::mapWindowsPath(str(fileName), true));
}

bool INI_LoadFromMemory(const char* text) { return engine().ini.loadFromMemory(str(text)); }

const char* INI_ReadKeyStr(const char* section, const char* key) {
  return keepString(engine().ini.getString(str(section), str(key), ""));
}

int32_t INI_ReadKeyInt(const char* section, const char* key) {
  // A missing key reads 0; a value beyond int32 saturates, e.g. 5000000000 gives 2147483647.
  long v = engine().ini.getInt(str(section), str(key), 0);
  return static_cast<int32_t>(std::clamp<long>(v, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
}

// The angle is in degrees and reduced modulo 360 first; C++ % keeps the sign, so −450 becomes −90,
// whose cosine equals that of 270.
float M_Cos(int32_t angle) { return static_cast<float>(std::cos((angle % 360) * M_PI / 180.0)); }
float M_Sin(int32_t angle) { return static_cast<float>(std::sin((angle % 360) * M_PI / 180.0)); }
// The float variants take degrees with no reduction.
float M_CosF(float angle) { return static_cast<float>(std::cos(angle * M_PI / 180.0)); }
float M_SinF(float angle) { return static_cast<float>(std::sin(angle * M_PI / 180.0)); }

// Half away from zero; values beyond the integer range saturate, NaN gives 0.
int32_t M_Round(float value) {
  // NaN is the only value unequal to itself.
  if (!(value == value)) return 0;
  double r = std::round(static_cast<double>(value));
  // Clamping in double before the cast keeps the conversion in range; e.g. 3e9 gives 2147483647,
  // 2.5 gives 3 and −2.5 gives −3.
  return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

int32_t M_Trunc(float value) {
  if (!(value == value)) return 0;
  // Truncates toward zero: −2.7 gives −2.
  double r = std::trunc(static_cast<double>(value));
  return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

float M_Distance(float x1, float y1, float x2, float y2) {
  double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

int32_t M_FindAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  // Identical points have no direction, so the result is 0.
  if (dx == 0 && dy == 0) return 0;
  // Uses the negated vector, so this is the direction from the second point back to the first. For
  // (0,0)→(10,0) it is atan2(−0,−10)=−180°.
  double deg = std::atan2(-dy, -dx) * 180.0 / M_PI;
  int32_t a = static_cast<int32_t>(std::lround(deg));
  // Folds into 0..359; e.g. −180 becomes 180 and −90 becomes 270.
  return ((a % 360) + 360) % 360;
}

bool Col_PointInAABB(float x, float y, const OE_Rect* rect) { return rect && inRect(x, y, *rect); }

bool Col_PointInCircle(float x, float y, const OE_Circle* c) {
  return c && M_Distance(x, y, c->X, c->Y) <= c->Radius;
}

// Even-odd rule.
bool Col_PointInPolyLine(float x, float y, const OE_PolyLine* p) {
  // Null, no points or fewer than three corners: false.
  if (!p || !p->Points || p->Count < 3) return false;
  bool inside = false;
  // j trails i, so each pass tests the edge Points[j]→Points[i], starting with the closing edge
  // from last to first.
  for (int32_t i = 0, j = p->Count - 1; i < p->Count; j = i++) {
    const OE_Point &a = p->Points[i], &b = p->Points[j];
    // The half-open straddle test counts a vertex on the ray once and never passes a horizontal
    // edge, so the division is never by zero. For the square (0,0),(10,0),(10,10),(0,10) and point
    // (5,5), only the vertical edges straddle, with crossings at x=10 and x=0; only 5<10 toggles,
    // so the point is inside.
    if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X) inside = !inside;
  }
  return inside;
}

bool Col_Line(const OE_Line* a, const OE_Line* b) {
  return a && b && segmentsMeet(a->X1, a->Y1, a->X2, a->Y2, b->X1, b->Y1, b->X2, b->Y2);
}

bool Col_LineVsAABB(const OE_Line* l, const OE_Rect* r) {
  if (!l || !r) return false;
  // An end inside covers a segment lying wholly inside, which crosses no edge.
  if (inRect(l->X1, l->Y1, *r) || inRect(l->X2, l->Y2, *r)) return true;
  float x0 = r->X, y0 = r->Y, x1 = r->X + r->Width, y1 = r->Y + r->Height;
  // Otherwise the segment must meet one of the four edges, taken corner to corner around the box.
  return segmentsMeet(l->X1, l->Y1, l->X2, l->Y2, x0, y0, x1, y0) ||
         segmentsMeet(l->X1, l->Y1, l->X2, l->Y2, x1, y0, x1, y1) ||
         segmentsMeet(l->X1, l->Y1, l->X2, l->Y2, x1, y1, x0, y1) ||
         segmentsMeet(l->X1, l->Y1, l->X2, l->Y2, x0, y1, x0, y0);
}

bool Col_LineVsCircle(const OE_Line* l, const OE_Circle* c) {
  return l && c && segmentPointDistance(*l, c->X, c->Y) <= c->Radius;
}

bool Col_AABB(const OE_Rect* a, const OE_Rect* b) {
  // Overlap on both axes, inclusive, so boxes sharing only an edge collide.
  return a && b && a->X <= b->X + b->Width && b->X <= a->X + a->Width &&
         a->Y <= b->Y + b->Height && b->Y <= a->Y + a->Height;
}

bool Col_AABBInAABB(const OE_Rect* inner, const OE_Rect* outer) {
  return inner && outer && inner->X >= outer->X && inner->Y >= outer->Y &&
         inner->X + inner->Width <= outer->X + outer->Width &&
         inner->Y + inner->Height <= outer->Y + outer->Height;
}

bool Col_AABBInCircle(const OE_Rect* r, const OE_Circle* c) {
  if (!r || !c) return false;
  OE_Circle k = *c;
  // A box is the convex hull of its corners, so all four inside the circle puts the whole box
  // inside.
  return Col_PointInCircle(r->X, r->Y, &k) && Col_PointInCircle(r->X + r->Width, r->Y, &k) &&
         Col_PointInCircle(r->X, r->Y + r->Height, &k) &&
         Col_PointInCircle(r->X + r->Width, r->Y + r->Height, &k);
}

bool Col_AABBVsCircle(const OE_Rect* r, const OE_Circle* c) {
  if (!r || !c) return false;
  // Clamping the centre into the box gives the box's nearest point, or the centre itself when it
  // is inside. E.g. box (0,0,10,10) and circle (15,5) r5: nearest point (10,5), distance 5, true.
  float nx = std::clamp(c->X, r->X, r->X + r->Width), ny = std::clamp(c->Y, r->Y, r->Y + r->Height);
  return M_Distance(nx, ny, c->X, c->Y) <= c->Radius;
}

bool Col_Circle(const OE_Circle* a, const OE_Circle* b) {
  return a && b && M_Distance(a->X, a->Y, b->X, b->Y) <= a->Radius + b->Radius;
}

bool Col_CircleInCircle(const OE_Circle* inner, const OE_Circle* outer) {
  // Contained when the centre distance plus the inner radius fits within the outer radius.
  return inner && outer &&
         M_Distance(inner->X, inner->Y, outer->X, outer->Y) + inner->Radius <= outer->Radius;
}

bool Col_CircleInAABB(const OE_Circle* c, const OE_Rect* r) {
  // Compares the circle's bounding box with the rectangle, edges inclusive.
  return c && r && c->X - c->Radius >= r->X && c->X + c->Radius <= r->X + r->Width &&
         c->Y - c->Radius >= r->Y && c->Y + c->Radius <= r->Y + r->Height;
}

const char* U_IntToStr(int32_t value) { return keepString(std::to_string(value)); }

int32_t U_StrToInt(const char* text) {
  if (!text) return 0;
  std::string_view s(text);
  // Only space, tab, CR and LF are trimmed.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  // std::from_chars rejects a leading '+', so one is stripped here; "++5" and "+-5" give 0.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) return 0;
  }
  if (s.empty()) return 0;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Any error, overflow or trailing text gives 0: "12abc" and "3000000000" both give 0.
  if (ec != std::errc() || p != s.data() + s.size()) return 0;
  return v;
}

const char* U_FloatToStr(float value) {
  char buf[64];
  // %g keeps six significant digits: 1234567 becomes "1.23457e+06".
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
  return keepString(buf);
}

}  // extern "C"
