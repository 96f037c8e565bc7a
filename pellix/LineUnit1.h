// TFormEdit: the editor window and the map document it holds (meshes, start and finish, bots,
// map name and scale), with the menu and mouse handlers that edit it and SaveMap / LoadMap on
// the ASD codec. Relies on Qt Widgets, TScreenControl and the Qt-free core (Mesh, AsdFile).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

#include "AsdFile.h"
#include "Mesh.h"

class QAction;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QMenu;
class QTimer;
class TScreenControl;

// An edit with its caption label above it (3 pixels apart), moved together.
class TLabeledEdit : public QLineEdit {
  Q_OBJECT
 public:
  TLabeledEdit(const QString& caption, QWidget* parent);
  void SetBounds(int x, int y, int w, int h);
  QLabel* EditLabel;
};

class TFormEdit : public QMainWindow {
  Q_OBJECT

 public:
  // appDir: the program's folder ("Maps" is made in it, textures are looked up in
  // appDir/../Textures); empty means the folder of the running program.
  explicit TFormEdit(const QString& appDir = QString(), QWidget* parent = nullptr);
  ~TFormEdit() override;

  // Components.
  TScreenControl* XBox;
  QGroupBox* GroupBox1;
  QLabel* LbTexList;
  TLabeledEdit* EditScale;
  TLabeledEdit* EditName;
  QComboBox* TexBox;
  QFileDialog* OpenDialog;
  QFileDialog* SaveDialog;
  QTimer* TimerBegin;
  QMenuBar* MainMenu1;
  QMenu* NFile;
  QAction* NFileOpen;
  QAction* NFileSave;
  QAction* NExit;
  QMenu* NEdit;
  QAction* NClear;
  QMenu* PopupMenu;
  QAction* NTex;
  QAction* NInvNormal;
  QAction* NAddBot;
  QAction* NStart;
  QAction* NFinish;
  QAction* NDel;

  // The document.
  MeshList Meshes;
  TVec StartPoint{-100, -100};
  TVec FinishPoint{-100, -100};
  std::vector<TBot> Bots;
  int Tag = 0;  // next bot number; never reset

  // Editing state.
  TMesh* CurrentMesh = nullptr;  // the mesh being drawn, or the picked mesh, or none
  bool Picked = false;           // CurrentMesh is an existing mesh picked by pointing
  QString AppDir;                // with a trailing separator
  std::unique_ptr<TClick> Click;

  void SaveMap(const QString& fileName);
  void LoadMap(const QString& fileName);
  void ClearMap();
  void AddSkyMesh();
  void Redraw();

  // Messages go to a message box and to standard error; set to collect them instead.
  std::function<void(const QString&)> MessageHook;

 public slots:
  void FormCreate();
  void TimerBeginTimer();
  void NFileOpenClick();
  void NFileSaveClick();
  void NExitClick();
  void NClearClick();
  void TexBoxEnter();
  void PopupMenuPopup();
  void NTexClick();
  void NInvNormalClick();
  void NDelClick();
  void NStartClick();
  void NFinishClick();
  void NAddBotClick();
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(Qt::MouseButton button, int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMessage(const QString& text);
  void DropCurrentMesh();  // no CurrentMesh; frees a mesh being drawn
  TVec PopupAreaPoint() const;

  std::unique_ptr<TMesh> newMesh_;  // owns CurrentMesh while it is being drawn
  QPoint popupPoint_;               // screen position where the popup menu was opened
};
