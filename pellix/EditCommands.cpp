// Undoable changes to the editor's map.
#include "EditCommands.h"

#include <QLineEdit>
#include <QUndoCommand>
#include <algorithm>
#include <utility>

#include "LineUnit1.h"

namespace {

const TColor4 kDrawingColor{64, 128, 255, 255};
const TColor4 kFinishedColor{0, 255, 0, 255};

// The press tracker follows the mesh being drawn: pressed at its last point while it has one.
void TrackDrawing(TFormEdit& f) {
  // While a mesh is being drawn, the tracker is released and pressed again at the mesh's last
  // point; with nothing drawn it is only released where it is.
  if (f.NewMesh && f.NewMesh->Count() > 0) {
    const TVec last = f.NewMesh->Points.back();
    f.Click->Release(f.Click->Button, static_cast<int>(last.X), static_cast<int>(last.Y));
    f.Click->Press(f.Click->Button, static_cast<int>(last.X), static_cast<int>(last.Y));
  } else {
    f.Click->Release(f.Click->Button, f.Click->X, f.Click->Y);
  }
}

class AddPoint : public QUndoCommand {
 public:
  AddPoint(TFormEdit& f, TVec p) : QUndoCommand(QObject::tr("Add Point")), f_(f), p_(p) {}
  // The id the form checks for. No mergeWith is given, so each added point stays its own step.
  int id() const override { return kAddPointId; }
  void redo() override {
    if (!f_.NewMesh) {
      // The first point makes the mesh, the same object each time: later steps point at it.
      f_.NewMesh = kept_ ? std::move(kept_) : std::make_unique<TMesh>();
      f_.NewMesh->Color = kDrawingColor;
    }
    f_.NewMesh->Add(p_);
    TrackDrawing(f_);
  }
  void undo() override {
    if (!f_.NewMesh) return;
    if (!f_.NewMesh->Points.empty()) f_.NewMesh->Points.pop_back();
    // The undone point was the mesh's first: the mesh leaves the form, so nothing is being drawn,
    // and it waits here for redo.
    if (f_.NewMesh->Points.empty()) kept_ = std::move(f_.NewMesh);
    TrackDrawing(f_);
  }

 private:
  TFormEdit& f_;
  TVec p_;
  std::unique_ptr<TMesh> kept_;  // the mesh its first point made, while that point is undone
};

class FinishMesh : public QUndoCommand {
 public:
  FinishMesh(TFormEdit& f, std::string texture)
      : QUndoCommand(QObject::tr("Add Mesh")), f_(f), texture_(std::move(texture)) {}
  void redo() override {
    // With no mesh being drawn, redo changes nothing.
    if (!f_.NewMesh) return;
    f_.NewMesh->Color = kFinishedColor;
    f_.NewMesh->Texture = texture_;
    f_.Meshes.push_back(std::move(f_.NewMesh));
    TrackDrawing(f_);
  }
  void undo() override {
    if (f_.Meshes.empty()) return;
    // Takes back the map's last mesh, which is the one redo appended as long as the stack is
    // undone in order.
    f_.NewMesh = std::move(f_.Meshes.back());
    f_.Meshes.pop_back();
    f_.NewMesh->Color = kDrawingColor;
    // texture_ still holds the texture, so redo can set it again.
    f_.NewMesh->Texture.clear();
    TrackDrawing(f_);
  }

 private:
  TFormEdit& f_;
  std::string texture_;
};

class DropDrawing : public QUndoCommand {
 public:
  DropDrawing(TFormEdit& f, const QString& text) : QUndoCommand(text), f_(f) {}
  void redo() override {
    // The mesh being drawn, or none, moves here; undo puts back the same object.
    kept_ = std::move(f_.NewMesh);
    TrackDrawing(f_);
  }
  void undo() override {
    f_.NewMesh = std::move(kept_);
    TrackDrawing(f_);
  }

 private:
  TFormEdit& f_;
  std::unique_ptr<TMesh> kept_;
};

class SetTexture : public QUndoCommand {
 public:
  SetTexture(TMesh* mesh, std::string texture)
      : QUndoCommand(QObject::tr("Set Texture")), mesh_(mesh), other_(std::move(texture)) {}
  // other_ starts as the new texture, and each swap leaves the other value here, so redo and undo
  // are the same step.
  void redo() override { std::swap(mesh_->Texture, other_); }
  void undo() override { std::swap(mesh_->Texture, other_); }

 private:
  TMesh* mesh_;
  std::string other_;  // the texture the mesh does not have now
};

class InvertNormalsCmd : public QUndoCommand {
 public:
  explicit InvertNormalsCmd(TMesh* mesh) : QUndoCommand(QObject::tr("Inversion Normal")), mesh_(mesh) {}
  // Inverting twice restores the mesh, so the same call undoes it.
  void redo() override { InvertNormals(*mesh_); }
  void undo() override { InvertNormals(*mesh_); }  // its own inverse

 private:
  TMesh* mesh_;
};

class AddBot : public QUndoCommand {
 public:
  AddBot(TFormEdit& f, const TBot& bot) : QUndoCommand(QObject::tr("New Bot")), f_(f), bot_(bot) {}
  // The bot counter is not taken back: a number is never given twice.
  void redo() override { f_.Bots.push_back(bot_); }
  void undo() override {
    // The bot that redo appended is the last one when the stack is undone in order.
    if (!f_.Bots.empty()) f_.Bots.pop_back();
  }

 private:
  TFormEdit& f_;
  TBot bot_;
};

class DeleteMesh : public QUndoCommand {
 public:
  DeleteMesh(TFormEdit& f, TMesh* mesh) : QUndoCommand(QObject::tr("Delete")), f_(f), mesh_(mesh) {}
  void redo() override {
    auto it = std::find_if(f_.Meshes.begin(), f_.Meshes.end(),
                           [this](const auto& m) { return m.get() == mesh_; });
    if (it == f_.Meshes.end()) return;
    // The place is remembered so undo puts the mesh back at the same index, keeping the meshes'
    // order; if the mesh is not found, nothing is kept and undo does nothing.
    index_ = static_cast<size_t>(it - f_.Meshes.begin());
    kept_ = std::move(*it);
    f_.Meshes.erase(it);
  }
  void undo() override {
    if (!kept_) return;
    // min keeps the index within the list.
    f_.Meshes.insert(f_.Meshes.begin() + static_cast<std::ptrdiff_t>(std::min(index_, f_.Meshes.size())),
                     std::move(kept_));
  }

 private:
  TFormEdit& f_;
  TMesh* mesh_;
  size_t index_ = 0;
  std::unique_ptr<TMesh> kept_;  // while deleted
};

// Swaps the whole document with the one it keeps: the cleared map on redo, the old one on undo.
class Clear : public QUndoCommand {
 public:
  // The replacement starts as the sky alone, with no bots, nothing drawn and both markers at
  // (-100, -100); the first redo swaps it with the form's map.
  Clear(TFormEdit& f, std::unique_ptr<TMesh> sky) : QUndoCommand(QObject::tr("Clear")), f_(f) {
    meshes_.push_back(std::move(sky));
  }
  void redo() override { Swap(); }
  void undo() override { Swap(); }

 private:
  void Swap() {
    std::swap(f_.Meshes, meshes_);
    std::swap(f_.Bots, bots_);
    std::swap(f_.StartPoint, start_);
    std::swap(f_.FinishPoint, finish_);
    std::swap(f_.NewMesh, drawing_);
    TrackDrawing(f_);
  }
  TFormEdit& f_;
  MeshList meshes_;
  std::vector<TBot> bots_;
  TVec start_{-100, -100}, finish_{-100, -100};
  std::unique_ptr<TMesh> drawing_;
};

class Open : public QUndoCommand {
 public:
  Open(TFormEdit& f, TOpenedMap map) : QUndoCommand(QObject::tr("Open")), f_(f), map_(std::move(map)) {}
  void redo() override { Swap(); }
  void undo() override { Swap(); }

 private:
  void Swap() {
    std::swap(f_.Meshes, map_.Meshes);
    // bots_ and drawing_ start empty, so the opened map has no bots and nothing drawn; the old
    // ones wait here.
    std::swap(f_.Bots, bots_);
    std::swap(f_.StartPoint, map_.StartPoint);
    std::swap(f_.FinishPoint, map_.FinishPoint);
    std::swap(f_.NewMesh, drawing_);
    std::swap(f_.FileName, map_.FileName);
    SwapText(f_.EditName, map_.Name);
    SwapText(f_.EditScale, map_.Scale);
    TrackDrawing(f_);
  }
  static void SwapText(QLineEdit* edit, QString& other) {
    const QString shown = edit->text();
    // The text is set only when it differs, so an unchanged field keeps its cursor.
    if (shown != other) edit->setText(other);
    other = shown;
  }
  TFormEdit& f_;
  TOpenedMap map_;  // the map that is not shown now
  std::vector<TBot> bots_;
  std::unique_ptr<TMesh> drawing_;
};

class MoveMarker : public QUndoCommand {
 public:
  MoveMarker(TFormEdit& f, TMarkerRef m, TVec from, TVec to, const QString& text)
      : QUndoCommand(text), f_(f), m_(m), from_(from), to_(to) {}
  // MarkerPos is looked up on each call; for a bot it indexes Bots by m_.Index.
  void redo() override { MarkerPos(f_, m_) = to_; }
  void undo() override { MarkerPos(f_, m_) = from_; }

 private:
  TFormEdit& f_;
  TMarkerRef m_;
  TVec from_, to_;
};

class MoveVertex : public QUndoCommand {
 public:
  MoveVertex(TMesh* mesh, int index, TVec from, TVec to)
      : QUndoCommand(QObject::tr("Move Point")), mesh_(mesh), index_(index), from_(from), to_(to) {}
  void redo() override { (*mesh_)[index_] = to_; }
  void undo() override { (*mesh_)[index_] = from_; }

 private:
  TMesh* mesh_;
  int index_;
  TVec from_, to_;
};

class SetPoints : public QUndoCommand {
 public:
  SetPoints(TMesh* mesh, std::vector<TVec> points, const QString& text)
      : QUndoCommand(text), mesh_(mesh), other_(std::move(points)) {}
  void redo() override { std::swap(mesh_->Points, other_); }
  void undo() override { std::swap(mesh_->Points, other_); }

 private:
  TMesh* mesh_;
  std::vector<TVec> other_;  // the points the mesh does not hold now
};

class AddMesh : public QUndoCommand {
 public:
  AddMesh(TFormEdit& f, std::unique_ptr<TMesh> mesh, const QString& text)
      : QUndoCommand(text), f_(f), held_(std::move(mesh)), mesh_(held_.get()) {}
  void redo() override {
    if (held_) f_.Meshes.push_back(std::move(held_));
  }
  void undo() override {
    auto it = std::find_if(f_.Meshes.begin(), f_.Meshes.end(), [this](const auto& m) { return m.get() == mesh_; });
    if (it == f_.Meshes.end()) return;
    // If the mesh was the current one, the selection is cleared, so the form does not keep
    // pointing at a mesh outside the map.
    if (f_.CurrentMesh == mesh_) f_.CurrentMesh = nullptr, f_.Picked = false;
    held_ = std::move(*it);
    f_.Meshes.erase(it);
  }

 private:
  TFormEdit& f_;
  std::unique_ptr<TMesh> held_;  // while the mesh is out of the map
  TMesh* mesh_;
};

class EditField : public QUndoCommand {
 public:
  EditField(QLineEdit* edit, const QString& from, const QString& to, int serial, const QString& text)
      : QUndoCommand(text), edit_(edit), from_(from), to_(to), serial_(serial) {}
  int id() const override { return kEditFieldId; }
  bool mergeWith(const QUndoCommand* other) override {
    // Qt's stack offers only commands with the same id, so other is an EditField.
    const auto* o = static_cast<const EditField*>(other);
    // A merge keeps this command's from_ and takes the newer to_: typing "a", "ab", "abc" with one
    // serial gives one step from the old text to "abc".
    if (o->edit_ != edit_ || o->serial_ != serial_) return false;
    to_ = o->to_;
    return true;
  }
  // Pushed after the user typed: setting the same text again would move the cursor.
  void redo() override { Set(to_); }
  void undo() override { Set(from_); }

 private:
  void Set(const QString& t) {
    if (edit_->text() != t) edit_->setText(t);
  }
  QLineEdit* edit_;
  QString from_, to_;
  int serial_;
};

}  // namespace

// When Kind is Bot, m.Index must be a valid place in Bots; Start and Finish ignore it.
TVec& MarkerPos(TFormEdit& f, TMarkerRef m) {
  switch (m.Kind) {
    case TMarkerRef::Start: return f.StartPoint;
    case TMarkerRef::Finish: return f.FinishPoint;
    case TMarkerRef::Bot: break;
  }
  return f.Bots[static_cast<size_t>(m.Index)].Pos;
}

QUndoCommand* AddPointCommand(TFormEdit& f, TVec p) { return new AddPoint(f, p); }
QUndoCommand* FinishMeshCommand(TFormEdit& f, std::string texture) {
  return new FinishMesh(f, std::move(texture));
}
QUndoCommand* DropDrawingCommand(TFormEdit& f, const QString& text) { return new DropDrawing(f, text); }
// The form argument is not used by this or the other commands that change only a mesh.
QUndoCommand* SetTextureCommand(TFormEdit&, TMesh* mesh, std::string texture) {
  return new SetTexture(mesh, std::move(texture));
}
QUndoCommand* InvertNormalsCommand(TFormEdit&, TMesh* mesh) { return new InvertNormalsCmd(mesh); }
QUndoCommand* AddBotCommand(TFormEdit& f, const TBot& bot) { return new AddBot(f, bot); }
QUndoCommand* DeleteMeshCommand(TFormEdit& f, TMesh* mesh) { return new DeleteMesh(f, mesh); }
QUndoCommand* ClearCommand(TFormEdit& f, std::unique_ptr<TMesh> sky) { return new Clear(f, std::move(sky)); }
QUndoCommand* OpenCommand(TFormEdit& f, TOpenedMap map) { return new Open(f, std::move(map)); }
QUndoCommand* MoveMarkerCommand(TFormEdit& f, TMarkerRef m, TVec from, TVec to, const QString& text) {
  return new MoveMarker(f, m, from, to, text);
}
QUndoCommand* MoveVertexCommand(TFormEdit&, TMesh* mesh, int index, TVec from, TVec to) {
  return new MoveVertex(mesh, index, from, to);
}
QUndoCommand* SetPointsCommand(TFormEdit&, TMesh* mesh, std::vector<TVec> points, const QString& text) {
  return new SetPoints(mesh, std::move(points), text);
}
QUndoCommand* AddMeshCommand(TFormEdit& f, std::unique_ptr<TMesh> mesh, const QString& text) {
  return new AddMesh(f, std::move(mesh), text);
}
QUndoCommand* EditFieldCommand(QLineEdit* edit, const QString& from, const QString& to, int serial,
                               const QString& text) {
  return new EditField(edit, from, to, serial, text);
}
