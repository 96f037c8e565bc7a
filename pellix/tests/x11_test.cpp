// The real program in a real X window: an Xvfb server of its own, the pointer and keys sent by
// xdotool as a user's hand would (with no window manager, keys go to the window under the
// pointer). Draws a triangle, zooms, pans, drags a point, undoes and redoes, saves through the
// dialog and checks the bytes of the file; Escape closes the open texture list before it exits.
// Skipped when Xvfb is not installed.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cstring>
#include <unistd.h>

namespace {

template <typename T>
T At(const QByteArray& b, int offset) {
  T v;
  std::memcpy(&v, b.constData() + offset, sizeof v);
  return v;
}

}  // namespace

class X11Test : public QObject {
  Q_OBJECT

  QProcessEnvironment env_;

  // Runs xdotool with `args`; its standard output.
  QString Xdo(const QStringList& args, int waitMs = 150) {
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start("xdotool", args);
    if (!p.waitForFinished(15000)) {
      p.kill();
      p.waitForFinished();
    }
    QThread::msleep(waitMs);  // let the program take the events in
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  QString Xdo(const QString& args, int waitMs = 150) { return Xdo(args.split(' '), waitMs); }

 private slots:
  void drawZoomPanMoveUndoRedoSave() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) QSKIP("Xvfb is not installed: no real window to test in");
    QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is missing (scripts/install-deps)");

    // A display number no other server holds.
    int display = 0;
    for (int n = 90 + ::getpid() % 100; n < 400; ++n)
      if (!QFile::exists(QString("/tmp/.X%1-lock").arg(n)) && !QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n))) {
        display = n;
        break;
      }
    QVERIFY(display > 0);
    QProcess server;
    server.start(xvfb, {QString(":%1").arg(display), "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QVERIFY(server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString("/tmp/.X11-unix/X%1").arg(display)), 10000);

    QTemporaryDir dir;
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("DISPLAY", QString(":%1").arg(display));
    env_.insert("QT_QPA_PLATFORM", "xcb");
    env_.insert("XDG_DATA_HOME", dir.filePath("data"));
    QProcess pellix;
    pellix.setProcessEnvironment(env_);
    pellix.setProcessChannelMode(QProcess::ForwardedChannels);
    pellix.start(PELLIX_EXE, {});
    QVERIFY(pellix.waitForStarted());
    const auto stop = qScopeGuard([&] {
      if (pellix.state() != QProcess::NotRunning) {
        pellix.kill();
        pellix.waitForFinished();
      }
      server.terminate();
      server.waitForFinished();
    });
    QVERIFY(!Xdo("search --sync --onlyvisible --name Pellix", 1000).isEmpty());

    Xdo("mousemove 500 400");  // the pointer over the window gives it the keys
    // A triangle, finished with the right button.
    for (const char* p : {"200 200", "400 200", "300 350"}) Xdo(QString("mousemove %1 click 1").arg(p));
    Xdo("mousemove 320 360 click 3");
    Xdo("mousemove 600 500 click 1");  // a stray point, taken back at once
    Xdo("key ctrl+z");
    // Two wheel notches up about (300, 250): 1.25 squared. Then a middle-button pan by (-100, -50).
    Xdo("mousemove 300 250 click 4 click 4");
    Xdo("mousemove 500 400 mousedown 2 mousemove 470 385 mousemove 430 365 mousemove 400 350 mouseup 2");
    // The point clicked at (400, 200) is now at (300, 250) + 1.5625 (100, -50) + (-100, -50).
    // Dragged by (50, 25) area pixels, which is (32, 16) map pixels at this zoom.
    Xdo("mousemove 356 122 mousedown 1 mousemove 370 130 mousemove 390 140 mousemove 406 147 mouseup 1");
    // Each key counts: a key lost on the way leaves another map (a stray point being drawn, the
    // triangle unfinished or the point unmoved).
    Xdo("key ctrl+z");        // the point goes back
    Xdo("key ctrl+y");        // and moves again
    Xdo("key ctrl+z");
    Xdo("key ctrl+shift+z");  // the other redo key
    Xdo("key ctrl+s", 500);
    const QString dialog = Xdo("search --sync --onlyvisible --name Save", 300).section('\n', 0, 0);
    QVERIFY2(!dialog.isEmpty(), "no save dialog");
    const QString geometry = Xdo({"getwindowgeometry", "--shell", dialog}, 0);
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : geometry.split('\n')) {
      const QString v = line.section('=', 1);
      if (line.startsWith("X=")) x = v.toInt();
      if (line.startsWith("Y=")) y = v.toInt();
      if (line.startsWith("WIDTH=")) w = v.toInt();
      if (line.startsWith("HEIGHT=")) h = v.toInt();
    }
    Xdo(QString("mousemove %1 %2").arg(x + w / 2).arg(y + h / 2));
    const QString file = dir.filePath("x11.ASD");
    Xdo({"type", "--delay", "20", file});
    Xdo("key Return", 500);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 5000);
    // Closing the dialog left no window with the keys (no window manager gives them back): a
    // click on the panel below the drawing area does, as it would for a user.
    Xdo("mousemove 900 718 click 1");
    // The texture list dropped down (a window of its own over the panel): Escape closes the
    // list and nothing more.
    const auto windows = [&] { return Xdo("search --onlyvisible --class .", 0).split('\n', Qt::SkipEmptyParts).size(); };
    const int before = windows();
    Xdo("mousemove 398 724 click 1", 500);
    QCOMPARE(windows(), before + 1);
    Xdo("key Escape", 500);
    QCOMPARE(windows(), before);
    QVERIFY2(pellix.state() == QProcess::Running, "the Escape that closed the texture list ended the program");
    Xdo("key Escape");  // saved: exits without asking
    QVERIFY(pellix.waitForFinished(10000));
    QCOMPARE(pellix.exitStatus(), QProcess::NormalExit);
    QCOMPARE(pellix.exitCode(), 0);

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    QCOMPARE(b.size(), 104 + (44 + 4 * 16) + (44 + 3 * 16));
    QCOMPARE(b.left(4), QByteArray("\x03Map"));
    QCOMPARE(At<int32_t>(b, 60), 2);  // the sky and the triangle
    for (int off : {72, 80, 88, 96}) QCOMPARE(At<double>(b, off), -100.0);
    const int tri = 104 + 44 + 4 * 16;
    QCOMPARE(At<int32_t>(b, tri), 3);
    QCOMPARE(b.mid(tri + 4, 4), QByteArray("\x00\xFF\x00\xFF", 4));
    // Map coordinates are the area's: the screen's less the menu bar above the area.
    const double top = 200 - At<double>(b, tri + 44 + 8);
    QVERIFY2(top > 0 && top < 100, qPrintable(QString::number(top)));
    const double want[] = {200, 200 - top, 400 + 32, 200 - top + 16, 300, 350 - top};
    for (int i = 0; i < 6; ++i) QCOMPARE(At<double>(b, tri + 44 + 8 * i), want[i]);
  }
};

QTEST_GUILESS_MAIN(X11Test)
#include "x11_test.moc"
