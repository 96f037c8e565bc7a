// The editor window on the offscreen platform, with helpers that drive it as a user does:
// mouse events on the drawing area, keys to the window, answers to its modal dialogs. Shared
// by the tests of the window.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <functional>
#include <memory>

#include "LineUnit1.h"
#include "ScreenControl.h"

// Test helpers: a sample file's path, a little-endian field and a short string of a map file.
inline QString Fixture(const char* name) { return QStringLiteral(PELLIX_FIXTURES "/") + name; }

template <typename T>
inline T At(const QByteArray& b, int offset) {
  T v;
  std::memcpy(&v, b.constData() + offset, sizeof v);
  return v;
}

inline QString ShortString(const QByteArray& b, int offset) {
  return QString::fromLatin1(b.mid(offset + 1, static_cast<uint8_t>(b[offset])));
}

class FormFixture : public QObject {
 protected:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TFormEdit> form_;
  QStringList messages_;
  QStringList asked_;  // the questions Answer answered, in order

  QString AppDir() const { return dir_->filePath("app"); }
  TScreenControl* Area() const { return form_->XBox; }

  void Press(Qt::MouseButton b, int x, int y) { QTest::mousePress(Area(), b, {}, QPoint(x, y)); }
  void Release(Qt::MouseButton b, int x, int y) { QTest::mouseRelease(Area(), b, {}, QPoint(x, y)); }
  void Click(int x, int y) { QTest::mouseClick(Area(), Qt::LeftButton, {}, QPoint(x, y)); }
  void Move(int x, int y) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), Area()->mapToGlobal(QPointF(x, y)),
                  Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Area(), &e);
  }
  // A key pressed in the editor window, which a closed dialog may have left inactive.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    ActivateForm();
    QTest::keyClick(form_.get(), key, mods);
  }
  void RightClick(int x, int y) {
    Press(Qt::RightButton, x, y);
    Release(Qt::RightButton, x, y);
  }
  void DrawMesh(const QList<QPoint>& pts) {
    for (QPoint p : pts) Click(p.x(), p.y());
    Move(pts.last().x() + 7, pts.last().y() + 3);
    RightClick(pts.last().x() + 7, pts.last().y() + 3);
  }
  // Opens the popup menu at (x, y), runs one of its commands and closes it.
  void Popup(int x, int y, QAction* action) {
    RightClick(x, y);
    QVERIFY(form_->PopupMenu->isVisible());
    if (action->isEnabled()) action->trigger();
    form_->PopupMenu->hide();
  }
  // Runs `act` and answers the modal windows it opens, in order: a question with a button's
  // text ("Save", "Discard", "Cancel", "Replace") or "Enter" (its default button), a file dialog with a file typed into its name
  // box ("" cancels it). A dialog is tried again until it closes, as it may still be reading its
  // folder. Every answer must have been used.
  void Answer(const QStringList& answers, const std::function<void()>& act) {
    int next = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || !w->isVisible() || next >= answers.size()) return;
      const QString a = answers[next];
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        asked_ << box->text();
        if (a == "Enter") {  // the default button, from the keyboard
          ++next;
          QTest::keyClick(box, Qt::Key_Return);
          return;
        }
        for (QAbstractButton* b : box->buttons())
          if (b->text().remove('&') == a) {
            ++next;
            QTest::mouseClick(b, Qt::LeftButton);
            return;
          }
        QFAIL(qPrintable("no button " + a));
      }
      auto* dlg = qobject_cast<QFileDialog*>(w);
      if (!dlg) return;
      if (a.isEmpty()) {
        dlg->reject();
      } else {
        // As typed by the user: the whole path into the file name box.
        if (auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit")) edit->setText(a);
        QMetaObject::invokeMethod(dlg, "accept");
      }
      if (!dlg->isVisible()) ++next;
    });
    timer.start(20);
    act();
    QCOMPARE(next, answers.size());
    QVERIFY(!QApplication::activeModalWidget());
  }
  void WithDialog(QFileDialog*, const QString& file, const std::function<void()>& act) {
    Answer({file}, act);
  }
  std::vector<TVec> Points(int mesh) const { return form_->Meshes[static_cast<size_t>(mesh)]->Points; }
  static std::vector<TVec> Pts(const QList<QPoint>& pts) {
    std::vector<TVec> v;
    for (QPoint p : pts) v.push_back({double(p.x()), double(p.y())});
    return v;
  }

  // The window active for its shortcuts. The offscreen platform may report its window active
  // while the application still has no active window (after another window went), and then
  // no shortcut of the window fires.
  void ActivateForm() {
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    if (QApplication::activeWindow() != form_.get()) QApplication::setActiveWindow(form_.get());
    QCOMPARE(QApplication::activeWindow(), form_.get());
  }

  // A fresh editor in a folder of its own beside a Textures folder, once its start timer ran.
  void Setup() {
    dir_ = std::make_unique<QTemporaryDir>();
    QDir(dir_->path()).mkpath("app");
    QDir(dir_->path()).mkpath("Textures");
    for (const char* name : {"Rock.png", "Grass.png"}) {
      QFile f(dir_->filePath(QString("Textures/") + name));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    form_ = std::make_unique<TFormEdit>(AppDir());
    messages_.clear();
    asked_.clear();
    form_->MessageHook = [this](const QString& m) { messages_ << m; };
    form_->show();
    QTRY_COMPARE(form_->Meshes.size(), size_t(1));  // the sky mesh, once the start timer ran
    form_->TexBox->setEditText("Grass.png");
  }
  void TearDown() { form_.reset(); }
};
