// Edge, circle and marker drawing.
#include "Canvas.h"

#include <QFontMetrics>
#include <cmath>
#include <numbers>

static QPoint Px(TVec v) { return {PixelRound(v.X), PixelRound(v.Y)}; }

void DrawEdgeWithNormal(QPainter& p, TVec a, TVec b) {
  p.drawLine(Px(a), Px(b));
  const TVec m = VecDiv(VecAdd(a, b), 2);
  const double angle = VecAngle(VecSub(a, b)) + std::numbers::pi / 2;
  p.drawLine(Px(m), Px(VecAdd(m, VecRotate(VecMake(kNormalLength, 0), angle))));
}

static void Circle(QPainter& p, TVec c, double r) {
  const int ir = PixelRound(r);
  p.drawEllipse(Px(c), ir, ir);
}

void FillCircle(QPainter& p, TVec c, double r, QColor color) {
  p.setPen(color);
  p.setBrush(color);
  Circle(p, c, r);
}

void OutlineCircle(QPainter& p, TVec c, double r, QColor pen) {
  p.setPen(pen);
  Circle(p, c, r);
}

void DrawMarker(QPainter& p, TVec c, const QString& text, QColor color, double r) {
  FillCircle(p, c, r, color);
  const QFontMetrics fm(p.font());
  const int h = text.isEmpty() ? 0 : fm.height();
  p.setPen(QColor(Qt::yellow));
  p.setBrush(Qt::NoBrush);
  p.drawText(QPoint(PixelRound(c.X + r), PixelRound(c.Y - r - h) + fm.ascent()), text);
}
