// The editor's undoable changes to the map held by TFormEdit, as QUndoCommands for its
// QUndoStack: each does its change in redo() and takes it back in undo(). The stack applies
// them strictly in order, so a mesh a command points at is either in the document or owned by
// a command that took it out. Relies on Qt's undo framework and the form's public document.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "Mesh.h"

class QLineEdit;
class QUndoCommand;
class TFormEdit;

// Command ids (QUndoCommand::id) that the form asks about.
constexpr int kAddPointId = 1;
constexpr int kEditFieldId = 2;

// A marker of the map: a bot (by its place in Bots), the start or the finish.
struct TMarkerRef {
  enum Kinds { Bot, Start, Finish } Kind = Bot;
  int Index = 0;
  friend bool operator==(const TMarkerRef&, const TMarkerRef&) = default;
};
TVec& MarkerPos(TFormEdit& f, TMarkerRef m);

// A point appended to the mesh being drawn (which is made when none is being drawn).
QUndoCommand* AddPointCommand(TFormEdit& f, TVec p);
// The mesh being drawn joins the map with the finished mesh's colour and `texture`.
QUndoCommand* FinishMeshCommand(TFormEdit& f, std::string texture);
// The mesh being drawn is dropped (its points come back on undo).
QUndoCommand* DropDrawingCommand(TFormEdit& f, const QString& text);
QUndoCommand* SetTextureCommand(TFormEdit& f, TMesh* mesh, std::string texture);
QUndoCommand* InvertNormalsCommand(TFormEdit& f, TMesh* mesh);
QUndoCommand* AddBotCommand(TFormEdit& f, const TBot& bot);
QUndoCommand* DeleteMeshCommand(TFormEdit& f, TMesh* mesh);
// The map emptied to `sky` alone, start and finish off the area, no bots, nothing drawn.
QUndoCommand* ClearCommand(TFormEdit& f, std::unique_ptr<TMesh> sky);
// What Open puts in place of the map: what was read of the file.
struct TOpenedMap {
  MeshList Meshes;
  TVec StartPoint{-100, -100}, FinishPoint{-100, -100};
  QString Name, Scale;  // the fields' texts
  QString FileName;     // the map's own file; empty when the map is tied to none
};
// The map replaced by `map` (no bots, nothing drawn); undo brings the old map back with its
// bots, its fields, its file name and a mesh that was being drawn.
QUndoCommand* OpenCommand(TFormEdit& f, TOpenedMap map);
// A marker put at `to` (Set Start, Set Finish, or dragged).
QUndoCommand* MoveMarkerCommand(TFormEdit& f, TMarkerRef m, TVec from, TVec to, const QString& text);
QUndoCommand* MoveVertexCommand(TFormEdit& f, TMesh* mesh, int index, TVec from, TVec to);
// The mesh's points replaced by `points` (a point inserted or deleted, the mesh moved).
QUndoCommand* SetPointsCommand(TFormEdit& f, TMesh* mesh, std::vector<TVec> points, const QString& text);
// A copy of `mesh` appended to the map.
QUndoCommand* AddMeshCommand(TFormEdit& f, std::unique_ptr<TMesh> mesh, const QString& text);
// A text typed into the name or scale field. Edits of one field with the same `serial` merge
// into one step; the form starts a new serial when editing of a field finishes.
QUndoCommand* EditFieldCommand(QLineEdit* edit, const QString& from, const QString& to, int serial,
                               const QString& text);
