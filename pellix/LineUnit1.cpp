// The editor window: components, menus, mouse editing, drawing, and map files.
#include "LineUnit1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "Canvas.h"
#include "Cp1251.h"
#include "ScreenControl.h"

namespace {

constexpr int kClientWidth = 688;
constexpr int kClientHeight = 312;
constexpr int kPanelHeight = 57;
const QColor kOrange(255, 128, 0);

QColor ToQColor(TColor4 c) { return QColor(c.R, c.G, c.B); }
std::string ToFileText(const QString& s) { return Utf8ToCp1251(s.toUtf8().toStdString()); }
QString FromFileText(const std::string& s) { return QString::fromStdString(Cp1251ToUtf8(s)); }

QString FileMessage(const QString& fileName, const char* what) {
  return QStringLiteral("Error : File \"%1\"%2").arg(fileName, QLatin1String(what));
}

}  // namespace

TLabeledEdit::TLabeledEdit(const QString& caption, QWidget* parent)
    : QLineEdit(parent), EditLabel(new QLabel(caption, parent)) {}

void TLabeledEdit::SetBounds(int x, int y, int w, int h) {
  setGeometry(x, y, w, h);
  EditLabel->adjustSize();
  EditLabel->move(x, y - EditLabel->height() - 3);
}

TFormEdit::TFormEdit(const QString& appDir, QWidget* parent) : QMainWindow(parent) {
  setObjectName("FormEdit");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Pellix");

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

  XBox = new TScreenControl(client);
  XBox->setObjectName("XBox");
  XBox->setCursor(Qt::CrossCursor);
  XBox->setFont(font);
  XBox->SetDefaultColor(Qt::black);

  GroupBox1 = new QGroupBox(client);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setFixedHeight(kPanelHeight);
  GroupBox1->setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(XBox, 1);
  layout->addWidget(GroupBox1);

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
  EditName->setMaxLength(static_cast<int>(kAsdMaxName));
  EditName->setText("DefMap");
  EditName->SetBounds(136, 24, 121, 21);

  TexBox = new QComboBox(GroupBox1);
  TexBox->setObjectName("TexBox");
  TexBox->setEditable(true);
  TexBox->setInsertPolicy(QComboBox::NoInsert);
  TexBox->setGeometry(264, 24, 145, 21);
  TexBox->installEventFilter(this);
  TexBox->lineEdit()->installEventFilter(this);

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
  SaveDialog->setOption(QFileDialog::DontConfirmOverwrite);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  SaveDialog->setNameFilter("ASD File (*.ASD)");
  SaveDialog->setDefaultSuffix("ASD");

  TimerBegin = new QTimer(this);
  TimerBegin->setObjectName("TimerBegin");
  TimerBegin->setInterval(10);
  connect(TimerBegin, &QTimer::timeout, this, &TFormEdit::TimerBeginTimer);

  MainMenu1 = menuBar();
  MainMenu1->setObjectName("MainMenu1");
  NFile = MainMenu1->addMenu("File");
  NFileOpen = NFile->addAction("Open", QKeySequence(Qt::CTRL | Qt::Key_L), this,
                               &TFormEdit::NFileOpenClick);
  NFileSave = NFile->addAction("Save", QKeySequence(Qt::CTRL | Qt::Key_S), this,
                               &TFormEdit::NFileSaveClick);
  NFile->addSeparator();
  NExit = NFile->addAction("Exit", QKeySequence(Qt::Key_Escape), this, &TFormEdit::NExitClick);
  NEdit = MainMenu1->addMenu("Edit");
  NClear = NEdit->addAction("Clear", QKeySequence(Qt::SHIFT | Qt::Key_Delete), this,
                            &TFormEdit::NClearClick);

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
  NTex->setEnabled(false);
  NInvNormal->setEnabled(false);
  NDel->setEnabled(false);
  connect(PopupMenu, &QMenu::aboutToShow, this, &TFormEdit::PopupMenuPopup);
  const std::pair<QAction*, const char*> names[] = {
      {NFileOpen, "NFileOpen"}, {NFileSave, "NFileSave"}, {NExit, "NExit"},
      {NClear, "NClear"},       {NTex, "NTex"},           {NInvNormal, "NInvNormal"},
      {NAddBot, "NAddBot"},     {NStart, "NStart"},       {NFinish, "NFinish"},
      {NDel, "NDel"}};
  for (auto [action, name] : names) action->setObjectName(name);

  connect(XBox, &TScreenControl::MouseDown, this, &TFormEdit::FormMouseDown);
  connect(XBox, &TScreenControl::MouseMove, this, &TFormEdit::FormMouseMove);
  connect(XBox, &TScreenControl::MouseUp, this, &TFormEdit::FormMouseUp);

  // Client area 688 x 312 below the menu bar.
  resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());

  AppDir = appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir;
  if (!AppDir.endsWith('/')) AppDir += '/';
  FormCreate();
}

TFormEdit::~TFormEdit() = default;

void TFormEdit::FormCreate() {
  // Scales are written and read with "." whatever the locale: ParseScale and FormatScale
  // never consult it.
  Picked = false;
  setWindowTitle("Pellix(by Morvik)");
  QGuiApplication::setApplicationDisplayName("Pellix(by Morvik)");
  // "Maps" lies beside the program whatever the current folder is.
  const QString maps = AppDir + "Maps";
  if (!QDir(maps).exists() && !QDir().mkdir(maps))
    QTimer::singleShot(0, this, [this, maps] {
      ShowMessage(QStringLiteral("Error : Folder \"%1\" not create").arg(maps));
    });
  OpenDialog->setDirectory(maps);
  SaveDialog->setDirectory(maps);
  Click = std::make_unique<TClick>(TMouseButton::mbLeft);
  Meshes.clear();
  Bots.clear();
  CurrentMesh = nullptr;
  TimerBegin->start();
}

void TFormEdit::TimerBeginTimer() {
  TimerBegin->stop();
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
  showMaximized();
  // The sky mesh takes the area's size now, so lay the window out at once.
  if (layout()) layout()->activate();
  if (centralWidget()->layout()) centralWidget()->layout()->activate();
  AddSkyMesh();
  Redraw();
  XBox->Present();
}

void TFormEdit::AddSkyMesh() {
  const double w = XBox->width(), h = XBox->height();
  auto sky = std::make_unique<TMesh>();
  sky->Color = {255, 192, 192, 255};
  sky->Texture = "Sky.jpg";
  sky->Add({0, 0});
  sky->Add({0, h - 1});
  sky->Add({w - 1, h - 1});
  sky->Add({w - 1, 0});
  Meshes.push_back(std::move(sky));
}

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

void TFormEdit::DropCurrentMesh() {
  CurrentMesh = nullptr;
  Picked = false;
  newMesh_.reset();
}

// ---- Map files ----

void TFormEdit::ClearMap() {
  if (CurrentMesh && Picked) DropCurrentMesh();
  Meshes.clear();
  Bots.clear();
  StartPoint = {-100, -100};
  FinishPoint = {-100, -100};
}

void TFormEdit::SaveMap(const QString& fileName) {
  AsdHeader h;
  DelphiNow(h.Date, h.Time);
  h.Name = ToFileText(EditName->text());
  if (!ParseScale(EditScale->text().toStdString(), h.Scale)) h.Scale = kDefaultScale;
  h.StartPoint = StartPoint;
  h.FinishPoint = FinishPoint;
  const std::vector<uint8_t> bytes = EncodeAsd(h, Meshes);
  const FileResult res = WriteFileAtomic(QFile::encodeName(fileName).toStdString(), bytes);
  if (!res.Ok && !res.Created) {
    ShowMessage(FileMessage(fileName, " not create"));
  } else if (!res.Ok) {
    ShowMessage(FileMessage(fileName, " not saved (") + QString::fromLocal8Bit(res.Error.c_str()) +
                ")");
  }
}

void TFormEdit::LoadMap(const QString& fileName) {
  std::vector<uint8_t> bytes;
  const FileResult res = ReadWholeFile(QFile::encodeName(fileName).toStdString(), bytes);
  if (!res.Ok && !res.Created) {
    ShowMessage(FileMessage(fileName, " not found"));
    return;
  }
  // A map being drawn belongs to the old document; so does the press that draws it.
  DropCurrentMesh();
  Click->Release(Click->Button, Click->X, Click->Y);
  ClearMap();
  if (!res.Ok) {
    ShowMessage(FileMessage(fileName, " not read (") + QString::fromLocal8Bit(res.Error.c_str()) +
                ")");
    return;
  }
  AsdDocument doc = DecodeAsd(bytes);
  if (doc.Status == AsdStatus::NotIdentified) {
    ShowMessage(FileMessage(fileName, " not identify"));
    return;
  }
  if (doc.HeaderRead) {
    EditScale->setText(QString::fromStdString(FormatScale(doc.Header.Scale)));
    EditName->setText(FromFileText(doc.Header.Name));
    StartPoint = doc.Header.StartPoint;
    FinishPoint = doc.Header.FinishPoint;
  }
  const size_t read = doc.Meshes.size();
  for (auto& m : doc.Meshes) Meshes.push_back(std::move(m));
  if (doc.Status == AsdStatus::Damaged) {
    ShowMessage(FileMessage(fileName, " damaged") +
                QStringLiteral(": %1 of %2 meshes read").arg(read).arg(doc.HeaderRead ? doc.MeshCount : 0));
  }
}

// ---- Menu commands ----

void TFormEdit::NFileOpenClick() {
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  LoadMap(OpenDialog->selectedFiles().first());
  XBox->Clear(Qt::black);
  Redraw();
  XBox->Present();
}

void TFormEdit::NFileSaveClick() {
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return;
  SaveMap(SaveDialog->selectedFiles().first());
  Redraw();
  XBox->Present();
}

void TFormEdit::NExitClick() { close(); }

void TFormEdit::NClearClick() {
  ClearMap();
  Click->Release(Click->Button, Click->X, Click->Y);
  DropCurrentMesh();
  AddSkyMesh();
  XBox->Clear(Qt::black);
  Redraw();
  XBox->Present();
}

void TFormEdit::TexBoxEnter() {
  const QString text = TexBox->currentText();
  TexBox->clear();
  QDir dir(AppDir + "../Textures/");
  TexBox->addItems(dir.entryList(QStringList{"*"}, QDir::Files, QDir::Name));
  TexBox->setEditText(text);
}

bool TFormEdit::eventFilter(QObject* watched, QEvent* event) {
  // Entering the box from elsewhere refills it; coming back from its own list or from another
  // window is no entry.
  if (event->type() == QEvent::FocusIn && (watched == TexBox || watched == TexBox->lineEdit())) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) TexBoxEnter();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TFormEdit::PopupMenuPopup() {
  const bool on = CurrentMesh && Picked;
  NTex->setEnabled(on);
  NInvNormal->setEnabled(on);
  NDel->setEnabled(on);
}

void TFormEdit::NTexClick() {
  if (CurrentMesh && Picked) CurrentMesh->Texture = ToFileText(TexBox->currentText());
}

void TFormEdit::NInvNormalClick() {
  if (CurrentMesh && Picked) InvertNormals(*CurrentMesh);
}

void TFormEdit::NDelClick() {
  if (!CurrentMesh || !Picked) return;
  auto it = std::find_if(Meshes.begin(), Meshes.end(),
                         [this](const auto& m) { return m.get() == CurrentMesh; });
  if (it != Meshes.end()) Meshes.erase(it);
  CurrentMesh = nullptr;
  Picked = false;
}

TVec TFormEdit::PopupAreaPoint() const {
  const QPoint p = XBox->mapFromGlobal(popupPoint_);
  return {static_cast<double>(p.x()), static_cast<double>(p.y())};
}

void TFormEdit::NStartClick() {
  StartPoint = PopupAreaPoint();
  XBox->Clear(Qt::black);
  Redraw();
  XBox->Present();
}

void TFormEdit::NFinishClick() {
  FinishPoint = PopupAreaPoint();
  XBox->Clear(Qt::black);
  Redraw();
  XBox->Present();
}

void TFormEdit::NAddBotClick() {
  TBot bot;
  bot.Number = Tag++;
  bot.Pos = PopupAreaPoint();
  Bots.push_back(bot);
}

// ---- Mouse on the drawing area ----

void TFormEdit::FormMouseDown(Qt::MouseButton button, int x, int y) {
  if (button == Qt::RightButton && !Click->Pressed) {
    popupPoint_ = XBox->mapToGlobal(QPoint(x, y));
    PopupMenu->popup(popupPoint_);
    return;
  }
  if (button == Qt::LeftButton && !Picked) {
    if (!CurrentMesh) {
      newMesh_ = std::make_unique<TMesh>();
      newMesh_->Color = {64, 128, 255, 255};
      CurrentMesh = newMesh_.get();
    }
    CurrentMesh->Add({static_cast<double>(x), static_cast<double>(y)});
    Click->Release(TMouseButton::mbLeft, x, y);
    Click->Press(TMouseButton::mbLeft, x, y);
  }
}

void TFormEdit::FormMouseMove(int x, int y) {
  XBox->Clear(Qt::black);
  Redraw();
  const TVec here{static_cast<double>(x), static_cast<double>(y)};
  if (Click->Pressed) {
    const TVec last{static_cast<double>(Click->X), static_cast<double>(Click->Y)};
    TCanvas c(XBox->Bitmap(), XBox->font());
    FillCircle(c, last, 3, Qt::yellow);
    FillCircle(c, here, 3, Qt::green);
    c.Pen = Qt::blue;
    DrawEdgeWithNormal(c, last, here);
  } else {
    CurrentMesh = PickMesh(Meshes, here);
    Picked = CurrentMesh != nullptr;
  }
  XBox->Present();
}

void TFormEdit::FormMouseUp(Qt::MouseButton button, int x, int y) {
  if (button != Qt::RightButton || !Click->Pressed || Picked) return;
  if (newMesh_ && newMesh_->Count() >= 3) {
    newMesh_->Color = {0, 255, 0, 255};
    newMesh_->Texture = ToFileText(TexBox->currentText());
    Meshes.push_back(std::move(newMesh_));
  }
  DropCurrentMesh();
  Redraw();
  XBox->Present();
  Click->Release(TMouseButton::mbLeft, x, y);
}

// ---- Drawing ----

void TFormEdit::Redraw() {
  XBox->Clear(Qt::black);
  TCanvas c(XBox->Bitmap(), XBox->font());
  for (const auto& mesh : Meshes) {
    const auto& pts = mesh->Points;
    if (pts.empty()) continue;
    const QColor pen = mesh.get() == CurrentMesh ? kOrange : ToQColor(mesh->Color);
    TVec prev = pts.back();
    for (const TVec& q : pts) {
      c.Pen = pen;
      DrawEdgeWithNormal(c, prev, q);
      FillCircle(c, q, 3, Qt::yellow);
      prev = q;
    }
  }
  c.Brush = QColor(Qt::black);
  if (CurrentMesh && !Picked && CurrentMesh->Count() >= 1) {
    const auto& pts = CurrentMesh->Points;
    for (size_t i = 1; i < pts.size(); ++i) {
      c.Pen = ToQColor(CurrentMesh->Color);
      DrawEdgeWithNormal(c, pts[i - 1], pts[i]);
      OutlineCircle(c, pts[i], 3, Qt::green);
    }
  }
  for (const TBot& bot : Bots)
    DrawMarker(c, bot.Pos, QString::fromStdString(bot.Name) + " " + QString::number(bot.Number),
               ToQColor(bot.Color), bot.Radius);
  DrawMarker(c, StartPoint, "Start", Qt::red, 8);
  DrawMarker(c, FinishPoint, "Finish", Qt::blue, 8);
}
