// TFormEdit: the editor window and the map document it holds (meshes, start and finish, bots,
// map name and scale), with the menu and mouse handlers that edit it through an undo stack
// (EditCommands), the zoomed and panned view of the drawing area, the status bar, and SaveMap /
// LoadMap on the ASD codec. Relies on Qt Widgets, TScreenControl and the Qt-free core (Mesh,
// AsdFile, View).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

#include "AsdFile.h"
#include "EditCommands.h"
#include "Mesh.h"
#include "View.h"

class QAction;
class QCloseEvent;
class QKeyEvent;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QMenu;
class QTimer;
class QUndoCommand;
class QUndoStack;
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
  // appDir: the program's folder (maps are offered in its "Maps", see MapsFolder; textures
  // are looked up in appDir/../Textures, or appDir/Textures when that exists); empty means the
  // running program's data folder: beside it, or in its install tree (core::findDataFolder).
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
  QAction* NImportLevel;
  QAction* NExportLevel;
  QAction* NExit;
  QMenu* NEdit;
  QAction* NUndo;
  QAction* NRedo;
  QAction* NCancelMesh;  // Esc while a mesh is being drawn (Exit has Esc otherwise)
  QAction* NClear;
  QMenu* NView;
  QAction* NZoomIn;
  QAction* NZoomOut;
  QAction* NZoomReset;
  QAction* NFitMap;
  QAction* NRozidizField;  // checked: the map is a rozidiz level (also when a mesh is open)
  QAction* NPlay;          // F5: the map flown in rozidiz as a one-level set
  QAction* NSnap;          // Ctrl+G: new and dragged points snap to the grid
  QAction* NGridStep;
  double GridStep = 10;    // map pixels between grid lines; kept in Pellix's settings
  TVec Snapped(TVec p) const;  // p on the nearest grid point while snapping is on
  QMenu* PopupMenu;
  QAction* NTex;
  QAction* NInvNormal;
  QAction* NAddBot;
  QAction* NStart;
  QAction* NFinish;
  QAction* NDel;
  QAction* NInsertPoint;
  QAction* NDeletePoint;
  QAction* NPointXY;
  QAction* NMoveMesh;
  QAction* NDuplicateMesh;
  QAction* NOpenMesh;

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
  bool Installed = false;        // AppDir lies in an install tree: never written to
  QString MapsDir;               // where the file dialogs start
  std::unique_ptr<TClick> Click;
  std::unique_ptr<TMesh> NewMesh;  // owns CurrentMesh while it is being drawn

  // Every change to the document goes through this stack; it is clean when the map is as
  // opened or last saved.
  QUndoStack* UndoStack;
  QString FileName;  // the map's file, empty until it is opened or saved
  bool Modified() const;
  TView View;

  QLabel* StatusPos;     // the pointer's map coordinates
  QLabel* StatusCounts;  // meshes and bots
  QLabel* StatusMesh;    // the picked mesh (or the one being drawn)
  QLabel* StatusZoom;
  QLabel* StatusFile;
  QLabel* StatusProof;

  bool SaveMap(const QString& fileName);  // false when the file was not written
  void LoadMap(const QString& fileName);
  // rozidiz levels (RozidizLevel): an import replaces the map, undoably, by new unsaved work;
  // an export writes the level crash-safely. Problems are shown as messages; false when no
  // level was written (no start, no finish, a failed write).
  void ImportLevel(const QString& terFile);
  bool ExportLevel(const QString& terFile);
  // The map is meant for rozidiz: the field, the pad and the start are drawn.
  bool ForRozidiz() const;
  // Undoable edits of one mesh, at the map point p (where the popup menu was opened): a point
  // inserted on the nearest edge, the nearest point deleted (a closed mesh keeps 3, an open
  // one 2) or put at `to`; the whole mesh moved by delta or copied (the copy offset by a grid
  // step); the open mark set or cleared.
  void InsertPointAt(TMesh* mesh, TVec p);
  void DeletePointNear(TMesh* mesh, TVec p);
  void SetPointNear(TMesh* mesh, TVec p, TVec to);
  void MoveMesh(TMesh* mesh, TVec delta);
  void DuplicateMesh(TMesh* mesh);
  void SetOpen(TMesh* mesh, bool open);
  // Zooms and pans so that every point, the start and the finish (and the field, for a rozidiz
  // map) are in view.
  void FitMap();
  // Play: exports the map into a set of its own, starts rozidiz on it as a test pilot, records
  // the flight; a landing flight becomes the map's proof (MAP.ASD.run, written when the map has
  // a file, else with its next save). False when rozidiz could not be started.
  bool PlayInRozidiz();
  // The proof's state for the status bar: checked with rozidiz --verify when a map is opened,
  // saved or played.
  void CheckProof();
  QString ProofState;     // "", "Proof: lands", ...
  QString PendingProof;   // a landing flight of a map that has no file yet
  QString RozidizExe;     // the rozidiz program Play starts; found beside Pellix when empty
  void ClearMap();
  void AddSkyMesh();
  void Redraw();
  // Runs the save dialog and saves; false when cancelled or not saved. The dialog offers the
  // map's own file.
  bool SaveWithDialog();
  // Before the save dialog's choice is written over: true when it is the map's own file or
  // none, or the user agreed to replace it. Asked for any other file, and for a file holding
  // meshes when this map has none of its own (only the sky).
  bool MayReplace(const QString& file);
  // Before work is thrown away: true when nothing changed, or the user saved or discarded it.
  bool MayDiscardChanges();

  // Messages go to a message box and to standard error; set to collect them instead.
  std::function<void(const QString&)> MessageHook;

 public slots:
  void FormCreate();
  void TimerBeginTimer();
  void NFileOpenClick();
  void NFileSaveClick();
  void NImportLevelClick();
  void NExportLevelClick();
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
  void closeEvent(QCloseEvent* event) override;

 private:
  // A press on the drawing area that moves something: the view (a pan) or a point or marker
  // (which moves once the pointer has gone a few pixels, so a click still acts as a click).
  struct TDrag {
    enum Kinds { None, Pan, Vertex, MarkerItem } Kind = None;
    Qt::MouseButton Button = Qt::NoButton;
    QPoint Press;          // area pixels
    TVec From;             // the item's map position, or the view's origin for a pan
    TMesh* Mesh = nullptr; // Vertex: the mesh and the point's index
    int Index = 0;
    TMarkerRef Marker;
    bool Moving = false;
  };

  void ShowMessage(const QString& text);
  void DropCurrentMesh();  // no CurrentMesh; frees a mesh being drawn
  // Pushes a change. quiet: the command's first run does not redraw (as the handler it stands
  // for); undo and redo always do.
  void Push(QUndoCommand* command, bool quiet = false);
  void StackChanged();
  void EndDrawing(const QString& text);  // drops the mesh being drawn, undoably
  void NCancelMeshClick();
  void ZoomBy(double factor);
  void ZoomAt(QPoint areaPoint, double zoom);
  void WheelOnArea(int x, int y, int delta);
  TDrag HandleAt(QPoint areaPoint);
  void MoveDragged(QPoint areaPoint);
  void FieldEdited(QLineEdit* edit, QString& last, const QString& text, const QString& what);
  bool IsMenuShortcut(const QKeyEvent* event) const;
  void UpdateActions();
  void UpdateTitle();
  void UpdateStatus();
  QPoint ToArea(TVec mapPoint) const;

  QPoint popupPoint_;  // screen position where the popup menu was opened
  TVec popupMap_;      // the map pixel under it
  QPoint pointer_{-1, -1};  // last pointer position on the area
  bool spaceHeld_ = false;  // Space down on the area: a left drag pans
  bool quiet_ = false;
  TDrag drag_;
  QString nameText_, scaleText_;  // the fields' texts as the stack knows them
  int fieldSerial_ = 0;
  QList<QAction*> menuActions_;
  QObject* popupEscape_;  // the application's filter for Escape over an open list or menu
};
