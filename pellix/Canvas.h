// TCanvas, the drawing surface of the editor's off-screen picture (RGB32), with a pen and a
// brush colour as the editor's drawing routines expect: 1-pixel lines rasterised straight into
// the picture, circles as copied pictures, text through QPainter. And the drawing routines:
// an edge with its normal tick, circles and labelled markers. Coordinates are rounded to
// whole pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <optional>

#include "Vectors.h"

class TCanvas {
 public:
  TCanvas(QImage& image, const QFont& font);  // image must be Format_RGB32

  QColor Pen = Qt::black;
  std::optional<QColor> Brush;  // none: circles are not filled

  // A line from a to b in the pen colour, both ends included, clipped to the picture.
  void Line(QPoint a, QPoint b);
  void Circle(QPoint c, int r);  // outline in the pen colour, filled with the brush
  void Text(QPoint topLeft, const QString& text, QColor color);
  int TextHeight();

 private:
  QImage& image_;
  QFont font_;
  uchar* bits_;
  qsizetype stride_;
  std::optional<QPainter> painter_;  // made on first use
  QPainter& Painter();
};

// Length of the normal tick drawn at an edge's middle, in pixels.
constexpr double kNormalLength = 10;

// The line a->b in the canvas's pen, and from its middle the normal: a tick of kNormalLength
// at angle(a - b) + pi/2.
void DrawEdgeWithNormal(TCanvas& c, TVec a, TVec b);
// Filled circle: pen and brush `color`.
void FillCircle(TCanvas& c, TVec centre, double r, QColor color);
// Circle outlined in `pen`, filled with the canvas's current brush.
void OutlineCircle(TCanvas& c, TVec centre, double r, QColor pen);
// A filled circle of radius r in `color` with `text` in yellow, its top left at
// (c.x + r, c.y - r - h), h being the height of the text's first character.
void DrawMarker(TCanvas& c, TVec centre, const QString& text, QColor color, double r);
