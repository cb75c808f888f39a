#pragma once
// Files the export writes whole or not at all: under a temporary name in the
// same folder, renamed over the final name on commit. An existing file is
// refused unless replacing was asked for; a symbolic link of that name is
// then removed first, since QSaveFile would write through it into whatever
// file it points at.

#include <QSaveFile>
#include <QString>

// Opens file for writing at path; on failure returns false with a French
// message naming the file.
bool OpenWholeFile(QSaveFile& file, const QString& path, bool replace, QString& message);

// Renames the complete file into place; on failure false with a message.
bool CommitWholeFile(QSaveFile& file, QString& message);

// Whether path exists as a file or a link (even a dangling one).
bool TakenPath(const QString& path);

// "Le fichier … existe déjà (--remplacer pour le remplacer)".
QString ExistingFileMessage(const QString& path);
