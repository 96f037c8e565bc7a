// The editor window: components, menus, mouse editing through the undo stack, the view,
// drawing, the status bar, and map files.
#include "LineUnit1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QInputDialog>
#include <QPushButton>
#include <QSettings>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <core/layout.h>

#include "Canvas.h"
#include "Cp1251.h"
#include "MapsFolder.h"
#include "RozidizLevel.h"
#include "ScreenControl.h"

namespace {

// Size of the client area between the menu bar and the status bar; the constructor adds both bars'
// height hints to these when it sizes the window.
constexpr int kClientWidth = 688;
constexpr int kClientHeight = 312;
// Fixed height of the group box under the drawing area; the layout gives the rest of the client
// height to XBox.
constexpr int kPanelHeight = 57;
// Pen colour Redraw uses for whichever mesh is CurrentMesh.
const QColor kOrange(255, 128, 0);
constexpr double kZoomStep = 1.25;  // per wheel notch and per Zoom In
constexpr int kDragStart = 3;       // area pixels the pointer goes before a press drags
constexpr int kMarkerGrab = 10;     // area pixels from a marker's centre that grab it

// Takes only the R, G and B components; the drawn colour is always opaque.
QColor ToQColor(TColor4 c) { return QColor(c.R, c.G, c.B); }
// Map files hold names and textures in code page 1251; these two convert between that and Qt's
// Unicode text, through UTF-8.
std::string ToFileText(const QString& s) { return Utf8ToCp1251(s.toUtf8().toStdString()); }
QString FromFileText(const std::string& s) { return QString::fromStdString(Cp1251ToUtf8(s)); }

// Where Play and the proof check fly: a folder of this process's own, removed at the end.
QString PlayFolder() {
  // The process id in the name keeps two running editors out of each other's folder; the
  // destructor removes it, and Play removes it before each flight.
  return QDir::temp().filePath(QStringLiteral("pellix-play-%1").arg(QCoreApplication::applicationPid()));
}

// Builds the message text, e.g. FileMessage("a.ASD", " not create") gives: Error : File "a.ASD"
// not create.
QString FileMessage(const QString& fileName, const char* what) {
  return QStringLiteral("Error : File \"%1\"%2").arg(fileName, QLatin1String(what));
}

// Escape while a list or menu is open over the window is that list's: the texture box's list
// closes as it sees the key offered as a shortcut and lets the offer go on, so that the same
// Escape would reach Exit too. Claimed here, it arrives as a key press and only closes.
class TPopupEscapeFilter : public QObject {
 public:
  using QObject::QObject;
  // Always returns false, so the event still reaches its target; only its accepted state changes,
  // which makes Qt deliver Escape as a key press instead of firing a shortcut.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      event->accept();
    return false;
  }
};

}  // namespace

// The label is a child of the edit's parent, not of the edit, so it can sit outside the edit's
// rectangle; SetBounds places it.
TLabeledEdit::TLabeledEdit(const QString& caption, QWidget* parent)
    : QLineEdit(parent), EditLabel(new QLabel(caption, parent)) {}

// The label is sized to its text first so its height is known; it then sits 3 pixels above the
// edit, e.g. an edit at y 24 with a 15-pixel label puts the label at y 6.
void TLabeledEdit::SetBounds(int x, int y, int w, int h) {
  setGeometry(x, y, w, h);
  EditLabel->adjustSize();
  EditLabel->move(x, y - EditLabel->height() - 3);
}

// Builds the widgets, dialogs, menus and status bar, wires the signals, then runs FormCreate; the
// window goes full screen later, on TimerBegin's first tick.
TFormEdit::TFormEdit(const QString& appDir, QWidget* parent) : QMainWindow(parent) {
  setObjectName("FormEdit");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Pellix");

  // With no folder given, the data folder is looked up from the executable's directory, and only
  // then is Installed set from the lookup.
  if (appDir.isEmpty()) {
    const core::DataFolder data =
        core::findDataFolder(QCoreApplication::applicationDirPath().toStdString(), "pellix");
    AppDir = QString::fromStdString(data.dir.string());
    Installed = data.installed;
  } else {
    AppDir = appDir;
  }
  // A trailing slash lets later code append names directly, as in AppDir + "Textures".
  if (!AppDir.endsWith('/')) AppDir += '/';
  // The maps folder is made before the file dialogs exist: a dialog reads the folders it may
  // show when it is made, and would not find one made later in the session.
  MapsDir = MapsFolder(AppDir, Installed).Path;

  // A black client with yellow text; the status bar reuses this palette.
  auto* client = new QWidget(this);
  client->setObjectName("Client");
  client->setAutoFillBackground(true);
  QPalette pal = client->palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::WindowText, Qt::yellow);
  pal.setColor(QPalette::Text, Qt::yellow);
  pal.setColor(QPalette::ButtonText, Qt::yellow);
  pal.setColor(QPalette::Base, QColor(24, 24, 24));
  pal.setColor(QPalette::Button, QColor(40, 40, 40));
  pal.setColor(QPalette::Highlight, QColor(255, 128, 0));
  pal.setColor(QPalette::HighlightedText, Qt::black);
  client->setPalette(pal);
  QFont font("Times New Roman");
  font.setPixelSize(13);
  font.setBold(true);
  font.setItalic(true);
  client->setFont(font);
  setCentralWidget(client);

  // The drawing area. This form filters its events for Space panning, focus loss and the pointer
  // leaving.
  XBox = new TScreenControl(client);
  XBox->setObjectName("XBox");
  XBox->setCursor(Qt::CrossCursor);
  XBox->setFont(font);
  XBox->SetDefaultColor(Qt::black);
  XBox->installEventFilter(this);
  // Installed on the whole application so it sees Escape before any widget's shortcut handling;
  // the destructor removes it.
  popupEscape_ = new TPopupEscapeFilter(this);
  qApp->installEventFilter(popupEscape_);

  GroupBox1 = new QGroupBox(client);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setFixedHeight(kPanelHeight);
  GroupBox1->setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(XBox, 1);
  layout->addWidget(GroupBox1);

  // Children of the group box are placed by absolute coordinates; this label sits above TexBox,
  // which starts at the same x of 264.
  LbTexList = new QLabel("TextureList", GroupBox1);
  LbTexList->setObjectName("LbTexList");
  LbTexList->adjustSize();
  LbTexList->move(264, 8);

  EditScale = new TLabeledEdit("Scale", GroupBox1);
  EditScale->setObjectName("EditScale");
  EditScale->setText("5");
  EditScale->SetBounds(8, 24, 121, 21);

  EditName = new TLabeledEdit("MapName", GroupBox1);
  EditName->setObjectName("EditName");
  // Limited to kAsdMaxName characters, the same limit ImportLevel applies when it takes a name
  // from a file name.
  EditName->setMaxLength(static_cast<int>(kAsdMaxName));
  EditName->setText("DefMap");
  EditName->SetBounds(136, 24, 121, 21);

  TexBox = new QComboBox(GroupBox1);
  TexBox->setObjectName("TexBox");
  // Typed text stays edit text and is never added to the list; TexBoxEnter refills the list from
  // the textures folder.
  TexBox->setEditable(true);
  TexBox->setInsertPolicy(QComboBox::NoInsert);
  TexBox->setGeometry(264, 24, 145, 21);
  // Filtered so that menu shortcuts win over these fields and so that focus entering the box
  // refills its list.
  TexBox->installEventFilter(this);
  for (QLineEdit* edit : {static_cast<QLineEdit*>(EditScale), static_cast<QLineEdit*>(EditName),
                          TexBox->lineEdit()})
    edit->installEventFilter(this);

  // Qt's own dialogs, not the platform's: SaveWithDialog looks up the dialog's "fileNameEdit"
  // child, which a native dialog would not have.
  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName("OpenDialog");
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setNameFilter("ASD File (*.ASD)");
  OpenDialog->setDefaultSuffix("Line");
  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName("SaveDialog");
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
  // Qt asks no overwrite question; MayReplace asks instead, with Cancel as the default.
  SaveDialog->setOption(QFileDialog::DontConfirmOverwrite);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  SaveDialog->setNameFilter("ASD File (*.ASD)");
  SaveDialog->setDefaultSuffix("ASD");

  // Started by FormCreate and stopped on its first tick, so it runs TimerBeginTimer once, after
  // the event loop has shown the window.
  TimerBegin = new QTimer(this);
  TimerBegin->setObjectName("TimerBegin");
  TimerBegin->setInterval(10);
  connect(TimerBegin, &QTimer::timeout, this, &TFormEdit::TimerBeginTimer);

  // Every edit goes through this stack via Push; its clean state marks the map as saved.
  UndoStack = new QUndoStack(this);
  UndoStack->setObjectName("UndoStack");

  MainMenu1 = menuBar();
  MainMenu1->setObjectName("MainMenu1");
  NFile = MainMenu1->addMenu("File");
  NFileOpen = NFile->addAction("Open", QKeySequence(Qt::CTRL | Qt::Key_L), this,
                               &TFormEdit::NFileOpenClick);
  NFileSave = NFile->addAction("Save", QKeySequence(Qt::CTRL | Qt::Key_S), this,
                               &TFormEdit::NFileSaveClick);
  NFile->addSeparator();
  NImportLevel = NFile->addAction("Import rozidiz level...", this, &TFormEdit::NImportLevelClick);
  NImportLevel->setObjectName("NImportLevel");
  NExportLevel = NFile->addAction("Export rozidiz level...", this, &TFormEdit::NExportLevelClick);
  NExportLevel->setObjectName("NExportLevel");
  NFile->addSeparator();
  // Exit holds Escape only while no mesh is being drawn; UpdateActions moves the key to Cancel
  // Mesh during drawing.
  NExit = NFile->addAction("Exit", QKeySequence(Qt::Key_Escape), this, &TFormEdit::NExitClick);
  NEdit = MainMenu1->addMenu("Edit");
  // The stack's own actions enable, disable and relabel themselves as commands are pushed, undone
  // and redone.
  NUndo = UndoStack->createUndoAction(this, "Undo");
  NUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  NRedo = UndoStack->createRedoAction(this, "Redo");
  NRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  NEdit->addAction(NUndo);
  NEdit->addAction(NRedo);
  NCancelMesh = NEdit->addAction("Cancel Mesh", this, &TFormEdit::NCancelMeshClick);
  NEdit->addSeparator();
  NClear = NEdit->addAction("Clear", QKeySequence(Qt::SHIFT | Qt::Key_Delete), this,
                            &TFormEdit::NClearClick);
  NView = MainMenu1->addMenu("View");
  // ZoomBy zooms about the pointer while it is over the area, otherwise about the area's centre.
  NZoomIn = NView->addAction("Zoom In", this, [this] { ZoomBy(kZoomStep); });
  NZoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  NZoomOut = NView->addAction("Zoom Out", this, [this] { ZoomBy(1 / kZoomStep); });
  NZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  NZoomReset = NView->addAction("Actual Size", this, [this] {
    // A default-constructed TView is the unzoomed, unpanned view.
    View = TView{};
    Redraw();
    XBox->Present();
    UpdateStatus();
  });
  NZoomReset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  NFitMap = NView->addAction("Fit Map", this, &TFormEdit::FitMap);
  NFitMap->setObjectName("NFitMap");
  NFitMap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_9));
  NView->addSeparator();
  // The action only redraws; Redraw and ForRozidiz read its checked state.
  NRozidizField = NView->addAction("rozidiz Field", this, [this] {
    Redraw();
    XBox->Present();
  });
  NRozidizField->setObjectName("NRozidizField");
  NRozidizField->setCheckable(true);
  NSnap = NView->addAction("Snap to Grid", this, [this] {
    Redraw();
    XBox->Present();
  });
  NSnap->setObjectName("NSnap");
  NSnap->setCheckable(true);
  NSnap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  // Read from the settings with 10 as the default, and clamped to 1..400, the same range the Grid
  // Step dialog allows.
  GridStep = std::clamp(QSettings("tarvost", "Pellix").value("grid/step", 10.0).toDouble(), 1.0, 400.0);
  NGridStep = NView->addAction("Grid Step...", this, [this] {
    bool ok = false;
    // Zero decimals, so the grid step is always a whole number of map pixels; a cancelled dialog
    // leaves it and the stored setting unchanged.
    const double step = QInputDialog::getDouble(this, "Grid Step", "Map pixels between grid points:", GridStep, 1,
                                                400, 0, &ok);
    if (!ok) return;
    GridStep = step;
    QSettings("tarvost", "Pellix").setValue("grid/step", step);
    Redraw();
    XBox->Present();
  });
  NGridStep->setObjectName("NGridStep");
  NPlay = NView->addAction("Play in rozidiz", this, [this] { PlayInRozidiz(); });
  NPlay->setObjectName("NPlay");
  NPlay->setShortcut(QKeySequence(Qt::Key_F5));

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName("PopupMenu");
  NTex = PopupMenu->addAction("Set Texture", this, &TFormEdit::NTexClick);
  NInvNormal = PopupMenu->addAction("Inversion Normal", this, &TFormEdit::NInvNormalClick);
  PopupMenu->addSeparator();
  NAddBot = PopupMenu->addAction("New Bot", this, &TFormEdit::NAddBotClick);
  PopupMenu->addSeparator();
  NStart = PopupMenu->addAction("Set Start", this, &TFormEdit::NStartClick);
  NFinish = PopupMenu->addAction("Set Finish", this, &TFormEdit::NFinishClick);
  PopupMenu->addSeparator();
  NDel = PopupMenu->addAction("Delete", this, &TFormEdit::NDelClick);
  PopupMenu->addSeparator();
  // The popup's point commands act at popupMap_, the map point under the right-button press that
  // opened the menu.
  NInsertPoint = PopupMenu->addAction("Insert Point", this, [this] { InsertPointAt(CurrentMesh, popupMap_); });
  NDeletePoint = PopupMenu->addAction("Delete Point", this, [this] { DeletePointNear(CurrentMesh, popupMap_); });
  NPointXY = PopupMenu->addAction("Point Coordinates...", this, [this] {
    // The nearest point to the press is found by a linear search; on equal distances the lower
    // index is kept.
    if (!CurrentMesh || !Picked || CurrentMesh->Points.empty()) return;
    const auto& pts = CurrentMesh->Points;
    size_t k = 0;
    for (size_t i = 1; i < pts.size(); ++i)
      if (VecLength(VecSub(pts[i], popupMap_)) < VecLength(VecSub(pts[k], popupMap_))) k = i;
    bool ok = false;
    const QString text = QInputDialog::getText(this, "Point Coordinates", "X Y (map pixels):", QLineEdit::Normal,
                                               QStringLiteral("%1 %2").arg(pts[k].X).arg(pts[k].Y), &ok);
    // simplified() collapses runs of blanks, so "12   34" splits into two parts; anything other
    // than exactly two finite numbers does nothing.
    const QStringList xy = text.simplified().split(' ');
    bool okX = false, okY = false;
    if (ok && xy.size() == 2) {
      const double x = xy[0].toDouble(&okX), y = xy[1].toDouble(&okY);
      // SetPointNear is given the chosen point itself, so its own nearest-point search lands on
      // that same point.
      if (okX && okY && std::isfinite(x) && std::isfinite(y)) SetPointNear(CurrentMesh, pts[k], {x, y});
    }
  });
  NMoveMesh = PopupMenu->addAction("Move Mesh...", this, [this] {
    if (!CurrentMesh || !Picked) return;
    bool ok = false;
    const QString text = QInputDialog::getText(this, "Move Mesh", "DX DY (map pixels):", QLineEdit::Normal, "0 0", &ok);
    // The same parsing as Point Coordinates; an empty or malformed entry moves nothing.
    const QStringList d = text.simplified().split(' ');
    bool okX = false, okY = false;
    if (ok && d.size() == 2) {
      const double dx = d[0].toDouble(&okX), dy = d[1].toDouble(&okY);
      if (okX && okY && std::isfinite(dx) && std::isfinite(dy)) MoveMesh(CurrentMesh, {dx, dy});
    }
  });
  NDuplicateMesh = PopupMenu->addAction("Duplicate Mesh", this, [this] { DuplicateMesh(CurrentMesh); });
  NOpenMesh = PopupMenu->addAction("Open Mesh (rozidiz)", this, [this] {
    // Toggles between open and closed; the checked state shown is set by PopupMenuPopup when the
    // menu opens.
    if (CurrentMesh && Picked) SetOpen(CurrentMesh, !IsOpenMesh(*CurrentMesh));
  });
  NOpenMesh->setCheckable(true);
  // All mesh commands start disabled; PopupMenuPopup enables them each time the menu opens over a
  // picked mesh.
  for (QAction* a : {NInsertPoint, NDeletePoint, NPointXY, NMoveMesh, NDuplicateMesh, NOpenMesh}) a->setEnabled(false);
  NTex->setEnabled(false);
  NInvNormal->setEnabled(false);
  NDel->setEnabled(false);
  connect(PopupMenu, &QMenu::aboutToShow, this, &TFormEdit::PopupMenuPopup);
  const std::pair<QAction*, const char*> names[] = {
      {NFileOpen, "NFileOpen"}, {NFileSave, "NFileSave"}, {NExit, "NExit"},
      {NUndo, "NUndo"},         {NRedo, "NRedo"},         {NCancelMesh, "NCancelMesh"},
      {NClear, "NClear"},       {NZoomIn, "NZoomIn"},     {NZoomOut, "NZoomOut"},
      {NZoomReset, "NZoomReset"}, {NTex, "NTex"},         {NInvNormal, "NInvNormal"},
      {NAddBot, "NAddBot"},     {NStart, "NStart"},       {NFinish, "NFinish"},
      {NDel, "NDel"}};
  for (auto [action, name] : names) action->setObjectName(name);
  // Only these ten actions' keys are claimed from the text fields by IsMenuShortcut; the other
  // actions' keys are not.
  menuActions_ = {NFileOpen, NFileSave, NExit,   NUndo,   NRedo,    NCancelMesh,
                  NClear,    NZoomIn,   NZoomOut, NZoomReset};

  // The status bar, in the window's colours.
  QStatusBar* status = statusBar();
  status->setObjectName("StatusBar");
  status->setAutoFillBackground(true);
  status->setPalette(pal);
  status->setFont(font);
  status->setSizeGripEnabled(false);
  // Permanent labels sit at the right and stay visible while showMessage shows a temporary
  // message, which hides the normal ones.
  const auto label = [status](const char* name, int minWidth, bool permanent = false) {
    auto* l = new QLabel(status);
    l->setObjectName(name);
    l->setMinimumWidth(minWidth);
    if (permanent)
      status->addPermanentWidget(l);
    else
      status->addWidget(l);
    return l;
  };
  StatusPos = label("StatusPos", 110);
  StatusCounts = label("StatusCounts", 150);
  StatusMesh = label("StatusMesh", 220);
  StatusZoom = label("StatusZoom", 80);
  StatusFile = label("StatusFile", 0, true);
  StatusProof = label("StatusProof", 0, true);

  // The drawing area's mouse signals drive all editing: press, move and release below, and the
  // wheel for zoom.
  connect(XBox, &TScreenControl::MouseDown, this, &TFormEdit::FormMouseDown);
  connect(XBox, &TScreenControl::MouseMove, this, &TFormEdit::FormMouseMove);
  connect(XBox, &TScreenControl::MouseUp, this, &TFormEdit::FormMouseUp);
  connect(XBox, &TScreenControl::Wheel, this, &TFormEdit::WheelOnArea);
  // indexChanged fires after every push, undo and redo, so StackChanged keeps the pick, fields and
  // picture in step with the document.
  connect(UndoStack, &QUndoStack::indexChanged, this, &TFormEdit::StackChanged);
  connect(UndoStack, &QUndoStack::cleanChanged, this, &TFormEdit::UpdateTitle);
  // The last texts seen in the fields; each edit's command runs from these to the new text.
  nameText_ = EditName->text();
  scaleText_ = EditScale->text();
  // textEdited fires only for the user's typing, not for setText, so undo and redo setting a
  // field's text push no new command.
  connect(EditName, &QLineEdit::textEdited, this,
          [this](const QString& t) { FieldEdited(EditName, nameText_, t, "Change Name"); });
  connect(EditScale, &QLineEdit::textEdited, this,
          [this](const QString& t) { FieldEdited(EditScale, scaleText_, t, "Change Scale"); });
  // Typing after the field was left (or Enter pressed) is a new step.
  for (QLineEdit* edit : {static_cast<QLineEdit*>(EditName), static_cast<QLineEdit*>(EditScale)})
    connect(edit, &QLineEdit::editingFinished, this, [this] { ++fieldSerial_; });

  // Client area 688 x 312 between the menu bar and the status bar.
  resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height() + status->sizeHint().height());

  FormCreate();
}

TFormEdit::~TFormEdit() {
  // The filter is removed from the application before this form and its children go away.
  qApp->removeEventFilter(popupEscape_);
  // Removes this process's Play and proof-check folder.
  QDir(PlayFolder()).removeRecursively();
  // Hiding the window as it goes takes the focus from a field, whose signals would reach this
  // half-destroyed form: from here on it hears nothing.
  for (QObject* child : findChildren<QObject*>()) {
    // Disconnecting every child from this form and removing this form as their filter keeps late
    // signals and events from reaching it.
    child->disconnect(this);
    child->removeEventFilter(this);
  }
  // The commands point into the document: they go first.
  UndoStack->clear();
}

// Resets the editing state and schedules the full-screen switch; the constructor calls it as its
// last step.
void TFormEdit::FormCreate() {
  // Scales are written and read with "." whatever the locale: ParseScale and FormatScale
  // never consult it.
  Picked = false;
  setWindowTitle("Pellix(by Morvik)");
  QGuiApplication::setApplicationDisplayName("Pellix(by Morvik)");
  // Called again here for its Ok flag; a failure is reported with singleShot(0) so the box appears
  // once the event loop is running.
  const MapsFolderResult maps = MapsFolder(AppDir, Installed);
  MapsDir = maps.Path;
  if (!maps.Ok)
    QTimer::singleShot(0, this, [this] {
      ShowMessage(QStringLiteral("Error : Folder \"%1\" not create").arg(MapsDir));
    });
  OpenDialog->setDirectory(MapsDir);
  SaveDialog->setDirectory(MapsDir);
  // Click->Pressed is true while a mesh is being drawn; UpdateActions, the mouse handlers and
  // Cancel Mesh all read it.
  Click = std::make_unique<TClick>(TMouseButton::mbLeft);
  Meshes.clear();
  Bots.clear();
  CurrentMesh = nullptr;
  UpdateActions();
  UpdateStatus();
  TimerBegin->start();
}

// Runs once: the timer stops itself at the first tick.
void TFormEdit::TimerBeginTimer() {
  TimerBegin->stop();
  // Setting window flags hides a visible window, so showMaximized is needed afterwards to bring it
  // back, frameless, over the available screen area.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
  showMaximized();
  // The sky mesh takes the area's size now, so lay the window out at once.
  if (layout()) layout()->activate();
  if (centralWidget()->layout()) centralWidget()->layout()->activate();
  // AddSkyMesh reads XBox's size, which is only right after the layout above has been activated.
  AddSkyMesh();
  Redraw();
  XBox->Present();
  UpdateStatus();
}

void TFormEdit::AddSkyMesh() { Meshes.push_back(MakeSkyMesh(XBox->width(), XBox->height())); }


// Every message goes to stderr; then MessageHook takes it if one is set, otherwise a modal box
// shows it.
void TFormEdit::ShowMessage(const QString& text) {
  std::fprintf(stderr, "pellix: %s\n", text.toLocal8Bit().constData());
  if (MessageHook) {
    MessageHook(text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, this);
  box.exec();
}

// Also discards the mesh being drawn, which NewMesh owns.
void TFormEdit::DropCurrentMesh() {
  CurrentMesh = nullptr;
  Picked = false;
  NewMesh.reset();
}

// ---- Undo, title, status ----

bool TFormEdit::Modified() const { return !UndoStack->isClean(); }

// quiet_ is only true during the push, where the stack runs the command and emits indexChanged, so
// StackChanged then leaves the drag and the picture as they are.
void TFormEdit::Push(QUndoCommand* command, bool quiet) {
  quiet_ = quiet;
  UndoStack->push(command);
  quiet_ = false;
}

void TFormEdit::StackChanged() {
  // A mesh the stack took away may have been the picked one; a mesh being drawn is current.
  if (Picked && std::none_of(Meshes.begin(), Meshes.end(),
                             [this](const auto& m) { return m.get() == CurrentMesh; })) {
    CurrentMesh = nullptr;
    Picked = false;
  }
  // With nothing picked, CurrentMesh is the mesh being drawn, or null when there is none.
  if (!Picked) CurrentMesh = NewMesh.get();
  // The texts the next field edit starts from, as undo and redo may have set them.
  nameText_ = EditName->text();
  scaleText_ = EditScale->text();
  if (!quiet_) {
    // A drag in progress is dropped, as the command may have changed or removed what it was
    // holding.
    drag_ = {};
    Redraw();
    XBox->Present();
  }
  UpdateActions();
  UpdateTitle();  // Open and its undo change the map's file
  UpdateStatus();
}

void TFormEdit::UpdateActions() {
  // Esc cancels a mesh being drawn and otherwise exits; one action holds it at a time.
  const bool drawing = Click && Click->Pressed;
  NCancelMesh->setEnabled(drawing);
  NCancelMesh->setShortcut(drawing ? QKeySequence(Qt::Key_Escape) : QKeySequence());
  NExit->setShortcut(drawing ? QKeySequence() : QKeySequence(Qt::Key_Escape));
}

// Examples: FileName "/maps/a.ASD" with changes gives "a.ASD* - " and the application title; no
// file and no changes gives the bare application title; no file with changes gives "Untitled*".
void TFormEdit::UpdateTitle() {
  const QString app = QStringLiteral("Pellix(by Morvik)");
  const QString star = Modified() ? QStringLiteral("*") : QString();
  QString name = QFileInfo(FileName).fileName();
  if (name.isEmpty() && Modified()) name = QStringLiteral("Untitled");
  setWindowTitle(name.isEmpty() ? app : name + star + " - " + app);
  StatusFile->setText(name.isEmpty() ? QString() : name + star);
}

void TFormEdit::UpdateStatus() {
  // A negative x means the pointer is outside the area (Leave sets it), and the last position text
  // is kept.
  if (pointer_.x() >= 0) {
    const TVec m = View.MapPixel({double(pointer_.x()), double(pointer_.y())});
    StatusPos->setText(QStringLiteral("X %1  Y %2").arg(m.X).arg(m.Y));
  }
  StatusCounts->setText(QStringLiteral("Meshes %1  Bots %2").arg(Meshes.size()).arg(Bots.size()));
  if (CurrentMesh && Picked)
    StatusMesh->setText(QStringLiteral("Mesh: %1 points, %2")
                            .arg(CurrentMesh->Count())
                            .arg(CurrentMesh->Texture.empty() ? QStringLiteral("no texture")
                                                              : FromFileText(CurrentMesh->Texture)));
  else if (NewMesh)
    StatusMesh->setText(QStringLiteral("Drawing: %1 points").arg(NewMesh->Count()));
  else
    StatusMesh->clear();
  // Zoom as a percentage with up to four significant digits, e.g. a zoom of 1.25 shows "Zoom
  // 125%".
  StatusZoom->setText(QStringLiteral("Zoom %1%").arg(View.Zoom * 100, 0, 'g', 4));
  StatusProof->setText(ProofState);
}

// The field already shows the new text; the command is pushed quietly, so StackChanged does not
// redraw for a keystroke.
void TFormEdit::FieldEdited(QLineEdit* edit, QString& last, const QString& text, const QString& what) {
  const QString from = last;
  last = text;
  Push(EditFieldCommand(edit, from, text, fieldSerial_, what), true);
}

// Returns true when the map may be replaced: nothing unsaved, Discard, or a Save that succeeded;
// Cancel, closing the box or a failed or cancelled save return false.
bool TFormEdit::MayDiscardChanges() {
  if (!Modified()) return true;
  const QString name = QFileInfo(FileName).fileName();
  QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                  name.isEmpty() ? QStringLiteral("The map has unsaved changes. Save them?")
                                 : QStringLiteral("\"%1\" has unsaved changes. Save them?").arg(name),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName("UnsavedQuestion");
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save: return SaveWithDialog();
    case QMessageBox::Discard: return true;
    default: return false;
  }
}

// ---- Map files ----

void TFormEdit::ClearMap() {
  // The pick is dropped before the meshes it points into are destroyed.
  if (CurrentMesh && Picked) DropCurrentMesh();
  Meshes.clear();
  Bots.clear();
  // Both markers go to (-100, -100), outside the field's 0-based coordinates.
  StartPoint = {-100, -100};
  FinishPoint = {-100, -100};
}

// Writes the header fields and all meshes in one atomic write; only on success does the map take
// this file, become clean, and get its proof checked.
bool TFormEdit::SaveMap(const QString& fileName) {
  AsdHeader h;
  DelphiNow(h.Date, h.Time);
  h.Name = ToFileText(EditName->text());
  // A scale that does not parse is written as kDefaultScale; the field's text stays as it is.
  if (!ParseScale(EditScale->text().toStdString(), h.Scale)) h.Scale = kDefaultScale;
  h.StartPoint = StartPoint;
  h.FinishPoint = FinishPoint;
  const std::vector<uint8_t> bytes = EncodeAsd(h, Meshes);
  const FileResult res = WriteFileAtomic(QFile::encodeName(fileName).toStdString(), bytes);
  // Created false means the file could not be made at all; otherwise the write failed with the
  // error text reported.
  if (!res.Ok && !res.Created) {
    ShowMessage(FileMessage(fileName, " not create"));
  } else if (!res.Ok) {
    ShowMessage(FileMessage(fileName, " not saved (") + QString::fromLocal8Bit(res.Error.c_str()) +
                ")");
  } else {
    FileName = fileName;
    UndoStack->setClean();
    UpdateTitle();
    // A landing flight of the map before it had a file is its proof now.
    if (!PendingProof.isEmpty()) {
      const QByteArray proof = PendingProof.toUtf8();
      if (WriteFileAtomic(QFile::encodeName(fileName + ".run").toStdString(),
                          std::span(reinterpret_cast<const uint8_t*>(proof.data()), static_cast<size_t>(proof.size())))
              .Ok)
        PendingProof.clear();
    }
    CheckProof();
  }
  return res.Ok;
}

// A failed read changes nothing; otherwise the decoded map replaces the current one as a single
// undoable step.
void TFormEdit::LoadMap(const QString& fileName) {
  std::vector<uint8_t> bytes;
  const FileResult res = ReadWholeFile(QFile::encodeName(fileName).toStdString(), bytes);
  if (!res.Ok) {
    // Nothing was read: the map stays as it is.
    ShowMessage(FileMessage(fileName, "") + QString::fromLocal8Bit(ReadFailure(res).c_str()));
    return;
  }
  AsdDocument doc = DecodeAsd(bytes);
  TOpenedMap map;
  // The fields' current texts are kept unless the header was identified and read.
  map.Name = EditName->text();
  map.Scale = EditScale->text();
  if (doc.Status != AsdStatus::NotIdentified && doc.HeaderRead) {
    map.Scale = QString::fromStdString(FormatScale(doc.Header.Scale));
    map.Name = FromFileText(doc.Header.Name);
    map.StartPoint = doc.Header.StartPoint;
    map.FinishPoint = doc.Header.FinishPoint;
  }
  // Counted before the meshes are moved out, for the Damaged message.
  const size_t read = doc.Meshes.size();
  map.Meshes = std::move(doc.Meshes);
  // A partly read map is not the file's content: saving it there would lose the rest.
  if (doc.Status == AsdStatus::Ok) map.FileName = fileName;
  drag_ = {};
  // One step, so that Undo brings back the map it replaced; a map being drawn goes with it.
  Push(OpenCommand(*this, std::move(map)));
  // Typing after the open starts a new step instead of joining one from before it.
  ++fieldSerial_;
  // As the file holds it (or nothing at all, for a file that is no map); a damaged map is
  // changed work.
  if (doc.Status != AsdStatus::Damaged) UndoStack->setClean();
  UpdateTitle();
  // A pending flight belonged to the map just replaced, so it is dropped before the new file's
  // proof is checked.
  PendingProof.clear();
  CheckProof();
  if (doc.Status == AsdStatus::NotIdentified) {
    ShowMessage(FileMessage(fileName, " not identify"));
  } else if (doc.Status == AsdStatus::Damaged) {
    // e.g. "damaged: 3 of 5 meshes read"; without a readable header the total shows as 0.
    ShowMessage(FileMessage(fileName, " damaged") +
                QStringLiteral(": %1 of %2 meshes read").arg(read).arg(doc.HeaderRead ? doc.MeshCount : 0));
  }
}

// Reads and decodes a level file, with the decoder's reason shown on failure, and replaces the map
// with its meshes and markers as one undoable step.
void TFormEdit::ImportLevel(const QString& terFile) {
  std::vector<uint8_t> bytes;
  const FileResult res = ReadWholeFile(QFile::encodeName(terFile).toStdString(), bytes);
  if (!res.Ok) {
    ShowMessage(FileMessage(terFile, "") + QString::fromLocal8Bit(ReadFailure(res).c_str()));
    return;
  }
  TerLevel level;
  std::string why;
  if (!DecodeTer(bytes, level, &why)) {
    ShowMessage(FileMessage(terFile, " is not a whole rozidiz level: ") + QString::fromStdString(why));
    return;
  }
  AsdHeader header;
  TOpenedMap map;
  LevelToMap(level, header, map.Meshes);
  map.StartPoint = header.StartPoint;
  map.FinishPoint = header.FinishPoint;
  // The map name is the file's base name, cut to kAsdMaxName characters; the scale field is kept.
  map.Name = QFileInfo(terFile).completeBaseName().left(static_cast<int>(kAsdMaxName));
  map.Scale = EditScale->text();
  drag_ = {};
  // New work, tied to no map file: Save asks for a name.
  Push(OpenCommand(*this, std::move(map)));
  ++fieldSerial_;
  UpdateTitle();
  XBox->Clear(Qt::black);
  Redraw();
  XBox->Present();
}

// Both markers must be set, since the level's start and pad come from them; on success the segment
// and group counts appear in the status bar for 8 seconds.
bool TFormEdit::ExportLevel(const QString& terFile) {
  if (!PointIsSet(StartPoint) || !PointIsSet(FinishPoint)) {
    ShowMessage(QStringLiteral("A rozidiz level needs a start and a finish (its pad): set both first "
                               "(right-click, Set Start and Set Finish)."));
    return false;
  }
  AsdHeader header;
  header.StartPoint = StartPoint;
  header.FinishPoint = FinishPoint;
  int outside = 0;
  const TerLevel level = MapToLevel(header, Meshes, &outside);
  const FileResult res = WriteFileAtomic(QFile::encodeName(terFile).toStdString(), EncodeTer(level));
  if (!res.Ok) {
    // Created true means the file was made but the write failed, which carries an error text;
    // otherwise it could not be made.
    ShowMessage(FileMessage(terFile, res.Created ? " not saved (" : " not create") +
                (res.Created ? QString::fromLocal8Bit(res.Error.c_str()) + ")" : QString()));
    return false;
  }
  QString note = QStringLiteral("Level written: %1 segments in %2 groups")
                     .arg(level.SegmentCount())
                     .arg(level.Groups.size());
  if (outside > 0) note += QStringLiteral("; %1 segment ends lie outside the 800 x 600 field").arg(outside);
  statusBar()->showMessage(note, 8000);
  // Ends outside the field are also shown in a box, as the level would not match what was drawn.
  if (outside > 0) ShowMessage(note + ".");
  return true;
}

TVec TFormEdit::Snapped(TVec p) const {
  // Off unless the Snap action exists and is checked; the comparison also rejects a NaN step.
  if (!NSnap || !NSnap->isChecked() || !(GridStep > 0)) return p;
  // Each coordinate goes to the nearest multiple of the step, e.g. step 10 turns (23, -7) into
  // (20, -10).
  return {std::round(p.X / GridStep) * GridStep, std::round(p.Y / GridStep) * GridStep};
}

bool TFormEdit::ForRozidiz() const {
  return (NRozidizField && NRozidizField->isChecked()) || IsRozidizMap(Meshes);
}

// Fits the drawn content, the set markers and, for rozidiz maps, the whole field into the area
// with a margin, centred.
void TFormEdit::FitMap() {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  const auto take = [&](TVec p) {
    x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
  };
  for (const auto& m : Meshes)
    if (!IsSkyMesh(*m))
      for (const TVec& p : m->Points) take(p);
  if (PointIsSet(StartPoint)) take(StartPoint);
  if (PointIsSet(FinishPoint)) take(FinishPoint);
  if (ForRozidiz()) take({0, 0}), take({double(kFieldWidth), double(kFieldHeight)});
  if (x0 > x1) {  // nothing drawn: the sky mesh, or nothing at all
    for (const auto& m : Meshes)
      for (const TVec& p : m->Points) take(p);
  }
  if (x0 > x1) return;
  constexpr double kMargin = 20;  // area pixels around the map
  // At least 1 each, so a map of a single point does not divide by zero.
  const double w = std::max(1.0, x1 - x0), h = std::max(1.0, y1 - y0);
  // e.g. content 800 x 600 in an 840 x 640 area gives min(800/800, 600/600) = 1, clamped to the
  // allowed zoom range.
  const double zoom = std::clamp(std::min((XBox->width() - 2 * kMargin) / w, (XBox->height() - 2 * kMargin) / h),
                                 kMinZoom, kMaxZoom);
  View.Zoom = zoom;
  // The origin puts the content's centre at the area's centre: with zoom 1 and content 0..800 by
  // 0..600 in 840 x 640, the origin is (-20, -20).
  View.Origin = {(x0 + x1) / 2 - XBox->width() / 2.0 / zoom, (y0 + y1) / 2 - XBox->height() / 2.0 / zoom};
  Redraw();
  XBox->Present();
  UpdateStatus();
}

bool TFormEdit::PlayInRozidiz() {
  // RozidizExe, when set, is used as is; otherwise the first executable candidate found is taken.
  QString exe = RozidizExe;
  if (exe.isEmpty()) {
    // Installed, rozidiz lies beside Pellix; in the build tree in its own folder beside Pellix's.
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const QString& c : {bin.filePath("rozidiz"), bin.filePath("../rozidiz/rozidiz")})
      if (QFileInfo(c).isExecutable()) {
        exe = QFileInfo(c).absoluteFilePath();
        break;
      }
  }
  if (exe.isEmpty()) {
    ShowMessage(QStringLiteral("Play needs rozidiz, which is not beside Pellix."));
    return false;
  }
  // Each flight starts from an empty folder; the level is written as set/0.ter.
  QDir(PlayFolder()).removeRecursively();
  const QString set = PlayFolder() + "/set";
  QDir().mkpath(set);
  // ExportLevel has already shown why it failed.
  if (!ExportLevel(set + "/0.ter")) return false;
  auto* game = new QProcess(this);
  game->setObjectName("RozidizPlay");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A user folder of the flight's own: the player's pilots, settings and bindings stay out.
  env.insert("XDG_DATA_HOME", PlayFolder() + "/data");
  env.insert("XDG_CONFIG_HOME", PlayFolder() + "/config");
  env.insert("PLATFORM_RECORD", PlayFolder() + "/flight.run");
  // PLATFORM_SCRIPT is removed from the game's environment, so the flight runs without a script
  // passed down from this process's environment.
  env.remove("PLATFORM_SCRIPT");
  game->setProcessEnvironment(env);
  game->setProgram(exe);
  game->setArguments({"--levels", set, "--test-pilot"});
  // The file the flight was made for: if the map has no file, or another file by the time the game
  // ends, the proof is held as pending instead.
  const QString map = FileName;
  connect(game, &QProcess::finished, this, [this, game, map](int code, QProcess::ExitStatus how) {
    game->deleteLater();
    QFile flight(PlayFolder() + "/flight.run");
    // Only a normal exit with code 0 and a readable flight record counts as a landing.
    if (how != QProcess::NormalExit || code != 0 || !flight.open(QIODevice::ReadOnly)) {
      // Exit code 3 is reported as a flight that did not land; any other failure as no landing.
      statusBar()->showMessage(code == 3 ? QStringLiteral("The flight did not land; the proof is as it was.")
                                         : QStringLiteral("rozidiz ended without a landing."),
                               8000);
      return;
    }
    const QByteArray proof = flight.readAll();
    if (map.isEmpty() || map != FileName) {
      PendingProof = QString::fromUtf8(proof);
      statusBar()->showMessage(QStringLiteral("Landed. Save the map to keep the flight as its proof."), 8000);
    } else {
      const std::string target = QFile::encodeName(map + ".run").toStdString();
      const FileResult res = WriteFileAtomic(target, std::span(reinterpret_cast<const uint8_t*>(proof.data()),
                                                               static_cast<size_t>(proof.size())));
      if (!res.Ok) ShowMessage(FileMessage(map + ".run", " not saved (") + QString::fromLocal8Bit(res.Error.c_str()) + ")");
    }
    ProofState = QStringLiteral("Proof: lands");
    UpdateStatus();
  });
  game->start();
  // If the game does not start within 5 seconds the process object is deleted, taking the finished
  // handler with it.
  if (!game->waitForStarted(5000)) {
    ShowMessage(QStringLiteral("rozidiz could not be started: ") + game->errorString());
    game->deleteLater();
    return false;
  }
  statusBar()->showMessage(QStringLiteral("Flying in rozidiz: land on the pad to keep the flight as the map's proof."));
  return true;
}

// Sets ProofState: a map with a proof file is checked by a separate rozidiz run in verify mode,
// whose result arrives later through the finished handler.
void TFormEdit::CheckProof() {
  ProofState.clear();
  // Without a file or a proof there is nothing to check; a rozidiz map that has a file is marked
  // as having no proof yet.
  if (FileName.isEmpty() || !QFileInfo::exists(FileName + ".run")) {
    if (!FileName.isEmpty() && ForRozidiz()) ProofState = QStringLiteral("No proof yet (F5 plays)");
    UpdateStatus();
    return;
  }
  QString exe = RozidizExe;
  if (exe.isEmpty()) {
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const QString& c : {bin.filePath("rozidiz"), bin.filePath("../rozidiz/rozidiz")})
      if (QFileInfo(c).isExecutable()) exe = QFileInfo(c).absoluteFilePath();
  }
  if (exe.isEmpty()) return;
  const QString set = PlayFolder() + "/verify";
  QDir(set).removeRecursively();
  QDir().mkpath(set);
  // Without both markers no level can be built, so there is nothing to check.
  if (!PointIsSet(StartPoint) || !PointIsSet(FinishPoint)) return;
  AsdHeader header;
  header.StartPoint = StartPoint;
  header.FinishPoint = FinishPoint;
  // The level is built from the map as it is now, so a proof made earlier is checked against the
  // current edits.
  const auto level = EncodeTer(MapToLevel(header, Meshes));
  if (!WriteFileAtomic(QFile::encodeName(set + "/0.ter").toStdString(), level).Ok ||
      !QFile::copy(FileName + ".run", set + "/0.ter.run"))
    return;
  ProofState = QStringLiteral("Proof: checking...");
  UpdateStatus();
  auto* check = new QProcess(this);
  check->setObjectName("RozidizVerify");
  connect(check, &QProcess::finished, this, [this, check](int code, QProcess::ExitStatus how) {
    check->deleteLater();
    ProofState = how == QProcess::NormalExit && code == 0 ? QStringLiteral("Proof: lands")
                                                          : QStringLiteral("Proof: no longer lands");
    UpdateStatus();
  });
  // Started without waiting; "Proof: checking..." stays until the process finishes.
  check->start(exe, {"--verify", set});
}

// ---- Menu commands ----

void TFormEdit::NImportLevelClick() {
  // The import replaces the map, so unsaved changes are asked about first.
  if (!MayDiscardChanges()) return;
  const QString file = QFileDialog::getOpenFileName(this, "Import rozidiz level", MapsDir,
                                                    "rozidiz level (*.ter)", nullptr,
                                                    QFileDialog::DontUseNativeDialog);
  if (!file.isEmpty()) ImportLevel(file);
}

void TFormEdit::NExportLevelClick() {
  QString suggested = MapsDir;
  // With a map file, the level is suggested beside it under the same base name, e.g. "/maps/a.ASD"
  // suggests "/maps/a.ter".
  if (!FileName.isEmpty()) suggested = QFileInfo(FileName).path() + "/" + QFileInfo(FileName).completeBaseName() + ".ter";
  const QString file = QFileDialog::getSaveFileName(this, "Export rozidiz level", suggested,
                                                    "rozidiz level (*.ter)", nullptr,
                                                    QFileDialog::DontUseNativeDialog);
  if (!file.isEmpty()) ExportLevel(file);
}

void TFormEdit::NFileOpenClick() {
  if (!MayDiscardChanges()) return;
  // A cancelled dialog, or one with no file selected, leaves the map as it is.
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  LoadMap(OpenDialog->selectedFiles().first());
  XBox->Clear(Qt::black);
  Redraw();
  XBox->Present();
}

// Returns true only when a file was written.
bool TFormEdit::SaveWithDialog() {
  // The map's own file is offered; a map tied to none (new, or partly read) asks for a name.
  if (!FileName.isEmpty()) {
    SaveDialog->selectFile(FileName);
  } else if (auto* name = SaveDialog->findChild<QLineEdit*>("fileNameEdit")) {
    name->clear();
  }
  for (;;) {
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return false;
    const QString file = SaveDialog->selectedFiles().first();
    // No name typed: there is nothing to save to.
    const QFileInfo info(file);
    // An empty name or a folder saves nothing.
    if (info.fileName().trimmed().isEmpty() || info.isDir()) return false;
    if (!MayReplace(file)) continue;  // back to the dialog for another name
    const bool ok = SaveMap(file);
    Redraw();
    XBox->Present();
    return ok;
  }
}

// Returns true when writing to file may go ahead, asking first where that would replace a
// different file or throw away meshes drawn in it.
bool TFormEdit::MayReplace(const QString& file) {
  const QFileInfo info(file);
  if (!info.exists()) return true;
  // Canonical paths resolve links, but they are empty for paths that do not exist; then absolute
  // paths are compared.
  const auto same = [](const QFileInfo& a, const QFileInfo& b) {
    const QString ca = a.canonicalFilePath(), cb = b.canonicalFilePath();
    return !ca.isEmpty() && !cb.isEmpty() ? ca == cb : a.absoluteFilePath() == b.absoluteFilePath();
  };
  const bool own = !FileName.isEmpty() && same(info, QFileInfo(FileName));
  int held = 0;  // the meshes drawn in the file there
  std::vector<uint8_t> bytes;
  // A file that cannot be read counts as holding no meshes.
  if (ReadWholeFile(QFile::encodeName(file).toStdString(), bytes).Ok) held = DrawnMeshes(DecodeAsd(bytes).Meshes);
  const QString name = info.fileName();
  QString text;
  // Replacing a file with drawn meshes by a map without any is asked about even when it is the
  // map's own file; the map's own file is otherwise replaced silently.
  if (held > 0 && DrawnMeshes(Meshes) == 0)
    text = QStringLiteral("\"%1\" holds %2 %3. Replace it with this map, which has none?")
               .arg(name)
               .arg(held)
               .arg(held == 1 ? QStringLiteral("mesh") : QStringLiteral("meshes"));
  else if (!own)
    text = QStringLiteral("\"%1\" already exists. Replace it?").arg(name);
  else
    return true;
  QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text, QMessageBox::NoButton, this);
  box.setObjectName("ReplaceQuestion");
  QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  // Enter alone never replaces a file.
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == replace;
}

void TFormEdit::NFileSaveClick() { SaveWithDialog(); }

void TFormEdit::NExitClick() { close(); }

void TFormEdit::closeEvent(QCloseEvent* event) {
  // The window closes only when the changes may be discarded.
  if (MayDiscardChanges())
    event->accept();
  else
    event->ignore();
}

void TFormEdit::NCancelMeshClick() {
  if (Click->Pressed) EndDrawing(QStringLiteral("Cancel Mesh"));
}

// Ends drawing without finishing the mesh, choosing between undoing its points and pushing a
// separate drop step.
void TFormEdit::EndDrawing(const QString& text) {
  // When the mesh's points are the last steps, dropping it is taking them back, and Redo
  // brings the mesh back; otherwise (a field was edited meanwhile) it is a step of its own.
  const int points = NewMesh ? NewMesh->Count() : 0;
  const int top = UndoStack->index();
  // e.g. 3 points drawn with the stack index at 7: commands 4, 5 and 6 must all be point
  // additions, and the index then goes back to 4; top >= points keeps the indices from going
  // negative.
  bool onTop = points > 0 && top >= points;
  for (int i = top - points; onTop && i < top; ++i) onTop = UndoStack->command(i)->id() == kAddPointId;
  if (onTop)
    UndoStack->setIndex(top - points);
  else
    Push(DropDrawingCommand(*this, text));
}

void TFormEdit::NClearClick() {
  // The clear itself is one undoable step, holding a fresh sky mesh of the area's size.
  if (!MayDiscardChanges()) return;
  drag_ = {};
  Push(ClearCommand(*this, MakeSkyMesh(XBox->width(), XBox->height())));
  DropCurrentMesh();
  XBox->Clear(Qt::black);
  Redraw();
  XBox->Present();
}

// Refills the list while keeping what was typed, since clear() also empties the edit text.
void TFormEdit::TexBoxEnter() {
  const QString text = TexBox->currentText();
  TexBox->clear();
  // Installed, the textures lie in the program's folder; in the build tree beside it.
  QDir dir(AppDir + (QDir(AppDir + "Textures").exists() ? "Textures/" : "../Textures/"));
  TexBox->addItems(dir.entryList(QStringList{"*"}, QDir::Files, QDir::Name));
  TexBox->setEditText(text);
}

// Tells whether the key is one of the ten claimed menu actions' shortcuts; disabled actions are
// skipped, so with nothing to undo Ctrl+Z stays with the field.
bool TFormEdit::IsMenuShortcut(const QKeyEvent* event) const {
  const QKeySequence seq(event->keyCombination());
  // Also matched without Shift, as keys such as Plus often need Shift: Ctrl+Shift+Plus then
  // matches Zoom In's Ctrl+Plus.
  const QKeySequence noShift(QKeyCombination(event->modifiers() & ~Qt::ShiftModifier, static_cast<Qt::Key>(event->key())));
  for (const QAction* a : menuActions_) {
    if (!a->isEnabled()) continue;
    for (const QKeySequence& s : a->shortcuts())
      if (s == seq || s == noShift) return true;
  }
  return false;
}

bool TFormEdit::eventFilter(QObject* watched, QEvent* event) {
  // A field would take some of the menu's keys for itself (Shift+Del cuts, Ctrl+Z undoes its
  // typing): in this window they are the menu's, wherever the focus is.
  if (event->type() == QEvent::ShortcutOverride && watched != XBox &&
      IsMenuShortcut(static_cast<QKeyEvent*>(event))) {
    // Ignoring the override, yet filtering it out, keeps the field from taking the key, so the
    // shortcut system fires the menu action.
    event->ignore();
    return true;
  }
  if (watched == XBox) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Held Space turns a left-button drag into a pan; auto-repeated presses are ignored and the
      // key is consumed.
      if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
        spaceHeld_ = event->type() == QEvent::KeyPress;
        XBox->setCursor(spaceHeld_ ? Qt::OpenHandCursor : Qt::CrossCursor);
        return true;
      }
    } else if (event->type() == QEvent::FocusOut && spaceHeld_) {
      spaceHeld_ = false;
      XBox->setCursor(Qt::CrossCursor);
    } else if (event->type() == QEvent::Leave) {
      // (-1, -1) marks the pointer as outside the area for UpdateStatus, ZoomBy and ZoomAt.
      pointer_ = {-1, -1};
    }
  }
  // Entering the box from elsewhere refills it; coming back from its own list or from another
  // window is no entry.
  if (event->type() == QEvent::FocusIn && (watched == TexBox || watched == TexBox->lineEdit())) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) TexBoxEnter();
  }
  return QMainWindow::eventFilter(watched, event);
}

// Runs each time the popup opens: the mesh commands are enabled only over a picked mesh.
void TFormEdit::PopupMenuPopup() {
  const bool on = CurrentMesh && Picked;
  NTex->setEnabled(on);
  NInvNormal->setEnabled(on);
  NDel->setEnabled(on);
  for (QAction* a : {NInsertPoint, NDeletePoint, NPointXY, NMoveMesh, NDuplicateMesh, NOpenMesh}) a->setEnabled(on);
  NOpenMesh->setChecked(on && IsOpenMesh(*CurrentMesh));
}

namespace {
// Pointers kept by the popup or a drag can outlive their mesh after undo; commands act only on a
// mesh still in the list.
bool InMap(const MeshList& meshes, const TMesh* mesh) {
  return mesh && std::any_of(meshes.begin(), meshes.end(), [mesh](const auto& m) { return m.get() == mesh; });
}
// The distance from p to the segment a-b.
double SegmentDistance(TVec a, TVec b, TVec p) {
  const TVec e = VecSub(b, a);
  const double len2 = e.X * e.X + e.Y * e.Y;
  double t = len2 > 0 ? ((p.X - a.X) * e.X + (p.Y - a.Y) * e.Y) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  // e.g. a (0,0), b (10,0): p (5,3) gives t 0.5 and distance 3; p (15,4) clamps t to 1 and gives
  // the distance to b, about 6.40.
  return VecLength(VecSub(p, {a.X + t * e.X, a.Y + t * e.Y}));
}
}  // namespace

// Inserts a new point into the edge nearest to p; the whole new point list is pushed as one step.
void TFormEdit::InsertPointAt(TMesh* mesh, TVec p) {
  if (!InMap(Meshes, mesh) || mesh->Points.empty()) return;
  const auto& pts = mesh->Points;
  // An open mesh has no closing edge, so one point fewer edge; an open mesh of one point has none,
  // and nothing is inserted.
  const size_t n = pts.size(), edges = IsOpenMesh(*mesh) ? n - 1 : n;
  if (edges == 0) return;
  size_t best = 0;
  double bestD = 1e300;
  for (size_t i = 0; i < edges; ++i) {
    // The modulo makes the last edge of a closed mesh the one back to point 0.
    const double d = SegmentDistance(pts[i], pts[(i + 1) % n], p);
    if (d < bestD) bestD = d, best = i;
  }
  std::vector<TVec> next = pts;
  // Inserted after the edge's first point: for the closing edge of 4 points, index 4, the end of
  // the list, which lies between the last point and point 0.
  next.insert(next.begin() + static_cast<long>(best) + 1, Snapped({std::round(p.X), std::round(p.Y)}));
  Push(SetPointsCommand(*this, mesh, std::move(next), QStringLiteral("Insert Point")));
}

void TFormEdit::DeletePointNear(TMesh* mesh, TVec p) {
  if (!InMap(Meshes, mesh)) return;
  const auto& pts = mesh->Points;
  // Deleting must leave at least 2 points for an open mesh and 3 for a closed one, so only meshes
  // above that count lose a point.
  if (pts.size() <= (IsOpenMesh(*mesh) ? 2u : 3u)) {
    statusBar()->showMessage(QStringLiteral("A mesh keeps at least %1 points.").arg(IsOpenMesh(*mesh) ? 2 : 3), 5000);
    return;
  }
  size_t k = 0;
  for (size_t i = 1; i < pts.size(); ++i)
    if (VecLength(VecSub(pts[i], p)) < VecLength(VecSub(pts[k], p))) k = i;
  std::vector<TVec> next = pts;
  next.erase(next.begin() + static_cast<long>(k));
  Push(SetPointsCommand(*this, mesh, std::move(next), QStringLiteral("Delete Point")));
}

// Moves the point nearest to p to the given position, as one vertex-move step.
void TFormEdit::SetPointNear(TMesh* mesh, TVec p, TVec to) {
  if (!InMap(Meshes, mesh) || mesh->Points.empty()) return;
  auto& pts = mesh->Points;
  size_t k = 0;
  for (size_t i = 1; i < pts.size(); ++i)
    if (VecLength(VecSub(pts[i], p)) < VecLength(VecSub(pts[k], p))) k = i;
  Push(MoveVertexCommand(*this, mesh, static_cast<int>(k), pts[k], to));
}

// The offset is applied as given, without rounding or snapping.
void TFormEdit::MoveMesh(TMesh* mesh, TVec delta) {
  if (!InMap(Meshes, mesh)) return;
  std::vector<TVec> next = mesh->Points;
  for (TVec& q : next) q = {q.X + delta.X, q.Y + delta.Y};
  Push(SetPointsCommand(*this, mesh, std::move(next), QStringLiteral("Move Mesh")));
}

void TFormEdit::DuplicateMesh(TMesh* mesh) {
  if (!InMap(Meshes, mesh)) return;
  auto copy = std::make_unique<TMesh>(*mesh);
  // The copy is offset by one grid step while snapping is on, otherwise by 20 map pixels on both
  // axes.
  const double step = NSnap && NSnap->isChecked() ? GridStep : 20;
  for (TVec& q : copy->Points) q = {q.X + step, q.Y + step};
  Push(AddMeshCommand(*this, std::move(copy), QStringLiteral("Duplicate Mesh")));
}

void TFormEdit::SetOpen(TMesh* mesh, bool open) {
  if (!InMap(Meshes, mesh) || IsOpenMesh(*mesh) == open) return;
  // Only the copy's Texture is pushed, so the open state reaches the mesh through its texture
  // text.
  TMesh marked = *mesh;
  SetMeshOpen(marked, open);
  Push(SetTextureCommand(*this, mesh, marked.Texture));
}

void TFormEdit::NTexClick() {
  if (!CurrentMesh || !Picked) return;
  std::string texture = ToFileText(TexBox->currentText());
  // An unchanged texture pushes no command.
  if (texture != CurrentMesh->Texture) Push(SetTextureCommand(*this, CurrentMesh, std::move(texture)), true);
}

void TFormEdit::NInvNormalClick() {
  // Only meshes with more than 2 points are inverted.
  if (CurrentMesh && Picked && CurrentMesh->Count() > 2)
    Push(InvertNormalsCommand(*this, CurrentMesh), true);
}

void TFormEdit::NDelClick() {
  if (!CurrentMesh || !Picked) return;
  Push(DeleteMeshCommand(*this, CurrentMesh), true);
  // The pick is cleared at once, as the picked mesh has just been removed.
  CurrentMesh = nullptr;
  Picked = false;
  UpdateStatus();
}

void TFormEdit::NStartClick() {
  // The marker goes to the exact press point, neither rounded nor snapped; a marker already there
  // pushes no command.
  const TVec p = popupMap_;
  if (p != StartPoint) Push(MoveMarkerCommand(*this, {TMarkerRef::Start}, StartPoint, p, "Set Start"));
  XBox->Clear(Qt::black);
  Redraw();
  XBox->Present();
}

void TFormEdit::NFinishClick() {
  const TVec p = popupMap_;
  if (p != FinishPoint) Push(MoveMarkerCommand(*this, {TMarkerRef::Finish}, FinishPoint, p, "Set Finish"));
  XBox->Clear(Qt::black);
  Redraw();
  XBox->Present();
}

void TFormEdit::NAddBotClick() {
  TBot bot;
  // Each bot gets the next Tag number.
  bot.Number = Tag++;
  bot.Pos = popupMap_;
  Push(AddBotCommand(*this, bot), true);
}

// ---- View ----

void TFormEdit::ZoomAt(QPoint areaPoint, double zoom) {
  View.ZoomAbout({double(areaPoint.x()), double(areaPoint.y())}, zoom);
  if (pointer_.x() >= 0)
    FormMouseMove(pointer_.x(), pointer_.y());  // the pick and the preview follow the view
  else {
    Redraw();
    XBox->Present();
  }
  UpdateStatus();
}

void TFormEdit::ZoomBy(double factor) {
  const QPoint at = pointer_.x() >= 0 ? pointer_ : QPoint(XBox->width() / 2, XBox->height() / 2);
  ZoomAt(at, View.Zoom * factor);
}

void TFormEdit::WheelOnArea(int x, int y, int delta) {
  pointer_ = {x, y};
  ZoomAt(pointer_, View.Zoom * std::pow(kZoomStep, delta / 120.0));
}

QPoint TFormEdit::ToArea(TVec mapPoint) const {
  const TVec s = View.ToScreen(mapPoint);
  return {PixelRound(s.X), PixelRound(s.Y)};
}

// ---- Mouse on the drawing area ----

TFormEdit::TDrag TFormEdit::HandleAt(QPoint p) {
  // What lies on top is taken: the markers (drawn last), then points, the picked mesh's first.
  const auto near = [p](QPoint q, int r) {
    const int dx = q.x() - p.x(), dy = q.y() - p.y();
    return dx * dx + dy * dy <= r * r;
  };
  TDrag d;
  d.Press = p;
  d.Kind = TDrag::MarkerItem;
  if (near(ToArea(FinishPoint), kMarkerGrab)) {
    d.Marker = {TMarkerRef::Finish};
    d.From = FinishPoint;
    return d;
  }
  if (near(ToArea(StartPoint), kMarkerGrab)) {
    d.Marker = {TMarkerRef::Start};
    d.From = StartPoint;
    return d;
  }
  for (int i = static_cast<int>(Bots.size()) - 1; i >= 0; --i) {
    const TBot& bot = Bots[static_cast<size_t>(i)];
    if (near(ToArea(bot.Pos), kMarkerGrab)) {
      d.Marker = {TMarkerRef::Bot, i};
      d.From = bot.Pos;
      return d;
    }
  }
  d.Kind = TDrag::Vertex;
  const auto inMesh = [&](TMesh* m) {
    for (int i = m->Count() - 1; i >= 0; --i)
      if (near(ToArea((*m)[i]), static_cast<int>(kPickDistance))) {
        d.Mesh = m;
        d.Index = i;
        d.From = (*m)[i];
        return true;
      }
    return false;
  };
  // The picked mesh is searched first, so its points win over points of other meshes at the same
  // place; later meshes win over earlier ones.
  if (CurrentMesh && Picked && inMesh(CurrentMesh)) return d;
  for (auto it = Meshes.rbegin(); it != Meshes.rend(); ++it)
    if (inMesh(it->get())) return d;
  return {};
}

// Places the dragged item at its start position plus the pointer's offset from the press,
// converted to map pixels, rounded and snapped.
void TFormEdit::MoveDragged(QPoint p) {
  // e.g. at zoom 2 a pointer 10 area pixels right of the press moves the item 5 map pixels.
  const TVec delta{(p.x() - drag_.Press.x()) / View.Zoom, (p.y() - drag_.Press.y()) / View.Zoom};
  const TVec to = Snapped({std::round(drag_.From.X + delta.X), std::round(drag_.From.Y + delta.Y)});
  if (drag_.Kind == TDrag::Vertex)
    (*drag_.Mesh)[drag_.Index] = to;
  else
    MarkerPos(*this, drag_.Marker) = to;
}

void TFormEdit::FormMouseDown(Qt::MouseButton button, int x, int y) {
  pointer_ = {x, y};
  // A second button pressed during a drag is ignored.
  if (drag_.Kind != TDrag::None) return;  // one drag at a time
  if (button == Qt::MiddleButton || (button == Qt::LeftButton && spaceHeld_)) {
    drag_.Kind = TDrag::Pan;
    drag_.Button = button;
    drag_.Press = {x, y};
    drag_.From = View.Origin;
    XBox->setCursor(Qt::ClosedHandCursor);
    return;
  }
  // A right press opens the popup only while no mesh is being drawn; during drawing the right
  // release finishes the mesh.
  if (button == Qt::RightButton && !Click->Pressed) {
    popupPoint_ = XBox->mapToGlobal(QPoint(x, y));
    popupMap_ = View.MapPixel({double(x), double(y)});
    PopupMenu->popup(popupPoint_);
    return;
  }
  if (button != Qt::LeftButton) return;
  // While drawing, presses on handles add points instead of grabbing them.
  if (!Click->Pressed) {
    if (TDrag d = HandleAt({x, y}); d.Kind != TDrag::None) {
      d.Button = button;
      drag_ = d;
      return;  // a drag, or a click that acts at the release
    }
  }
  // A press over a picked mesh away from its handles adds nothing; anywhere else it adds a snapped
  // point to the mesh being drawn.
  if (!Picked) Push(AddPointCommand(*this, Snapped(View.MapPixel({double(x), double(y)}))), true);
}

void TFormEdit::FormMouseMove(int x, int y) {
  pointer_ = {x, y};
  if (drag_.Kind == TDrag::Pan) {
    // The pan runs from the origin at the press by the whole offset, so moves do not build up
    // rounding.
    View.Origin = drag_.From;
    View.PanBy({double(x - drag_.Press.x()), double(y - drag_.Press.y())});
    Redraw();
    XBox->Present();
    UpdateStatus();
    return;
  }
  if (drag_.Kind != TDrag::None) {
    const QPoint d = QPoint(x, y) - drag_.Press;
    // The drag begins once the pointer has gone 3 area pixels by Manhattan distance, e.g. 2 right
    // and 1 down.
    if (!drag_.Moving && d.manhattanLength() >= kDragStart) {
      drag_.Moving = true;
      XBox->setCursor(Qt::SizeAllCursor);
    }
    if (drag_.Moving) {
      MoveDragged({x, y});  // the edges and normals follow at once
      Redraw();
      XBox->Present();
      UpdateStatus();
      return;
    }
  }
  XBox->Clear(Qt::black);
  Redraw();
  const TVec here{static_cast<double>(x), static_cast<double>(y)};
  if (Click->Pressed) {
    // Click holds the last point in map pixels, as ToArea converts it; the preview edge runs from
    // there to the pointer.
    const QPoint last = ToArea({static_cast<double>(Click->X), static_cast<double>(Click->Y)});
    TCanvas c(XBox->Bitmap(), XBox->font());
    FillCircle(c, {double(last.x()), double(last.y())}, 3, Qt::yellow);
    FillCircle(c, here, 3, Qt::green);
    c.Pen = Qt::blue;
    DrawEdgeWithNormal(c, {double(last.x()), double(last.y())}, here);
  } else {
    // The pick tolerance is turned into map pixels so it stays the same on screen at any zoom.
    CurrentMesh = PickMesh(Meshes, View.ToMap(here), kPickDistance / View.Zoom);
    Picked = CurrentMesh != nullptr;
  }
  XBox->Present();
  UpdateStatus();
}

void TFormEdit::FormMouseUp(Qt::MouseButton button, int x, int y) {
  pointer_ = {x, y};
  if (drag_.Kind != TDrag::None && button == drag_.Button) {
    // Copied and cleared before any push, since StackChanged would clear drag_ as well.
    const TDrag d = drag_;
    drag_ = {};
    XBox->setCursor(spaceHeld_ ? Qt::OpenHandCursor : Qt::CrossCursor);
    // A pan leaves no undo step.
    if (d.Kind == TDrag::Pan) return;
    // A press on a handle that never moved acts as a plain press would have: it adds a point
    // unless a mesh is picked.
    if (!d.Moving) {
      // Only a click: what a press there does.
      if (!Picked)
        Push(AddPointCommand(*this, Snapped(View.MapPixel({double(d.Press.x()), double(d.Press.y())}))), true);
      return;
    }
    if (d.Kind == TDrag::Vertex) {
      const TVec to = (*d.Mesh)[d.Index];
      // Only a real change of position becomes a step.
      if (to != d.From) Push(MoveVertexCommand(*this, d.Mesh, d.Index, d.From, to));
    } else {
      const TVec to = MarkerPos(*this, d.Marker);
      // Indexed by the marker's Kind, so the order must follow TMarkerRef's kinds: Bot, Start,
      // Finish.
      static const char* const names[] = {"Move Bot", "Move Start", "Move Finish"};
      if (to != d.From) Push(MoveMarkerCommand(*this, d.Marker, d.From, to, names[d.Marker.Kind]));
    }
    return;
  }
  // A right release ends drawing only while a mesh is being drawn and none is picked.
  if (button != Qt::RightButton || !Click->Pressed || Picked) return;
  // At least 3 points make a mesh, finished with the texture box's text; fewer are discarded
  // through EndDrawing.
  if (NewMesh && NewMesh->Count() >= 3)
    Push(FinishMeshCommand(*this, ToFileText(TexBox->currentText())), true);
  else
    EndDrawing(QStringLiteral("Discard Mesh"));
  DropCurrentMesh();
  Redraw();
  XBox->Present();
  // Releasing Click ends the drawing state; UpdateActions then gives Escape back to Exit.
  Click->Release(TMouseButton::mbLeft, x, y);
  UpdateActions();
}

// ---- Drawing ----

void TFormEdit::Redraw() {
  XBox->Clear(Qt::black);
  TCanvas c(XBox->Bitmap(), XBox->font());
  // Grown by 8 pixels so dots whose centres lie just outside the bitmap still draw their visible
  // part.
  const QRect area = XBox->Bitmap().rect().adjusted(-8, -8, 8, 8);  // a dot's reach
  const auto S = [this](TVec m) { return View.ToScreen(m); };
  const auto dot = [&](TVec s) { return area.contains(PixelRound(s.X), PixelRound(s.Y)); };
  const auto P = [&](TVec m) {
    const TVec s = S(m);
    return QPoint(PixelRound(s.X), PixelRound(s.Y));
  };
  // The grid is drawn only when its points are at least 4 area pixels apart, e.g. a step of 10 at
  // zoom 0.3 is 3 pixels and hides it.
  if (NSnap && NSnap->isChecked() && GridStep * View.Zoom >= 4) {
    // The grid's points, where new and dragged points land.
    const QColor dim(60, 60, 72);
    const TVec from = View.ToMap({0, 0});
    const TVec to = View.ToMap({double(XBox->width()), double(XBox->height())});
    QImage& img = XBox->Bitmap();
    // Each loop starts at the multiple of the step at or before the area's top-left edge.
    for (double gy = std::floor(from.Y / GridStep) * GridStep; gy <= to.Y; gy += GridStep)
      for (double gx = std::floor(from.X / GridStep) * GridStep; gx <= to.X; gx += GridStep) {
        const QPoint q = P({gx, gy});
        if (img.rect().contains(q)) img.setPixelColor(q, dim);
      }
  }
  if (ForRozidiz()) {
    // The play field's outline, the pad and the craft at the start.
    c.Pen = QColor(96, 96, 112);
    const TVec corners[] = {{0, 0}, {kFieldWidth, 0}, {kFieldWidth, kFieldHeight}, {0, kFieldHeight}};
    for (int i = 0; i < 4; ++i) c.Line(P(corners[i]), P(corners[(i + 1) % 4]));
    if (PointIsSet(FinishPoint)) {
      // As the game marks the pad: a red ring round where the cart's centre lands (16 pixels),
      // a cross inside it.
      constexpr double kLand = 16, kArm = kLand * 0.70710678;
      const TVec f = FinishPoint;
      c.Pen = QColor(255, 0, 0);
      // The ring is drawn as 32 straight segments.
      for (int i = 0; i < 32; ++i) {
        const double a0 = 2 * M_PI * i / 32, a1 = 2 * M_PI * (i + 1) / 32;
        c.Line(P({f.X + kLand * std::cos(a0), f.Y + kLand * std::sin(a0)}),
               P({f.X + kLand * std::cos(a1), f.Y + kLand * std::sin(a1)}));
      }
      c.Line(P({f.X - kArm, f.Y - kArm}), P({f.X + kArm, f.Y + kArm}));
      c.Line(P({f.X - kArm, f.Y + kArm}), P({f.X + kArm, f.Y - kArm}));
    }
    if (PointIsSet(StartPoint)) {
      // The craft as it is built at the start: the balloon, and the cart 31 pixels below it.
      c.Brush.reset();
      c.Pen = QColor(255, 255, 255);
      // The balloon's 16-map-pixel radius scales with the zoom but never drops below 2 area
      // pixels.
      c.Circle(P(StartPoint), std::max(2, PixelRound(16 * View.Zoom)));
      c.Line(P(StartPoint), P({StartPoint.X, StartPoint.Y + 31}));
    }
  }
  for (const auto& mesh : Meshes) {
    const auto& pts = mesh->Points;
    if (pts.empty()) continue;
    const QColor pen = mesh.get() == CurrentMesh ? kOrange : ToQColor(mesh->Color);
    // An open mesh (a rozidiz level's ground) has no closing edge.
    const bool open = IsOpenMesh(*mesh);
    // Starting from the last point makes a closed mesh's first edge the closing edge; an open mesh
    // skips it at i 0.
    TVec prev = S(pts.back());
    for (size_t i = 0; i < pts.size(); ++i) {
      const TVec q = S(pts[i]);
      c.Pen = pen;
      if (!open || i > 0) DrawEdgeWithNormal(c, prev, q);
      if (dot(q)) FillCircle(c, q, 3, Qt::yellow);
      prev = q;
    }
  }
  c.Brush = QColor(Qt::black);
  // The mesh being drawn is shown as an open chain with green outlined points; it has no closing
  // edge until finished.
  if (CurrentMesh && !Picked && CurrentMesh->Count() >= 1) {
    const auto& pts = CurrentMesh->Points;
    for (size_t i = 1; i < pts.size(); ++i) {
      c.Pen = ToQColor(CurrentMesh->Color);
      DrawEdgeWithNormal(c, S(pts[i - 1]), S(pts[i]));
      OutlineCircle(c, S(pts[i]), 3, Qt::green);
    }
  }
  for (const TBot& bot : Bots)
    DrawMarker(c, S(bot.Pos), QString::fromStdString(bot.Name) + " " + QString::number(bot.Number),
               ToQColor(bot.Color), bot.Radius);
  // Start and finish are drawn whether set or not; unset, they sit wherever their coordinates put
  // them.
  DrawMarker(c, S(StartPoint), "Start", Qt::red, 8);
  DrawMarker(c, S(FinishPoint), "Finish", Qt::blue, 8);
}
