#pragma once
// The open-file service of the imports: several files may be chosen, and the
// current directory never changes (the database is opened by its bare name
// relative to it). Tests replace the chooser and hand it paths.
// A chosen file is named by its file-system bytes (CFilePath), so that any
// file the dialog shows can be opened, whatever the characters of its name.

#include <QFileDialog>
#include <functional>
#include <memory>
#include <vector>

#include "platform/CFilePath.h"
#include "platform/ScopedOverride.h"

using FileChooser = std::function<std::vector<CFilePath>()>;

// Asks the user for one or more files; an empty result means cancelled.
std::vector<CFilePath> ChooseFilesToOpen();

// Replaces the chooser (tests); returns the previous one.
FileChooser SetFileChooser(FileChooser chooser);

// The dialog the default chooser runs, opened on folder: several existing
// files, detail view, dates and sizes in the program's language, columns as
// wide as their contents.
std::unique_ptr<QFileDialog> CreateOpenFilesDialog(QWidget* parent, const QString& folder);

// Replaces the chooser for the lifetime of the guard.
using ScopedFileChooser = CScopedOverride<FileChooser, &SetFileChooser>;

// The save-file service of the exports: one file, suggested by name in the
// current directory, an existing one replaced only once the user agreed.
// Tests replace the chooser and hand it a path; an empty result means cancelled.
using SaveFileChooser = std::function<QString(QWidget* parent, const QString& suggestedName)>;
QString ChooseFileToSave(QWidget* parent, const QString& suggestedName);
SaveFileChooser SetSaveFileChooser(SaveFileChooser chooser);
using ScopedSaveFileChooser = CScopedOverride<SaveFileChooser, &SetSaveFileChooser>;
