// The canvas of the off-screen picture and the edge, circle and marker routines.
#include "Canvas.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <tuple>

namespace {

QPoint Px(TVec v) { return {PixelRound(v.X), PixelRound(v.Y)}; }

// Circles are drawn once into a small picture and then copied: a redraw puts one at every
// point of the map, and copying is many times cheaper than rasterising an ellipse.
struct CircleKey {
  // Packed ARGB values, so each pen, brush and radius triple gets its own sprite.
  QRgb pen, brush;  // brush 0: not filled
  int r;
  bool operator<(const CircleKey& o) const {
    return std::tie(pen, brush, r) < std::tie(o.pen, o.brush, o.r);
  }
};

// Returns the cached sprite for this pen, brush and radius, drawing it on first request. The
// reference stays valid because std::map never moves its elements. The cache is never emptied, so
// it holds one picture for each distinct key.
const QImage& CircleSprite(QColor pen, std::optional<QColor> brush, int r) {
  static std::map<CircleKey, QImage> cache;
  const CircleKey key{pen.rgba(), brush ? brush->rgba() : 0, r};
  auto it = cache.find(key);
  if (it == cache.end()) {
    // e.g. r = 10 gives a 23 x 23 picture with its centre at (11, 11), which Circle subtracts from
    // c to place it.
    const int side = 2 * r + 3;  // the outline reaches r + 1 from the centre
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(pen);
    p.setBrush(brush ? QBrush(*brush) : QBrush(Qt::NoBrush));
    p.drawEllipse(QPoint(r + 1, r + 1), r, r);
    p.end();
    it = cache.emplace(key, std::move(img)).first;
  }
  return it->second;
}

// Liang-Barsky: cuts the segment to the rectangle [x0, x1] x [y0, y1]; false when outside.
bool ClipSegment(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1,
                 double y1) {
  // t0 and t1 bound the kept part of a + t(b - a); each of the four edges either raises t0
  // (entering) or lowers t1 (leaving).
  double t0 = 0, t1 = 1;
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: the segment is wholly outside when q < 0, otherwise this edge cuts
    // nothing.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // a's old value is kept because ax and ay are overwritten before b is computed from it.
  const double sx = ax, sy = ay;
  ax = sx + t0 * dx;
  ay = sy + t0 * dy;
  bx = sx + t1 * dx;
  by = sy + t1 * dy;
  return true;
}

}  // namespace

TCanvas::TCanvas(QImage& image, const QFont& font)
    : image_(image), font_(font), bits_(image.bits()), stride_(image.bytesPerLine()) {}

// Made lazily, so lines, which write pixels directly, need no painter; the font is set once here.
QPainter& TCanvas::Painter() {
  if (!painter_) {
    painter_.emplace(&image_);
    painter_->setFont(font_);
  }
  return *painter_;
}

void TCanvas::Line(QPoint a, QPoint b) {
  const int w = image_.width(), h = image_.height();
  if (w == 0 || h == 0) return;
  int x = a.x(), y = a.y(), x1 = b.x(), y1 = b.y();
  // Clipping runs only when an end is off the picture; a line wholly inside goes straight to the
  // stepping loop.
  if (x < 0 || y < 0 || x >= w || y >= h || x1 < 0 || y1 < 0 || x1 >= w || y1 >= h) {
    // Only the part inside is walked, so a far-off point costs nothing extra.
    double ax = x, ay = y, bx = x1, by = y1;
    // Clipped to the last pixel, w - 1 and h - 1, so the rounded ends are inside and each pixel
    // the loop writes lies in the picture.
    if (!ClipSegment(ax, ay, bx, by, 0, 0, w - 1, h - 1)) return;
    x = static_cast<int>(std::lround(ax));
    y = static_cast<int>(std::lround(ay));
    x1 = static_cast<int>(std::lround(bx));
    y1 = static_cast<int>(std::lround(by));
  }
  const QRgb rgb = Pen.rgb();
  // Bresenham with dy kept negative, so err = dx + dy weighs both steps. E.g. (0,0) to (3,1): dx
  // 3, dy -1, err 2; the pixels are (0,0), (1,0), (2,1), (3,1).
  const int dx = std::abs(x1 - x), sx = x < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y), sy = y < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    // Writes the 32-bit pixel directly into the data; row y starts y * stride_ bytes in.
    reinterpret_cast<QRgb*>(bits_ + y * stride_)[x] = rgb;
    if (x == x1 && y == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void TCanvas::Circle(QPoint c, int r) {
  // The radius is kept within 0..1000. Up to 64 the cached sprite is copied; larger circles are
  // drawn by QPainter each time, so the cache stays small.
  r = std::clamp(r, 0, 1000);
  if (r <= 64) {
    Painter().drawImage(c - QPoint(r + 1, r + 1), CircleSprite(Pen, Brush, r));
    return;
  }
  QPainter& p = Painter();
  p.setPen(Pen);
  p.setBrush(Brush ? QBrush(*Brush) : QBrush(Qt::NoBrush));
  p.drawEllipse(c, r, r);
}

void TCanvas::Text(QPoint topLeft, const QString& text, QColor color) {
  QPainter& p = Painter();
  p.setPen(color);
  // drawText places text by its baseline, so the ascent is added to make topLeft the text's top.
  p.drawText(topLeft + QPoint(0, QFontMetrics(font_).ascent()), text);
}

int TCanvas::TextHeight() { return QFontMetrics(font_).height(); }

void DrawEdgeWithNormal(TCanvas& c, TVec a, TVec b) {
  c.Line(Px(a), Px(b));
  const TVec m = VecDiv(VecAdd(a, b), 2);
  // The tick points along a - b turned by a quarter turn, kNormalLength pixels from the midpoint.
  const double angle = VecAngle(VecSub(a, b)) + std::numbers::pi / 2;
  c.Line(Px(m), Px(VecAdd(m, VecRotate(VecMake(kNormalLength, 0), angle))));
}

void FillCircle(TCanvas& c, TVec centre, double r, QColor color) {
  c.Pen = color;
  // The brush stays set after this call, so later circles are filled until Brush is reset.
  c.Brush = color;
  c.Circle(Px(centre), PixelRound(r));
}

void OutlineCircle(TCanvas& c, TVec centre, double r, QColor pen) {
  c.Pen = pen;
  c.Circle(Px(centre), PixelRound(r));
}

void DrawMarker(TCanvas& c, TVec centre, const QString& text, QColor color, double r) {
  FillCircle(c, centre, r, color);
  // Empty text takes no height, so its point sits level with the circle's top. E.g. centre (100,
  // 100), r 5, font height 14: the text's top left is at (105, 81).
  const int h = text.isEmpty() ? 0 : c.TextHeight();
  // Brush is cleared, so circles drawn after a marker are outlines unless a brush is set again.
  c.Brush.reset();
  c.Text(QPoint(PixelRound(centre.X + r), PixelRound(centre.Y - r - h)), text, Qt::yellow);
}
