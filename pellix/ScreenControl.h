// TScreenControl: the drawing area. It keeps an off-screen picture as large as the screen,
// which the editor draws on and presents (copies to the widget); mouse and wheel events are
// passed on as signals in the area's own pixels. A click gives it the keyboard focus.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class TScreenControl : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor DefaultColor READ DefaultColor WRITE SetDefaultColor)

 public:
  explicit TScreenControl(QWidget* parent = nullptr);

  QImage& Bitmap() { return bitmap_; }
  void Clear(QColor color);
  // Copies the picture to the widget (at the next paint, which Qt coalesces).
  void Present();

  QColor DefaultColor() const { return defaultColor_; }
  void SetDefaultColor(QColor color);

  QSize sizeHint() const override { return {80, 60}; }

 signals:
  void MouseDown(Qt::MouseButton button, int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(Qt::MouseButton button, int x, int y);
  void Wheel(int x, int y, int delta);  // delta in eighths of a degree (120 a notch), up > 0

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QImage bitmap_;  // 24-bit colour (stored as RGB32, which QPainter draws on fastest)
  QColor defaultColor_ = Qt::black;
};
