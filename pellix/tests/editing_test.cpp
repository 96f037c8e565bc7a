// The editor as map makers use it beyond the first version: menu keys wherever the focus is,
// Escape over an open list or menu, the unsaved-work and replace questions, undo and redo of
// every change (Open too), damaged and unreadable maps, zoom and pan, dragging points and
// markers, the status bar and title, the maps folder. Offscreen, driven as a user does.
#include <QFileSystemModel>
#include <QListView>
#include <QProcess>
#include <QMenuBar>
#include <QStatusBar>
#include <QUndoStack>
#include <QWheelEvent>

#include <unistd.h>

#include "MapsFolder.h"
#include "form_fixture.h"

namespace {

// The whole editable state as text, so that a failed comparison shows what differs.
QString Snapshot(const TFormEdit& f) {
  QString s;
  const auto pts = [&s](const TMesh& m) {
    for (const TVec& p : m.Points) s += QStringLiteral(" %1,%2").arg(p.X).arg(p.Y);
  };
  for (const auto& m : f.Meshes) {
    s += QStringLiteral("mesh %1 %2 %3 %4 %5:").arg(m->Color.R).arg(m->Color.G).arg(m->Color.B)
             .arg(m->Color.A).arg(QString::fromStdString(m->Texture));
    pts(*m);
    s += '\n';
  }
  for (const TBot& b : f.Bots) s += QStringLiteral("bot %1 %2,%3\n").arg(b.Number).arg(b.Pos.X).arg(b.Pos.Y);
  s += QStringLiteral("start %1,%2 finish %3,%4\n")
           .arg(f.StartPoint.X).arg(f.StartPoint.Y).arg(f.FinishPoint.X).arg(f.FinishPoint.Y);
  s += "name " + f.EditName->text() + " scale " + f.EditScale->text() + '\n';
  if (f.NewMesh) {
    s += "drawing:";
    pts(*f.NewMesh);
    s += '\n';
  }
  s += QStringLiteral("pressed %1\n").arg(f.Click->Pressed);
  return s;
}

}  // namespace

class EditingTest : public FormFixture {
  Q_OBJECT

  void Wheel(int x, int y, int notches) {
    QWheelEvent e(QPointF(x, y), Area()->mapToGlobal(QPointF(x, y)), QPoint(), QPoint(0, 120 * notches),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Area(), &e);
  }
  // A left drag on the area, through a few moves, as a hand does it.
  void Drag(QPoint from, QPoint to, Qt::MouseButton b = Qt::LeftButton) {
    Move(from.x(), from.y());
    Press(b, from.x(), from.y());
    for (int i = 1; i <= 4; ++i) {
      const QPoint p = from + (to - from) * i / 4;
      Move(p.x(), p.y());
    }
    Release(b, to.x(), to.y());
  }
  // A key to whichever widget of the window has the focus (the window itself when none has),
  // as the keyboard sends it.
  void FocusKey(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    ActivateForm();
    QWidget* w = QApplication::focusWidget();
    if (!w || w->window() != form_.get()) w = form_.get();
    QTest::keyClick(w, key, mods);
  }
  QString Title() const { return form_->windowTitle(); }
  // The file name the save dialog offers when Ctrl+S opens it; the dialog is then cancelled.
  QString Offered() {
    QString offered = "(no dialog)";
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
      if (!form_->SaveDialog->isVisible()) return;
      offered = form_->SaveDialog->findChild<QLineEdit*>("fileNameEdit")->text();
      form_->SaveDialog->reject();
    });
    timer.start(20);
    FocusKey(Qt::Key_S, Qt::ControlModifier);
    return offered;
  }

 private slots:
  void init() {
    // That test starts its own editor, as the first of the process.
    if (QTest::currentTestFunction() != QLatin1String("openDialogListsMapsOnTheRunThatMakesIt")) Setup();
  }
  void cleanup() {
    TearDown();
    QDir::setCurrent(QDir::tempPath());
  }

  void openDialogListsMapsOnTheRunThatMakesIt() {
    // Started from its own folder, which has no Maps yet.
    dir_ = std::make_unique<QTemporaryDir>();
    const QString app = dir_->filePath("fresh");
    QDir().mkpath(app);
    QDir::setCurrent(app);
    form_ = std::make_unique<TFormEdit>(app);
    form_->show();
    QTRY_COMPARE(form_->Meshes.size(), size_t(1));
    for (QFileDialog* dlg : {form_->OpenDialog, form_->SaveDialog}) {
      QString shown;
      QTimer::singleShot(300, dlg, [dlg, &shown] {
        auto* view = dlg->findChild<QListView*>("listView");
        shown = static_cast<QFileSystemModel*>(view->model())->filePath(view->rootIndex());
        dlg->reject();
      });
      (dlg == form_->OpenDialog ? form_->NFileOpen : form_->NFileSave)->trigger();
      QCOMPARE(shown, app + "/Maps");
    }
  }

  void mapsFolderBesideTheProgramOrInTheUsersFolder() {
    const QString xdg = dir_->filePath("xdg");
    qputenv("XDG_DATA_HOME", xdg.toUtf8());
    const QString app = AppDir();
    QCOMPARE(MapsFolder(app).Path, app + "/Maps");
    // Installed, or with no usable Maps beside it: the user's folder, made on the spot.
    const MapsFolderResult installed = MapsFolder(app, true);
    QVERIFY(installed.Ok);
    QCOMPARE(installed.Path, xdg + "/tarvost/Pellix/Maps");
    QVERIFY(QFileInfo(installed.Path).isDir());
    const QString blocked = dir_->filePath("blocked");
    QDir().mkpath(blocked);
    QFile(blocked + "/Maps").open(QIODevice::WriteOnly);  // a file where the folder would be
    QCOMPARE(MapsFolder(blocked).Path, xdg + "/tarvost/Pellix/Maps");
    // The editor offers that folder in both dialogs.
    form_.reset();
    form_ = std::make_unique<TFormEdit>(blocked);
    QCOMPARE(form_->OpenDialog->directory().absolutePath(), xdg + "/tarvost/Pellix/Maps");
    QCOMPARE(form_->SaveDialog->directory().absolutePath(), xdg + "/tarvost/Pellix/Maps");
    // XDG_DATA_HOME unset or relative: ~/.local/share.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", dir_->filePath("home").toUtf8());
    for (const char* value : {"", "relative/dir"}) {
      qputenv("XDG_DATA_HOME", value);
      QCOMPARE(MapsFolder(app, true).Path, dir_->filePath("home") + "/.local/share/tarvost/Pellix/Maps");
    }
    // Nowhere to make it: reported, not thrown.
    qputenv("XDG_DATA_HOME", (blocked + "/Maps").toUtf8());
    QVERIFY(!MapsFolder(app, true).Ok);
    qputenv("HOME", home);
    qunsetenv("XDG_DATA_HOME");
  }

  void menuKeysWorkFromTheFocusedField_data() {
    QTest::addColumn<QString>("field");  // the focused widget
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::newRow("clear from scale") << "EditScale" << int(Qt::Key_Delete) << int(Qt::ShiftModifier);
    QTest::newRow("clear from name") << "EditName" << int(Qt::Key_Delete) << int(Qt::ShiftModifier);
    QTest::newRow("clear from texture") << "TexBox" << int(Qt::Key_Delete) << int(Qt::ShiftModifier);
    QTest::newRow("undo from scale") << "EditScale" << int(Qt::Key_Z) << int(Qt::ControlModifier);
    QTest::newRow("save from scale") << "EditScale" << int(Qt::Key_S) << int(Qt::ControlModifier);
    QTest::newRow("open from name") << "EditName" << int(Qt::Key_L) << int(Qt::ControlModifier);
    QTest::newRow("exit from scale") << "EditScale" << int(Qt::Key_Escape) << 0;
  }
  void menuKeysWorkFromTheFocusedField() {
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(int, mods);
    DrawMesh({{100, 100}, {200, 100}, {150, 180}});
    const QString saved = AppDir() + "/Maps/f.ASD";
    form_->SaveMap(saved);
    if (field == "TexBox")
      form_->TexBox->lineEdit()->setFocus();
    else
      form_->findChild<QLineEdit*>(field)->setFocus();
    const auto k = static_cast<Qt::Key>(key);
    const auto m = static_cast<Qt::KeyboardModifiers>(mods);
    if (key == Qt::Key_S || key == Qt::Key_L) {
      Answer({""}, [&] { FocusKey(k, m); });  // the dialog opened (and is cancelled)
      QCOMPARE(form_->Meshes.size(), size_t(2));
    } else if (key == Qt::Key_Escape) {
      FocusKey(k, m);
      QVERIFY(!form_->isVisible());
    } else {
      FocusKey(k, m);
      QCOMPARE(form_->Meshes.size(), size_t(1));  // cleared, or the mesh undone
    }
  }

  // Escape closes whatever is open over the window first, as the keyboard delivers it (to
  // the window with the keyboard focus, through the shortcut map): the texture list, a menu,
  // the popup menu. Only an Escape that reaches the window itself exits.
  void escapeClosesAnOpenListOrMenuFirst_data() {
    QTest::addColumn<QString>("open");
    QTest::newRow("texture list") << "list";
    QTest::newRow("texture list by keyboard") << "keyboard list";
    QTest::newRow("file menu") << "menu";
    QTest::newRow("popup menu") << "popup";
  }
  void escapeClosesAnOpenListOrMenuFirst() {
    QFETCH(QString, open);
    DrawMesh({{100, 100}, {200, 100}, {150, 180}});
    form_->SaveMap(AppDir() + "/Maps/esc.ASD");  // saved: an Escape that reaches Exit ends it
    ActivateForm();
    QWidget* shown = nullptr;
    if (open.endsWith("list")) {
      if (open.startsWith("keyboard")) {
        form_->TexBox->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Down, Qt::AltModifier);
      } else {
        // A click on the box's arrow drops its list down.
        const QRect r = form_->TexBox->rect();
        QTest::mouseClick(form_->TexBox, Qt::LeftButton, {}, QPoint(r.right() - 5, r.center().y()));
      }
      shown = form_->TexBox->view()->window();
    } else if (open == "menu") {
      form_->MainMenu1->setActiveAction(form_->NFile->menuAction());
      shown = form_->NFile;
    } else {
      Move(300, 300);
      RightClick(300, 300);
      shown = form_->PopupMenu;
    }
    QTRY_VERIFY(shown->isVisible());
    QTRY_VERIFY(QApplication::activePopupWidget());
    QWindow* focus = QGuiApplication::focusWindow();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY(!shown->isVisible());
    QTest::qWait(50);
    QVERIFY2(form_->isVisible(), "the Escape that closed the list or menu also exited");
    QVERIFY(!QApplication::activePopupWidget());
    // The menu bar still has the keys after its menu closed: the next Escape is its own.
    if (open == "menu") QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    Key(Qt::Key_Escape);
    QTRY_VERIFY(!form_->isVisible());
  }

  void unsavedWorkIsAskedFor_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("acted");  // the command went ahead
    QTest::addColumn<bool>("saved");
    for (auto [name, key, mods] : {std::tuple{"exit", Qt::Key_Escape, 0},
                                   std::tuple{"clear", Qt::Key_Delete, int(Qt::ShiftModifier)},
                                   std::tuple{"open", Qt::Key_L, int(Qt::ControlModifier)}}) {
      const bool open = key == Qt::Key_L;
      const auto then = [open](QStringList a) { return open ? a << "" : a; };  // cancel Open's dialog
      QTest::addRow("%s cancel", name) << int(key) << mods << QStringList{"Cancel"} << false << false;
      QTest::addRow("%s discard", name) << int(key) << mods << then({"Discard"}) << true << false;
      QTest::addRow("%s save", name) << int(key) << mods << then({"Save", "@"}) << true << true;
      QTest::addRow("%s save cancelled", name) << int(key) << mods << QStringList{"Save", ""} << false << false;
    }
  }
  void unsavedWorkIsAskedFor() {
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QStringList, answers);
    QFETCH(bool, acted);
    QFETCH(bool, saved);
    const QString file = AppDir() + "/Maps/work.ASD";
    answers.replaceInStrings("@", file);
    DrawMesh({{100, 100}, {200, 100}, {150, 180}});
    QCOMPARE(Title(), QString("Untitled* - Pellix(by Morvik)"));
    Answer(answers, [&] { FocusKey(Qt::Key(key), Qt::KeyboardModifiers(mods)); });
    QCOMPARE(QFile::exists(file), saved);
    if (key == Qt::Key_Escape) {
      QCOMPARE(form_->isVisible(), !acted);
    } else if (key == Qt::Key_Delete) {
      QCOMPARE(form_->Meshes.size(), size_t(acted ? 1 : 2));
    } else {
      QCOMPARE(form_->Meshes.size(), size_t(2));  // Open went on to its dialog, cancelled
      QCOMPARE(form_->Modified(), !saved);
    }
    if (saved) QVERIFY(!Title().contains('*') || key == Qt::Key_Delete);
  }

  void withNothingChangedTheyActAtOnce() {
    DrawMesh({{100, 100}, {200, 100}, {150, 180}});
    const QString file = AppDir() + "/Maps/clean.ASD";
    Answer({file}, [&] { FocusKey(Qt::Key_S, Qt::ControlModifier); });
    QCOMPARE(Title(), QString("clean.ASD - Pellix(by Morvik)"));
    Answer({file}, [&] { FocusKey(Qt::Key_L, Qt::ControlModifier); });  // no question first
    Answer({}, [&] { FocusKey(Qt::Key_Escape); });
    QVERIFY(!form_->isVisible());
  }

  void emptyNameInTheSaveDialogDoesNothing() {
    DrawMesh({{100, 100}, {200, 100}, {150, 180}});
    QTimer::singleShot(100, form_->SaveDialog, [this] {
      auto* edit = form_->SaveDialog->findChild<QLineEdit*>("fileNameEdit");
      edit->clear();
      QTest::keyClick(edit, Qt::Key_Return);
      // However the dialog comes to close with no name, nothing is written or said.
      if (form_->SaveDialog->isVisible()) form_->SaveDialog->QDialog::accept();
    });
    FocusKey(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(messages_.isEmpty());
    QVERIFY(QDir(AppDir() + "/Maps").isEmpty());
    QVERIFY(form_->Modified());
  }

  void undoAndRedoEveryChange() {
    form_->TexBox->setEditText("Grass.png");
    QStringList states{Snapshot(*form_)};
    QStringList texts;
    const auto step = [&](const char* text, const std::function<void()>& act) {
      act();
      states << Snapshot(*form_);
      texts << text;
      QCOMPARE(form_->NUndo->text(), QString("Undo ") + text);
    };
    step("Add Point", [&] { Click(100, 100); });
    step("Add Point", [&] { Click(300, 100); });
    step("Add Point", [&] { Click(300, 250); });
    step("Add Point", [&] { Click(100, 250); });
    step("Add Mesh", [&] { Move(110, 260); RightClick(110, 260); });
    step("Set Texture", [&] {
      form_->TexBox->setEditText("Rock.png");
      Move(200, 102);
      Popup(200, 102, form_->NTex);
    });
    step("Inversion Normal", [&] { Popup(200, 102, form_->NInvNormal); });
    step("New Bot", [&] { Move(400, 300); Popup(400, 300, form_->NAddBot); });
    step("Set Start", [&] { Popup(450, 320, form_->NStart); });
    step("Set Finish", [&] { Popup(500, 320, form_->NFinish); });
    step("Move Point", [&] { Drag({300, 250}, {320, 270}); });
    step("Move Bot", [&] { Drag({400, 300}, {420, 330}); });
    step("Move Start", [&] { Drag({450, 320}, {450, 360}); });
    step("Change Name", [&] {
      form_->EditName->setFocus();
      form_->EditName->selectAll();
      QTest::keyClicks(form_->EditName, "Cave");
    });
    step("Change Scale", [&] {
      form_->EditScale->setFocus();
      form_->EditScale->selectAll();
      QTest::keyClicks(form_->EditScale, "2.5");
    });
    step("Delete", [&] { Move(200, 102); Popup(200, 102, form_->NDel); });
    step("Clear", [&] { Answer({"Discard"}, [&] { FocusKey(Qt::Key_Delete, Qt::ShiftModifier); }); });
    QCOMPARE(form_->UndoStack->count(), int(texts.size()));  // typing a field is one step
    // All the way back with Ctrl+Z, then forward with both redo keys.
    for (int i = int(texts.size()) - 1; i >= 0; --i) {
      FocusKey(Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(Snapshot(*form_), states[i]);
    }
    QVERIFY(!form_->NUndo->isEnabled() && !form_->Modified());
    for (int i = 1; i < int(states.size()); ++i) {
      FocusKey(i % 2 ? Qt::Key_Y : Qt::Key_Z, Qt::ControlModifier | (i % 2 ? Qt::NoModifier : Qt::ShiftModifier));
      QCOMPARE(Snapshot(*form_), states[i]);
    }
    // What is drawn follows: after undoing the Clear the square is back on screen.
    FocusKey(Qt::Key_Z, Qt::ControlModifier);
    FocusKey(Qt::Key_Z, Qt::ControlModifier);  // and the Delete
    QCOMPARE(Area()->Bitmap().pixelColor(200, 100), QColor(0, 255, 0));
    // Open is one more step; a bot's number is never given twice.
    Answer({"Discard", Fixture("small.ASD")}, [&] { FocusKey(Qt::Key_L, Qt::ControlModifier); });
    QCOMPARE(form_->NUndo->text(), QString("Undo Open"));
    Popup(50, 60, form_->NAddBot);
    QCOMPARE(form_->Bots.back().Number, 1);
  }

  // Open replaces the map as one step: Undo brings the old one back with its bots, fields,
  // file and a mesh being drawn. A partly read map is changed work tied to no file.
  void openIsAStepThatUndoTakesBack() {
    DrawMesh({{100, 100}, {200, 100}, {150, 180}});
    const QString mine = AppDir() + "/Maps/mine.ASD";
    QVERIFY(form_->SaveMap(mine));
    Move(400, 300);
    Popup(400, 300, form_->NAddBot);
    Click(500, 200);
    Click(560, 220);  // a mesh being drawn
    const QString before = Snapshot(*form_);
    Answer({"Discard", Fixture("small.ASD")}, [&] { FocusKey(Qt::Key_L, Qt::ControlModifier); });
    QCOMPARE(form_->Meshes.size(), size_t(3));
    QCOMPARE(Title(), QString("small.ASD - Pellix(by Morvik)"));
    const QString opened = Snapshot(*form_);
    FocusKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Snapshot(*form_), before);
    QCOMPARE(form_->FileName, mine);
    QCOMPARE(Title(), QString("mine.ASD* - Pellix(by Morvik)"));
    FocusKey(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Snapshot(*form_), opened);
    QCOMPARE(Title(), QString("small.ASD - Pellix(by Morvik)"));

    // Two meshes of three: changed, and not the damaged file's. Exit asks; Save asks for a name.
    Answer({Fixture("truncated.ASD")}, [&] { FocusKey(Qt::Key_L, Qt::ControlModifier); });
    QCOMPARE(form_->Meshes.size(), size_t(2));
    QCOMPARE(messages_.last(), "Error : File \"" + Fixture("truncated.ASD") + "\" damaged: 2 of 3 meshes read");
    QVERIFY(form_->Modified());
    QVERIFY(form_->FileName.isEmpty());
    QCOMPARE(Title(), QString("Untitled* - Pellix(by Morvik)"));
    Answer({"Cancel"}, [&] { FocusKey(Qt::Key_Escape); });
    QVERIFY(form_->isVisible());
    QCOMPARE(Offered(), QString());
    // The map it replaced comes back too.
    FocusKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Snapshot(*form_), opened);
    QCOMPARE(form_->FileName, Fixture("small.ASD"));
  }

  // Save offers the map's own file and writes it without a word, unless the map has no meshes
  // (only the sky) and the file has some; any other file that exists is asked for. The
  // question's default is not to replace, so one Enter never does.
  void savingAsksBeforeItReplacesWork() {
    DrawMesh({{100, 100}, {200, 100}, {150, 180}});
    const QString a = AppDir() + "/Maps/a.ASD", b = AppDir() + "/Maps/b.ASD";
    QVERIFY(form_->SaveMap(a));
    QVERIFY(QFile::copy(a, b));
    const auto bytes = [](const QString& f) {
      QFile file(f);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto meshes = [&](const QString& f) {
      const QByteArray d = bytes(f);
      return int(DecodeAsd({reinterpret_cast<const uint8_t*>(d.constData()), size_t(d.size())}).Meshes.size());
    };
    QCOMPARE(Offered(), QString("a.ASD"));
    Answer({a}, [&] { FocusKey(Qt::Key_S, Qt::ControlModifier); });  // its own: no question
    QVERIFY(asked_.isEmpty());

    FocusKey(Qt::Key_Delete, Qt::ShiftModifier);  // saved, so cleared at once
    QCOMPARE(form_->Meshes.size(), size_t(1));
    const QByteArray kept = bytes(a);
    const QString holds = "\"a.ASD\" holds 1 mesh. Replace it with this map, which has none?";
    // Open asks to save the cleared map first; Enter keeps the file; the dialog comes back for
    // another name, and is cancelled, and so is the Open.
    Answer({"Save", a, "Enter", ""}, [&] { FocusKey(Qt::Key_L, Qt::ControlModifier); });
    QCOMPARE(asked_, (QStringList{"\"a.ASD\" has unsaved changes. Save them?", holds}));
    QCOMPARE(bytes(a), kept);
    QCOMPARE(form_->Meshes.size(), size_t(1));
    asked_.clear();
    Answer({a, "Enter", ""}, [&] { FocusKey(Qt::Key_S, Qt::ControlModifier); });
    QCOMPARE(asked_, QStringList{holds});
    QCOMPARE(bytes(a), kept);
    QVERIFY(form_->Modified());
    Answer({a, "Replace"}, [&] { FocusKey(Qt::Key_S, Qt::ControlModifier); });
    QCOMPARE(meshes(a), 1);  // the sky alone
    // An empty map over an empty one is no loss.
    asked_.clear();
    Answer({a}, [&] { FocusKey(Qt::Key_S, Qt::ControlModifier); });
    QVERIFY(asked_.isEmpty());

    // Another map's file.
    FocusKey(Qt::Key_Z, Qt::ControlModifier);  // the triangle is back
    const QByteArray other = bytes(b);
    Answer({b, "Cancel", ""}, [&] { FocusKey(Qt::Key_S, Qt::ControlModifier); });
    QCOMPARE(asked_, QStringList{"\"b.ASD\" already exists. Replace it?"});
    QCOMPARE(bytes(b), other);
    QCOMPARE(form_->FileName, a);
    Answer({b, "Replace"}, [&] { FocusKey(Qt::Key_S, Qt::ControlModifier); });
    QCOMPARE(meshes(b), 2);
    QCOMPARE(form_->FileName, b);
    QCOMPARE(meshes(a), 1);
  }

  // A map the user may not read is not "not found", and the map on screen stays. As root every
  // file is readable, so then the check runs again as the user nobody.
  void unreadableFileSaysSo() {
    if (::geteuid() == 0) {
      QProcess p;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("HOME", QDir::tempPath());
      env.insert("QT_QPA_PLATFORM", "offscreen");
      env.remove("XDG_RUNTIME_DIR");
      p.setProcessEnvironment(env);
      p.setProcessChannelMode(QProcess::MergedChannels);
      p.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                          QCoreApplication::applicationFilePath(), "unreadableFileSaysSo"});
      QVERIFY2(p.waitForFinished(60000), "setpriv did not finish");
      const QByteArray out = p.readAll();
      QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, out.constData());
      QVERIFY2(out.contains("PASS   : EditingTest::unreadableFileSaysSo()"), out.constData());
      return;
    }
    DrawMesh({{100, 100}, {200, 100}, {150, 180}});
    const QString file = dir_->filePath("locked.ASD");
    QVERIFY(QFile::copy(Fixture("small.ASD"), file));
    QVERIFY(QFile(file).setPermissions({}));
    const QString before = Snapshot(*form_);
    const int steps = form_->UndoStack->count();
    form_->LoadMap(file);
    QCOMPARE(messages_, QStringList{"Error : File \"" + file + "\" cannot be read: permission denied"});
    QCOMPARE(Snapshot(*form_), before);
    QCOMPARE(form_->UndoStack->count(), steps);
    QVERIFY(form_->Modified());
  }

  void fieldEditsAfterAnUndoStartFromWhatIsShown() {
    form_->EditName->setFocus();
    form_->EditName->selectAll();
    QTest::keyClicks(form_->EditName, "Cave");
    FocusKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form_->EditName->text(), QString("DefMap"));
    form_->EditName->end(false);
    QTest::keyClicks(form_->EditName, "X");
    FocusKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form_->EditName->text(), QString("DefMap"));
    FocusKey(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(form_->EditName->text(), QString("DefMapX"));
    QCOMPARE(form_->NUndo->text(), QString("Undo Change Name"));
  }

  void escCancelsTheMeshBeingDrawn() {
    Click(100, 100);
    Click(200, 100);
    Move(250, 150);
    QVERIFY(form_->NCancelMesh->isEnabled());
    FocusKey(Qt::Key_Escape);
    QVERIFY(form_->isVisible());
    QVERIFY(!form_->Click->Pressed && !form_->NewMesh && form_->Meshes.size() == 1);
    QVERIFY(!form_->Modified());  // the map is as it was
    // Redo takes the drawing up again, point by point.
    FocusKey(Qt::Key_Y, Qt::ControlModifier);
    FocusKey(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(form_->Click->Pressed);
    QCOMPARE(form_->NewMesh->Points, Pts({{100, 100}, {200, 100}}));
    Click(200, 200);
    RightClick(210, 210);
    QCOMPARE(form_->Meshes.size(), size_t(2));
    // A field typed into while drawing: cancelling is then a step of its own.
    Click(400, 300);
    form_->EditName->setFocus();
    QTest::keyClicks(form_->EditName, "X");
    FocusKey(Qt::Key_Escape);
    QVERIFY(!form_->NewMesh && form_->EditName->text() == "DefMapX");
    QCOMPARE(form_->NUndo->text(), QString("Undo Cancel Mesh"));
    // Not drawing: Esc exits, asking first as the map changed.
    Answer({"Discard"}, [&] { FocusKey(Qt::Key_Escape); });
    QVERIFY(!form_->isVisible());
  }

  void zoomAboutThePointerAndPan() {
    Wheel(200, 150, 2);  // 1.25 squared
    QCOMPARE(form_->View.Zoom, 1.5625);
    // The point under the pointer stays; others spread about it.
    Click(200, 150);
    Click(300, 150);  // 100 area pixels: 64 map pixels
    Click(300, 250);
    QCOMPARE(form_->NewMesh->Points, Pts({{200, 150}, {264, 150}, {264, 214}}));
    RightClick(300, 250);
    const QImage& bmp = Area()->Bitmap();
    QCOMPARE(bmp.pixelColor(250, 150), QColor(0, 255, 0));  // the top edge, where it was clicked
    // Picking works in area pixels: 4 area pixels off the edge at any zoom.
    Move(250, 154);
    QVERIFY(form_->Picked);
    // Ctrl+- and Ctrl++ zoom about the pointer, Ctrl+0 gives back 1:1.
    FocusKey(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(form_->View.Zoom, 1.25);
    FocusKey(Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(form_->View.Zoom, 1.5625);
    FocusKey(Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(form_->View.Zoom, 1.0);
    Move(600, 400);
    Move(601, 400);  // a pick shows at the redraw after it
    QCOMPARE(bmp.pixelColor(230, 150), QColor(0, 255, 0));
    // Pan with the middle button, then with Space held and a left drag.
    Drag({500, 400}, {400, 350}, Qt::MiddleButton);
    QCOMPARE(form_->View.Origin, (TVec{100, 50}));
    QCOMPARE(bmp.pixelColor(130, 100), QColor(0, 255, 0));
    Area()->setFocus();
    QTest::keyPress(Area(), Qt::Key_Space);
    Drag({400, 350}, {450, 360});
    QTest::keyRelease(Area(), Qt::Key_Space);
    QCOMPARE(form_->View.Origin, (TVec{50, 40}));
    QCOMPARE(form_->Meshes[1]->Points, Pts({{200, 150}, {264, 150}, {264, 214}}));  // no point added or moved
    Click(150, 110);
    QCOMPARE(form_->NewMesh->Points, Pts({{200, 150}}));
    // The file holds map coordinates whatever the view.
    RightClick(150, 110);
    Wheel(10, 10, -5);
    form_->SaveMap(dir_->filePath("z.ASD"));
    form_->LoadMap(dir_->filePath("z.ASD"));
    QCOMPARE(form_->Meshes[1]->Points, Pts({{200, 150}, {264, 150}, {264, 214}}));
    // Zoom stops at its limits.
    Wheel(10, 10, -100);
    QCOMPARE(form_->View.Zoom, kMinZoom);
    Wheel(10, 10, 200);
    QCOMPARE(form_->View.Zoom, kMaxZoom);
  }

  void dragMovesPointsAndMarkers() {
    DrawMesh({{100, 100}, {300, 100}, {300, 250}});
    Popup(500, 300, form_->NAddBot);
    Popup(600, 300, form_->NFinish);
    const QImage& bmp = Area()->Bitmap();
    // Live: the edges follow the point while the button is down.
    Move(300, 100);
    Press(Qt::LeftButton, 300, 100);
    Move(320, 120);
    Move(340, 140);
    QCOMPARE(form_->Meshes[1]->Points[1], (TVec{340, 140}));
    QCOMPARE(bmp.pixelColor(220, 120), QColor(255, 128, 0));  // half-way along the moved top edge
    Release(Qt::LeftButton, 340, 140);
    QCOMPARE(form_->UndoStack->command(form_->UndoStack->index() - 1)->text(), QString("Move Point"));
    Drag({500, 300}, {520, 280});
    QCOMPARE(form_->Bots[0].Pos, (TVec{520, 280}));
    Drag({603, 302}, {653, 352});  // grabbed off-centre, moved by the pointer's way
    QCOMPARE(form_->FinishPoint, (TVec{650, 350}));
    // A click on a marker without moving is still a click: here it starts a mesh.
    Move(520, 280);
    Click(520, 280);
    QVERIFY(form_->Click->Pressed);
    QCOMPARE(form_->NewMesh->Points, Pts({{520, 280}}));
    // While drawing, presses add points; nothing is dragged.
    Drag({340, 140}, {360, 160});
    QCOMPARE(form_->Meshes[1]->Points[1], (TVec{340, 140}));
  }

  void statusBarAndTitle() {
    QCOMPARE(Title(), QString("Pellix(by Morvik)"));
    DrawMesh({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    Popup(400, 300, form_->NAddBot);
    Move(200, 103);
    QCOMPARE(form_->StatusPos->text(), QString("X 200  Y 103"));
    QCOMPARE(form_->StatusCounts->text(), QString("Meshes 2  Bots 1"));
    QCOMPARE(form_->StatusMesh->text(), QString("Mesh: 4 points, Grass.png"));
    Wheel(0, 0, 1);
    Move(250, 125);
    QCOMPARE(form_->StatusPos->text(), QString("X 200  Y 100"));
    QCOMPARE(form_->StatusZoom->text(), QString("Zoom 125%"));
    QCOMPARE(Title(), QString("Untitled* - Pellix(by Morvik)"));
    const QString file = AppDir() + "/Maps/box.ASD";
    form_->SaveMap(file);
    QCOMPARE(Title(), QString("box.ASD - Pellix(by Morvik)"));
    QCOMPARE(form_->StatusFile->text(), QString("box.ASD"));
    FocusKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Title(), QString("box.ASD* - Pellix(by Morvik)"));
    FocusKey(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Title(), QString("box.ASD - Pellix(by Morvik)"));  // back to the saved state
    QVERIFY(form_->statusBar()->isVisible());
  }
};

QTEST_MAIN(EditingTest)
#include "editing_test.moc"
