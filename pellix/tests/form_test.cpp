// Drives the real editor window on the offscreen platform: drawing, picking, the popup menu,
// Clear, Save and Open through the file dialogs, the bytes written, damaged files, shortcuts.
#include <cmath>

#include <QUndoStack>

#include "RozidizLevel.h"
#include "form_fixture.h"

class FormTest : public FormFixture {
  Q_OBJECT

 private slots:
  void init() { Setup(); }
  void cleanup() { TearDown(); }

  // Checks the window as Setup leaves it: its title, the Maps folder made beside the application
  // folder, and a single sky mesh that spans the whole drawing area.
  void startsWithTheSkyMeshAndTheMapsFolder() {
    QCOMPARE(form_->windowTitle(), QString("Pellix(by Morvik)"));
    QVERIFY(QDir(AppDir() + "/Maps").exists());
    const double w = Area()->width(), h = Area()->height();
    QVERIFY(w > 688 && h > 200);  // maximised
    const TMesh& sky = *form_->Meshes[0];
    // The sky's corners follow the area's size; an 800 by 600 area would give (0,0), (0,599),
    // (799,599) and (799,0), one pixel inside each far edge.
    QCOMPARE(sky.Points, (std::vector<TVec>{{0, 0}, {0, h - 1}, {w - 1, h - 1}, {w - 1, 0}}));
    QCOMPARE(sky.Texture, std::string("Sky.jpg"));
    QVERIFY((sky.Color == TColor4{255, 192, 192, 255}));
    QCOMPARE(form_->EditName->text(), QString("DefMap"));
    QCOMPARE(form_->EditScale->text(), QString("5"));
    // With nothing picked, the commands that act on a mesh start disabled.
    QVERIFY(!form_->NTex->isEnabled() && !form_->NInvNormal->isEnabled() && !form_->NDel->isEnabled());
  }

  void drawSaveAndOpenATriangle() {
    const QList<QPoint> tri{{100, 100}, {200, 100}, {150, 180}};
    Click(100, 100);
    Click(200, 100);
    // Two left clicks leave a mesh in progress; the third click only adds a point.
    QVERIFY(form_->Click->Pressed);
    Click(150, 180);
    Move(170, 170);
    // A right press while drawing is kept for finishing the mesh, so the popup must not open on
    // it.
    Press(Qt::RightButton, 170, 170);
    QVERIFY(!form_->PopupMenu->isVisible());  // no popup while drawing
    Release(Qt::RightButton, 170, 170);
    // The mesh is finished on release. It takes green as its colour and the texture box's text as
    // its texture.
    QCOMPARE(form_->Meshes.size(), size_t(2));
    QVERIFY(!form_->Click->Pressed);
    QVERIFY(form_->CurrentMesh == nullptr);
    const TMesh& m = *form_->Meshes[1];
    QCOMPARE(m.Points, Pts(tri));
    QVERIFY((m.Color == TColor4{0, 255, 0, 255}));
    QCOMPARE(m.Texture, std::string("Grass.png"));

    // Saved through the dialog; the default extension is added.
    WithDialog(form_->SaveDialog, AppDir() + "/Maps/tri", [this] { form_->NFileSave->trigger(); });
    // The dialog was given "tri" with no extension, so the file on disk is expected as tri.ASD.
    const QString file = AppDir() + "/Maps/tri.ASD";
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    const double w = Area()->width(), h = Area()->height();
    // The layout is a 104-byte header, then one record per mesh: 44 bytes plus 16 per point. That
    // gives 104 + (44+64) + (44+48) = 304.
    QCOMPARE(b.size(), 104 + 44 + 4 * 16 + 44 + 3 * 16);
    // A leading length byte, 3, followed by "Map". This is the same length-prefixed form that
    // ShortString reads.
    QCOMPARE(b.left(4), QByteArray("\x03Map"));
    QCOMPARE(At<int32_t>(b, 4), 5);
    // Offset 8 holds a whole day count, and offset 16 holds a value in [0, 1).
    QCOMPARE(At<double>(b, 8), double(QDate(1899, 12, 30).daysTo(QDate::currentDate())));
    QVERIFY(At<double>(b, 16) >= 0 && At<double>(b, 16) < 1);
    // The name field runs from offset 24 up to the int at 60.
    QCOMPARE(ShortString(b, 24), QString("DefMap"));
    // The int at 60 is 2, matching the sky mesh and the triangle.
    QCOMPARE(At<int32_t>(b, 60), 2);
    QCOMPARE(At<double>(b, 64), 5.0);
    // Four doubles of -100 are stored for the start and finish points, the value they hold while
    // unset (see the reload below).
    for (int off : {72, 80, 88, 96}) QCOMPARE(At<double>(b, off), -100.0);
    // The first mesh record is at 104: its point count, then RGBA bytes matching the sky colour,
    // then its texture at 112. Its points start at 104 + 44 = 148.
    QCOMPARE(At<int32_t>(b, 104), 4);
    QCOMPARE(b.mid(108, 4), QByteArray("\xFF\xC0\xC0\xFF"));
    QCOMPARE(ShortString(b, 112), QString("Sky.jpg"));
    const double sky[] = {0, 0, 0, h - 1, w - 1, h - 1, w - 1, 0};
    for (int i = 0; i < 8; ++i) QCOMPARE(At<double>(b, 148 + 8 * i), sky[i]);
    // The second record starts after the sky's 4 points: 148 + 4·16 = 212.
    const int tm = 148 + 64;
    QCOMPARE(At<int32_t>(b, tm), 3);
    QCOMPARE(b.mid(tm + 4, 4), QByteArray("\x00\xFF\x00\xFF", 4));
    QCOMPARE(ShortString(b, tm + 8), QString("Grass.png"));
    const double pts[] = {100, 100, 200, 100, 150, 180};
    // The triangle's points start at 212 + 44 = 256. The last double ends at 304, the file's size.
    for (int i = 0; i < 6; ++i) QCOMPARE(At<double>(b, tm + 44 + 8 * i), pts[i]);

    // Change everything, then Open brings the saved document back.
    Popup(300, 200, form_->NStart);
    Popup(320, 220, form_->NAddBot);
    form_->EditName->setText("Other");
    form_->EditScale->setText("9");
    Answer({"Discard"}, [this] { form_->NClear->trigger(); });
    Answer({"Discard", file}, [this] { form_->NFileOpen->trigger(); });
    QCOMPARE(form_->Meshes.size(), size_t(2));
    QCOMPARE(Points(0), (std::vector<TVec>{{0, 0}, {0, h - 1}, {w - 1, h - 1}, {w - 1, 0}}));
    QCOMPARE(Points(1), Pts(tri));
    QCOMPARE(form_->Meshes[1]->Texture, std::string("Grass.png"));
    QVERIFY((form_->Meshes[1]->Color == TColor4{0, 255, 0, 255}));
    QCOMPARE(form_->EditName->text(), QString("DefMap"));
    QCOMPARE(form_->EditScale->text(), QString("5"));
    // The file was saved before any start was set, so opening it puts the unset value back.
    QCOMPARE(form_->StartPoint, (TVec{-100, -100}));
    QVERIFY(form_->Bots.empty());
    QVERIFY(form_->CurrentMesh == nullptr && !form_->Picked);
    // The whole save and open path reported no error through MessageHook.
    QVERIFY(messages_.isEmpty());
  }

  // Text that does not parse as a number, including a comma as the decimal sign, is saved as 7.5.
  void scaleAndNameOnSaving_data() {
    QTest::addColumn<QString>("scale");
    QTest::addColumn<double>("saved");
    QTest::newRow("integer") << "5" << 5.0;
    QTest::newRow("point") << "2.5" << 2.5;
    QTest::newRow("letters") << "abc" << 7.5;
    QTest::newRow("comma") << "2,5" << 7.5;
    QTest::newRow("empty") << "" << 7.5;
  }
  void scaleAndNameOnSaving() {
    QFETCH(QString, scale);
    QFETCH(double, saved);
    form_->EditScale->setText(scale);
    // Forty characters are offered, but only the edit's 32 reach the file.
    form_->EditName->setText(QString(40, 'x'));  // the edit holds 32
    const QString file = dir_->filePath("s.ASD");
    form_->SaveMap(file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    QCOMPARE(At<double>(b, 64), saved);
    QCOMPARE(ShortString(b, 24), QString(32, 'x'));
    form_->LoadMap(file);
    // The reloaded scale is shown as QString::number gives it: 5.0 shows as "5" and 7.5 as "7.5".
    QCOMPARE(form_->EditScale->text(), QString::number(saved));
  }

  void clearLeavesTheSkyMeshAlone() {
    DrawMesh({{100, 100}, {200, 100}, {150, 180}});
    Popup(300, 200, form_->NStart);
    Popup(400, 200, form_->NFinish);
    QCOMPARE(form_->StartPoint, (TVec{300, 200}));
    QCOMPARE(form_->FinishPoint, (TVec{400, 200}));
    Popup(50, 50, form_->NAddBot);
    // A single click starts a new mesh, which Clear must drop as well.
    Click(300, 300);  // a mesh being drawn goes too
    // Shift+Delete reaches Clear, and its question about unsaved work is answered Discard.
    Answer({"Discard"}, [this] { Key(Qt::Key_Delete, Qt::ShiftModifier); });
    QCOMPARE(form_->Meshes.size(), size_t(1));
    QCOMPARE(form_->Meshes[0]->Texture, std::string("Sky.jpg"));
    QCOMPARE(form_->StartPoint, (TVec{-100, -100}));
    QCOMPARE(form_->FinishPoint, (TVec{-100, -100}));
    QVERIFY(form_->Bots.empty());
    QVERIFY(!form_->Click->Pressed && form_->CurrentMesh == nullptr);
  }

  void popupCommandsOnAPickedMesh() {
    DrawMesh({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    // The pointer is 3 pixels below the top edge (y = 100) of mesh 1, which picks it.
    Move(200, 103);
    QVERIFY(form_->Picked);
    QCOMPARE(form_->CurrentMesh, form_->Meshes[1].get());
    Click(200, 140);  // a left press while a mesh is picked does nothing
    QVERIFY(!form_->Click->Pressed);
    form_->TexBox->setEditText("Rock.png");
    // NTex copies the texture box's current text onto the picked mesh.
    Popup(200, 103, form_->NTex);
    QCOMPARE(form_->Meshes[1]->Texture, std::string("Rock.png"));
    Popup(200, 103, form_->NInvNormal);
    // Inverting the normal reverses the order of every point after the first: a,b,c,d becomes
    // a,d,c,b.
    QCOMPARE(Points(1), Pts({{100, 100}, {100, 250}, {300, 250}, {300, 100}}));
    Popup(200, 103, form_->NDel);
    QCOMPARE(form_->Meshes.size(), size_t(1));
    QVERIFY(form_->CurrentMesh == nullptr && !form_->Picked);
    // Nothing picked: the mesh commands are disabled.
    Move(200, 150);
    RightClick(200, 150);
    QVERIFY(!form_->NDel->isEnabled() && !form_->NTex->isEnabled() && form_->NAddBot->isEnabled());
    // RightClick leaves the popup open, so it is closed here by hand.
    form_->PopupMenu->hide();
  }

  // Bot numbers keep counting across Clear and Open. The bots are numbered 0 and 1, then 2 after
  // Clear, then 3 after loading small.ASD.
  void botsCountOnAcrossClearAndOpen() {
    Popup(50, 60, form_->NAddBot);
    Popup(70, 80, form_->NAddBot);
    QCOMPARE(form_->Bots.size(), size_t(2));
    QCOMPARE(form_->Bots[1].Number, 1);
    QCOMPARE(form_->Bots[1].Pos, (TVec{70, 80}));
    QCOMPARE(form_->Bots[1].Radius, 10.0);
    Answer({"Discard"}, [this] { form_->NClear->trigger(); });
    Popup(50, 60, form_->NAddBot);
    QCOMPARE(form_->Bots.back().Number, 2);
    form_->LoadMap(Fixture("small.ASD"));
    QVERIFY(form_->Bots.empty());
    Popup(50, 60, form_->NAddBot);
    QCOMPARE(form_->Bots.back().Number, 3);
    QCOMPARE(form_->Bots.back().Name, std::string("Bot"));
  }

  void twoClicksThenARightClickDiscardTheMesh() {
    Click(100, 100);
    Click(200, 100);
    // With only two points the right click ends the drawing, but no mesh is kept.
    RightClick(220, 120);
    QCOMPARE(form_->Meshes.size(), size_t(1));
    QVERIFY(!form_->Click->Pressed && form_->CurrentMesh == nullptr);
    // A mesh whose points are all one pixel: its edges have length 0 and are never picked.
    DrawMesh({{400, 150}, {400, 150}, {400, 150}});
    QCOMPARE(form_->Meshes.size(), size_t(2));
    // The pointer sits right on the points of the one-pixel mesh.
    Move(400, 150);
    QVERIFY(!form_->Picked && form_->CurrentMesh == nullptr);
  }

  // Border distances of 4 and 5 pixels pick the sky; 7 pixels does not.
  void pointingNearTheBorderPicksTheSky_data() {
    QTest::addColumn<int>("dx");  // from the left (>= 0) or the right (< 0) border
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("picked");
    QTest::newRow("left") << 4 << 100 << true;
    QTest::newRow("top") << 300 << 5 << true;
    QTest::newRow("right") << -6 << 100 << true;   // 5 from the edge at w - 1
    QTest::newRow("bottom") << 300 << -1 << true;
    QTest::newRow("inside") << 7 << 100 << false;
  }
  void pointingNearTheBorderPicksTheSky() {
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, picked);
    // Negative offsets count from the far side. With a width of 800, dx = -6 gives x = 794, which
    // is 5 from the edge at 799.
    const int x = dx >= 0 ? dx : Area()->width() + dx, y = dy >= 0 ? dy : Area()->height() + dy;
    Move(x, y);
    QCOMPARE(form_->Picked, picked);
    if (!picked) return;
    QCOMPARE(form_->CurrentMesh, form_->Meshes[0].get());
    // The sky mesh can be deleted like any other, which leaves no meshes at all.
    Popup(x, y, form_->NDel);
    QVERIFY(form_->Meshes.empty());
  }

  void drawingShowsEdgesNormalsAndThePick() {
    DrawMesh({{100, 100}, {200, 100}, {150, 180}});
    // The image is read again after later moves and redraws, so these checks expect it to follow
    // the area's drawing.
    const QImage& bmp = Area()->Bitmap();
    QCOMPARE(bmp.pixelColor(120, 100), QColor(0, 255, 0));  // edge in the mesh's colour
    // The normal is drawn from the edge's midpoint (150,100) to 5 pixels above it.
    QCOMPARE(bmp.pixelColor(150, 95), QColor(0, 255, 0));   // its normal, pointing up
    QCOMPARE(bmp.pixelColor(98, 101), QColor(Qt::yellow));  // point
    QCOMPARE(bmp.pixelColor(150, 130), QColor(Qt::black));
    Move(120, 101);
    Move(121, 101);  // the pick shows at the next redraw
    // A picked edge is redrawn in orange.
    QCOMPARE(bmp.pixelColor(120, 100), QColor(255, 128, 0));
    // The preview of a mesh being drawn: its edges and the next one in blue.
    Move(400, 300);
    // A new mesh is started at (400,300) and (500,300). Its drawn edge shows in light blue, and
    // the edge still to come, towards the pointer at (500,400), shows in blue.
    Click(400, 300);
    Click(500, 300);
    Move(500, 400);
    QCOMPARE(bmp.pixelColor(450, 300), QColor(64, 128, 255));
    QCOMPARE(bmp.pixelColor(500, 350), QColor(Qt::blue));

    // Points far off the area, or not numbers at all (a damaged map): the visible part is drawn.
    auto far = std::make_unique<TMesh>();
    far->Color = {255, 0, 255, 255};
    // The points are huge, NaN and far negative; the visible part of the edge from (100,400) to
    // (1e300,400) must still reach x = 600.
    far->Points = {{100, 400}, {1e300, 400}, {std::nan(""), 5}, {-1e9, 450}};
    form_->Meshes.push_back(std::move(far));
    form_->Redraw();
    QCOMPARE(bmp.pixelColor(600, 400), QColor(255, 0, 255));
    QCOMPARE(bmp.pixelColor(50, 400), QColor(255, 0, 255));  // from the point at -1e9
  }

  void damagedAndMissingFiles() {
    const struct {
      const char* file;
      const char* message;  // after the quoted name
      size_t meshes;
    } cases[] = {
        {"truncated.ASD", " damaged: 2 of 3 meshes read", 2},
        {"huge_counts.ASD", " damaged: 0 of 2147483647 meshes read", 0},
        {"short_header.ASD", " damaged: 0 of 0 meshes read", 0},
        {"not_a_map.ASD", " not identify", 0},
        {"empty.ASD", nullptr, 0},
        {"small.ASD", nullptr, 3},
    };
    // Every file is loaded into the same window. A failed load is checked only by its mesh count
    // and message, and the last case, small.ASD, leaves the state checked after the loop.
    for (const auto& c : cases) {
      messages_.clear();
      form_->LoadMap(Fixture(c.file));
      QCOMPARE(form_->Meshes.size(), c.meshes);
      if (c.message)
        QCOMPARE(messages_, QStringList{"Error : File \"" + Fixture(c.file) + "\"" + c.message});
      else
        QVERIFY(messages_.isEmpty());
    }
    // These header values come from small.ASD, the last file loaded.
    QCOMPARE(form_->EditName->text(), QString("Valley"));
    QCOMPARE(form_->EditScale->text(), QString("2.5"));
    QCOMPARE(form_->StartPoint, (TVec{120, 80}));

    // A missing file leaves the document as it is.
    messages_.clear();
    const QString missing = dir_->filePath("none.ASD");
    form_->LoadMap(missing);
    QCOMPARE(messages_, QStringList{"Error : File \"" + missing + "\" not found"});
    // The three meshes of small.ASD are still there after the failed load.
    QCOMPARE(form_->Meshes.size(), size_t(3));

    messages_.clear();
    const QString nowhere = dir_->filePath("no/such/folder/m.ASD");
    // Saving into a folder that does not exist only reports "not create".
    form_->SaveMap(nowhere);
    QCOMPARE(messages_, QStringList{"Error : File \"" + nowhere + "\" not create"});
  }

  void openWhileDrawingEndsTheDrawing() {
    Click(100, 100);
    Click(200, 100);
    form_->LoadMap(Fixture("small.ASD"));
    // Loading ends a drawing in progress, even with two points already placed.
    QVERIFY(!form_->Click->Pressed && form_->CurrentMesh == nullptr);
    RightClick(250, 150);  // would finish a mesh that is gone
    QCOMPARE(form_->Meshes.size(), size_t(3));
    // The right click opened the popup, since no drawing was in progress.
    form_->PopupMenu->hide();
  }

  void textureListComesFromTheTexturesFolder() {
    form_->TexBox->setEditText("Mine.png");
    // Entering the box (by Tab here); its list is read afresh each time.
    QFocusEvent enter(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(form_->TexBox, &enter);
    // The list holds the two files Setup made, in name order.
    QCOMPARE(form_->TexBox->count(), 2);
    QCOMPARE(form_->TexBox->itemText(0), QString("Grass.png"));
    QCOMPARE(form_->TexBox->itemText(1), QString("Rock.png"));
    // Refilling the list keeps the text typed into the box.
    QCOMPARE(form_->TexBox->currentText(), QString("Mine.png"));
    QFile(dir_->filePath("Textures/Ice.png")).open(QIODevice::WriteOnly);
    QApplication::sendEvent(form_->TexBox, &enter);
    // A texture file made after the first entry shows up at the next one.
    QCOMPARE(form_->TexBox->count(), 3);
  }

  void shortcutsReachTheCommands() {
    DrawMesh({{100, 100}, {200, 100}, {150, 180}});
    WithDialog(form_->SaveDialog, AppDir() + "/Maps/keys.ASD",
               [this] { Key(Qt::Key_S, Qt::ControlModifier); });
    QVERIFY(QFile::exists(AppDir() + "/Maps/keys.ASD"));
    // Just after a save, Clear asks nothing. The Open that follows still asks about the cleared
    // document before its dialog.
    form_->NClear->trigger();
    Answer({"Discard", AppDir() + "/Maps/keys.ASD"}, [this] { Key(Qt::Key_L, Qt::ControlModifier); });
    QCOMPARE(form_->Meshes.size(), size_t(2));
    // Cancelled: nothing changes.
    WithDialog(form_->OpenDialog, QString(), [this] { Key(Qt::Key_L, Qt::ControlModifier); });
    QCOMPARE(form_->Meshes.size(), size_t(2));
    QVERIFY(form_->isVisible());
    // Escape closes the editor window.
    Key(Qt::Key_Escape);
    QVERIFY(!form_->isVisible());
  }

  // A rozidiz level imported as a map (one undoable step, new unsaved work) and exported back.
  void importsAndExportsARozidizLevel() {
    QStringList messages;
    // A local list replaces the fixture's MessageHook, so this test can count messages itself.
    form_->MessageHook = [&](const QString& m) { messages << m; };
    // The level has its start at (120,80) and its pad at (600,500). Its ground is two open
    // segments, and its rock is three segments that close.
    const TerLevel level{120, 80, 600, 500,
                         {{{0, 500, 300, 520}, {300, 520, 800, 500}},                  // ground: open
                          {{400, 200, 450, 200}, {450, 200, 420, 250}, {420, 250, 400, 200}}}};  // a rock
    const QString ter = AppDir() + "/Maps/level.ter", out = AppDir() + "/Maps/back.ter";
    const auto bytes = EncodeTer(level);
    QFile f(ter);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    f.close();
    // Without a start and a finish there is no level to write.
    QVERIFY(!form_->ExportLevel(out));
    QCOMPARE(messages.size(), 1);
    QVERIFY(!QFile::exists(out));

    // The import replaces the sky: the open ground and the closed rock become two meshes. The
    // rock's points are its segments' starts.
    form_->ImportLevel(ter);
    QCOMPARE(form_->Meshes.size(), size_t(2));
    QVERIFY(IsOpenMesh(*form_->Meshes[0]) && !IsOpenMesh(*form_->Meshes[1]));
    QCOMPARE(form_->Meshes[1]->Points, (std::vector<TVec>{{400, 200}, {450, 200}, {420, 250}}));
    QCOMPARE(form_->StartPoint, (TVec{120, 80}));
    QCOMPARE(form_->FinishPoint, (TVec{600, 500}));
    // The map's name is taken from the level file's base name.
    QCOMPARE(form_->EditName->text(), QString("level"));
    // An imported map has no file name and counts as modified.
    QVERIFY(form_->FileName.isEmpty() && form_->Modified());
    QVERIFY(form_->ExportLevel(out));
    TerLevel back;
    std::string why;
    QFile g(out);
    QVERIFY(g.open(QIODevice::ReadOnly));
    const QByteArray b = g.readAll();
    QVERIFY(DecodeTer(std::span(reinterpret_cast<const uint8_t*>(b.data()), static_cast<size_t>(b.size())), back, &why));
    QCOMPARE(back.Groups, level.Groups);
    // A successful export adds no message.
    QCOMPARE(messages.size(), 1);
    // Undo brings back the map the import replaced.
    form_->UndoStack->undo();
    QCOMPARE(form_->Meshes.size(), size_t(1));
    QVERIFY(IsSkyMesh(*form_->Meshes[0]));
    // A damaged level changes nothing and says why.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // QFile's WriteOnly empties the file first, so only the first 30 bytes remain.
    f.write(reinterpret_cast<const char*>(bytes.data()), 30);
    f.close();
    form_->ImportLevel(ter);
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages.last().contains("not a whole rozidiz level"));
    // The refused import leaves the sky map as it was.
    QCOMPARE(form_->Meshes.size(), size_t(1));
  }

  // With Snap to Grid (Ctrl+G) new points land on the grid; without, where clicked.
  void snapsNewPointsToTheGrid() {
    // With a step of 10, (103,107) becomes (100,110) and (146,101) becomes (150,100), each
    // coordinate going to the nearest multiple.
    form_->GridStep = 10;
    QVERIFY(!form_->NSnap->isChecked());
    form_->NSnap->trigger();
    QVERIFY(form_->NSnap->isChecked());
    Click(103, 107);
    Click(146, 101);
    form_->NSnap->trigger();
    // With snapping turned off again, the click is kept exactly where it was.
    Click(133, 158);
    Move(170, 170);
    Press(Qt::RightButton, 170, 170);
    Release(Qt::RightButton, 170, 170);
    QCOMPARE(form_->Meshes.size(), size_t(2));
    QCOMPARE(form_->Meshes[1]->Points, (std::vector<TVec>{{100, 110}, {150, 100}, {133, 158}}));
  }

  // A mesh's points inserted, deleted and typed, the mesh moved, copied and opened, each one
  // undoable step.
  void editsAMeshAsAWhole() {
    // The mesh is built directly and appended after the sky, without being drawn.
    auto m = std::make_unique<TMesh>();
    for (TVec p : {TVec{100, 100}, TVec{200, 100}, TVec{200, 200}}) m->Add(p);
    TMesh* mesh = m.get();
    form_->Meshes.push_back(std::move(m));
    const std::vector<TVec> start = mesh->Points;
    // (150,96) lies nearest the edge from (100,100) to (200,100), so it goes between those two
    // points.
    form_->InsertPointAt(mesh, {150, 96});  // near the first edge
    QCOMPARE(mesh->Points, (std::vector<TVec>{{100, 100}, {150, 96}, {200, 100}, {200, 200}}));
    // (140,160) lies nearest the closing edge from (200,200) back to (100,100), so it is appended
    // at the end.
    form_->InsertPointAt(mesh, {140, 160});  // near the closing edge: after the last point
    QCOMPARE(mesh->Points.back(), (TVec{140, 160}));
    // The point nearest (201,99) is (200,100), and that is the one removed.
    form_->DeletePointNear(mesh, {201, 99});
    QCOMPARE(mesh->Points, (std::vector<TVec>{{100, 100}, {150, 96}, {200, 200}, {140, 160}}));
    form_->SetPointNear(mesh, {150, 96}, {150.5, 90});
    QCOMPARE(mesh->Points[1], (TVec{150.5, 90}));
    // Moving by (10,-5) takes the first point from (100,100) to (110,95).
    form_->MoveMesh(mesh, {10, -5});
    QCOMPARE(mesh->Points[0], (TVec{110, 95}));
    form_->DuplicateMesh(mesh);
    QCOMPARE(form_->Meshes.size(), size_t(3));
    // The copy's first point is (130,115), which is the moved (110,95) shifted by (20,20).
    QCOMPARE(form_->Meshes[2]->Points[0], (TVec{130, 115}));
    form_->SetOpen(mesh, true);
    // An open mesh is enough for ForRozidiz to accept the map.
    QVERIFY(IsOpenMesh(*mesh) && form_->ForRozidiz());
    // An open mesh keeps two points, a closed one three.
    for (int i = 0; i < 5; ++i) form_->DeletePointNear(form_->Meshes[2].get(), {0, 0});
    QCOMPARE(form_->Meshes[2]->Count(), 3);
    // Every step comes back.
    while (form_->UndoStack->canUndo()) form_->UndoStack->undo();
    // Undoing every step removes the copy and leaves only the sky and the mesh.
    QCOMPARE(form_->Meshes.size(), size_t(2));
    QCOMPARE(mesh->Points, start);
    QVERIFY(!IsOpenMesh(*mesh));
  }
};

// QTEST_MAIN makes the application object and runs each private slot, with init before it and
// cleanup after it.
QTEST_MAIN(FormTest)
#include "form_test.moc"
