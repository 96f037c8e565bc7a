// The drawing area's off-screen picture and its mouse events.
#include "ScreenControl.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

TScreenControl::TScreenControl(QWidget* parent) : QWidget(parent) {
  // The picture is at least 80 x 60 and is grown to the primary screen's virtual size, so resizes
  // rarely need a new picture. With no primary screen it stays 80 x 60.
  QSize size(80, 60);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.expandedTo(screen->virtualSize());
  bitmap_ = QImage(size, QImage::Format_RGB32);
  bitmap_.fill(defaultColor_);
  resize(80, 60);
  // Every paint covers its whole dirty rectangle from the picture, so Qt need not erase the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Move events also arrive when no button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

void TScreenControl::Clear(QColor color) { bitmap_.fill(color); }

void TScreenControl::Present() { update(); }

void TScreenControl::SetDefaultColor(QColor color) {
  defaultColor_ = color;
  // Changing the colour also wipes whatever was drawn.
  Clear(color);
  Present();
}

void TScreenControl::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect r = event->rect();
  p.drawImage(r.topLeft(), bitmap_, r);
}

void TScreenControl::resizeEvent(QResizeEvent* event) {
  // A window spread over screens added later may outgrow the picture: grow it, keeping it.
  const QSize want = bitmap_.size().expandedTo(event->size());
  if (want != bitmap_.size()) {
    QImage bigger(want, QImage::Format_RGB32);
    bigger.fill(defaultColor_);
    QPainter(&bigger).drawImage(0, 0, bitmap_);
    bitmap_ = std::move(bigger);
  }
  QWidget::resizeEvent(event);
}

void TScreenControl::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit MouseDown(event->button(), p.x(), p.y());
}

void TScreenControl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit MouseMove(p.x(), p.y());
}

void TScreenControl::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit MouseUp(event->button(), p.x(), p.y());
}

void TScreenControl::wheelEvent(QWheelEvent* event) {
  const QPoint p = event->position().toPoint();
  const int delta = event->angleDelta().y();
  if (delta != 0) emit Wheel(p.x(), p.y(), delta);
  // The event is accepted even when only the horizontal delta is non-zero, so it is not passed on
  // to the parent.
  event->accept();
}
