// The maps folder beside the program or in the player's data folder.
#include "MapsFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A folder that exists and can be written to, or that can be made now.
bool UsableFolder(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return info.isDir() && info.isWritable();
  return QDir().mkpath(path);
}

QString UserMapsFolder() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  // The XDG rule: a relative value is to be ignored.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.local/share";
  return QDir::cleanPath(base + "/tarvost/Pellix/Maps");
}

}  // namespace

MapsFolderResult MapsFolder(const QString& appDir, bool installed) {
  const QString own = QDir::cleanPath(QDir(appDir).absoluteFilePath("Maps"));
  if (!installed && QFileInfo(appDir).isWritable() && UsableFolder(own)) return {own, true};
  const QString user = UserMapsFolder();
  return {user, UsableFolder(user)};
}
