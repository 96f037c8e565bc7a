// Where the editor's file dialogs start: the "Maps" folder beside the program while that
// folder can be written to, else the player's own $XDG_DATA_HOME/tarvost/Pellix/Maps (with
// ~/.local/share standing in for an unset XDG_DATA_HOME). Relies on Qt Core only.
#pragma once

#include <QString>

struct MapsFolderResult {
  QString Path;   // absolute, no trailing separator
  bool Ok = true; // false when the folder is missing and could not be made
};

// appDir: the program's folder. installed: the program runs from an install tree, whose folders
// are never written to, whatever their permissions say. The folder chosen is made when missing.
MapsFolderResult MapsFolder(const QString& appDir, bool installed = false);
