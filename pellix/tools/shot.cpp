// Screenshots of the editor in a real window (run under xvfb-run): draws a small map with the
// mouse, places bots, start and finish, then grabs the screen while a mesh is being drawn
// again with the popup menu open over a picked mesh, with the texture list dropped down, and
// with the save dialog open.
// Usage: pellix_shot OUT_PREFIX   (writes OUT_PREFIX-drawing.png, -popup, -textures, -save)
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "LineUnit1.h"
#include "ScreenControl.h"

namespace {

void Move(TScreenControl* area, int x, int y) {
  QMouseEvent e(QEvent::MouseMove, QPointF(x, y), area->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(area, &e);
}

void Mesh(TScreenControl* area, const QList<QPoint>& pts, bool finish = true) {
  for (QPoint p : pts) {
    Move(area, p.x(), p.y());
    QTest::mouseClick(area, Qt::LeftButton, {}, p);
  }
  if (!finish) return;
  QTest::mousePress(area, Qt::RightButton, {}, pts.last());
  QTest::mouseRelease(area, Qt::RightButton, {}, pts.last());
}

bool Shot(const QString& file) {
  QTest::qWait(300);
  const QPixmap pix = QGuiApplication::primaryScreen()->grabWindow(0);
  const bool ok = pix.save(file);
  std::fprintf(stderr, "%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", qPrintable(file), pix.width(),
               pix.height());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_PREFIX\n", argv[0]);
    return 2;
  }
  const QString prefix = QString::fromLocal8Bit(argv[1]);
  TFormEdit form;
  form.show();
  QTest::qWait(500);
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) std::fprintf(stderr, "the window did not become active\n");
  TScreenControl* area = form.XBox;
  const int w = area->width(), h = area->height();

  form.TexBox->setEditText("Grass.png");
  Mesh(area, {{40, h - 40}, {w / 4, h / 2}, {w / 2 - 60, h * 2 / 3}, {w / 2 + 20, h / 2 + 40},
              {w - 200, h / 2 - 60}, {w - 40, h - 40}});
  form.TexBox->setEditText("Rock.png");
  Mesh(area, {{w / 2 - 80, 140}, {w / 2 + 40, 110}, {w / 2 + 90, 200}, {w / 2 - 40, 240}});
  const auto popupAt = [&](int x, int y, QAction* action) {
    QTest::mousePress(area, Qt::RightButton, {}, QPoint(x, y));
    QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(x, y));
    QTest::qWait(50);
    action->trigger();
    form.PopupMenu->hide();
  };
  popupAt(120, h - 120, form.NStart);
  popupAt(w - 140, h - 110, form.NFinish);
  popupAt(w / 3, h / 3, form.NAddBot);
  popupAt(w * 2 / 3, h / 4, form.NAddBot);
  Mesh(area, {{160, 90}, {300, 70}, {330, 160}}, false);
  Move(area, 230, 200);
  form.EditName->setText("Canyon");
  if (!Shot(prefix + "-drawing.png")) return 1;

  QTest::mousePress(area, Qt::RightButton, {}, QPoint(230, 200));
  QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(230, 200));
  Move(area, w / 2 - 20, 125);  // on the rock's top edge
  Move(area, w / 2 - 19, 125);
  QTest::mousePress(area, Qt::RightButton, {}, QPoint(w / 2 - 19, 125));
  QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(w / 2 - 19, 125));
  if (!Shot(prefix + "-popup.png")) return 1;
  form.PopupMenu->hide();
  // Clicking the arrow enters the box (which fills it) and drops the list down.
  QTest::mouseClick(form.TexBox, Qt::LeftButton, {}, QPoint(form.TexBox->width() - 8, 10));
  std::fprintf(stderr, "texture list: %d entries\n", form.TexBox->count());
  if (!Shot(prefix + "-textures.png")) return 1;
  form.TexBox->hidePopup();

  bool dialogOk = false;
  QTimer::singleShot(0, &form, [&] {
    dialogOk = Shot(prefix + "-save.png");
    form.SaveDialog->reject();
  });
  form.NFileSave->trigger();
  return dialogOk ? 0 : 1;
}
