// Drawing routines of the editor on a QPainter: an edge with its normal tick, circles and
// labelled markers. Coordinates are rounded to whole pixels as the editor has always drawn.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

#include "Vectors.h"

// Length of the normal tick drawn at an edge's middle, in pixels.
constexpr double kNormalLength = 10;

// The line a->b in the painter's pen, and from its middle the normal: a tick of kNormalLength
// at angle(a - b) + pi/2.
void DrawEdgeWithNormal(QPainter& p, TVec a, TVec b);
// Filled circle: pen and brush `color`.
void FillCircle(QPainter& p, TVec c, double r, QColor color);
// Circle outlined in `pen`, filled with the painter's current brush.
void OutlineCircle(QPainter& p, TVec c, double r, QColor pen);
// A filled circle of radius r in `color` with `text` in yellow, its top left at
// (c.x + r, c.y - r - h), h being the height of the text's first character.
void DrawMarker(QPainter& p, TVec c, const QString& text, QColor color, double r);
