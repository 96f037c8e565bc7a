// Edge, circle and marker drawing.
#include "Canvas.h"

#include <QFontMetrics>
#include <algorithm>
#include <map>
#include <tuple>
#include <cmath>
#include <numbers>

static QPoint Px(TVec v) { return {PixelRound(v.X), PixelRound(v.Y)}; }

void DrawEdgeWithNormal(QPainter& p, TVec a, TVec b) {
  const TVec m = VecDiv(VecAdd(a, b), 2);
  const double angle = VecAngle(VecSub(a, b)) + std::numbers::pi / 2;
  const QLine lines[2] = {{Px(a), Px(b)},
                          {Px(m), Px(VecAdd(m, VecRotate(VecMake(kNormalLength, 0), angle)))}};
  p.drawLines(lines, 2);  // one call: the edge, then its normal
}

namespace {

// Circles are drawn once into a small picture and then copied: a redraw puts one at every
// point of the map, and copying is many times cheaper than rasterising an ellipse.
struct CircleKey {
  QRgb pen, brush;  // brush 0: not filled
  int r;
  bool operator<(const CircleKey& o) const {
    return std::tie(pen, brush, r) < std::tie(o.pen, o.brush, o.r);
  }
};

const QImage& CircleSprite(QColor pen, QColor brush, int r) {
  static std::map<CircleKey, QImage> cache;
  const CircleKey key{pen.rgba(), brush.alpha() ? brush.rgba() : 0, r};
  auto it = cache.find(key);
  if (it == cache.end()) {
    const int side = 2 * r + 3;  // the outline reaches r + 1 from the centre
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(pen);
    p.setBrush(brush.alpha() ? QBrush(brush) : QBrush(Qt::NoBrush));
    p.drawEllipse(QPoint(r + 1, r + 1), r, r);
    p.end();
    it = cache.emplace(key, std::move(img)).first;
  }
  return it->second;
}

void Circle(QPainter& p, TVec c, double r, QColor pen, QColor brush) {
  const int ir = std::clamp(PixelRound(r), 0, 1000);
  const QPoint at = Px(c) - QPoint(ir + 1, ir + 1);
  if (ir <= 64) {
    p.drawImage(at, CircleSprite(pen, brush, ir));
  } else {
    p.setPen(pen);
    p.setBrush(brush.alpha() ? QBrush(brush) : QBrush(Qt::NoBrush));
    p.drawEllipse(Px(c), ir, ir);
  }
}

}  // namespace

void FillCircle(QPainter& p, TVec c, double r, QColor color) { Circle(p, c, r, color, color); }

void OutlineCircle(QPainter& p, TVec c, double r, QColor pen) {
  Circle(p, c, r, pen, p.brush().style() == Qt::NoBrush ? QColor(Qt::transparent) : p.brush().color());
}

void DrawMarker(QPainter& p, TVec c, const QString& text, QColor color, double r) {
  FillCircle(p, c, r, color);
  p.setPen(color);
  p.setBrush(color);
  const QFontMetrics fm(p.font());
  const int h = text.isEmpty() ? 0 : fm.height();
  p.setPen(QColor(Qt::yellow));
  p.setBrush(Qt::NoBrush);
  p.drawText(QPoint(PixelRound(c.X + r), PixelRound(c.Y - r - h) + fm.ascent()), text);
}
