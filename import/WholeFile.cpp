/*
 * Writes a file through QSaveFile: OpenWholeFile prepares it, the caller writes, and
 * CommitWholeFile puts the content under its final name. Both return false with a French message
 * on failure.
 */
#include "import/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString CannotWrite(const QString& path, const QString& why) {
  return QStringLiteral("Écriture du fichier %1 impossible : %2").arg(Shown(path), why);
}

}  // namespace

bool TakenPath(const QString& path) {
  const QFileInfo info(path);
  // exists() follows links and is false for one whose target is gone; isSymLink() makes that name
  // count as taken too.
  return info.exists() || info.isSymLink();
}

QString ExistingFileMessage(const QString& path) {
  return QStringLiteral("Le fichier %1 existe déjà (--remplacer pour le remplacer)").arg(Shown(path));
}

bool OpenWholeFile(QSaveFile& file, const QString& path, bool replace, QString& message) {
  if (TakenPath(path)) {
    if (!replace) {
      message = ExistingFileMessage(path) + QLatin1Char('.');
      return false;
    }
    // QSaveFile would follow the link and replace its target; with the link removed, the new file
    // takes the link's own place.
    if (QFileInfo(path).isSymLink()) QFile::remove(path);
  }
  file.setFileName(path);
  if (file.open(QIODevice::WriteOnly)) return true;
  message = CannotWrite(path, file.errorString());
  return false;
}

bool CommitWholeFile(QSaveFile& file, QString& message) {
  if (file.commit()) return true;
  message = CannotWrite(file.fileName(), file.errorString());
  return false;
}
