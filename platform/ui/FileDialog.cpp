#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {

std::vector<CString> AskWithDialog() {
  // No filter, no default extension, no initial name. Whatever the dialog
  // does with the process's directory, it is put back: the database is found
  // through it.
  const QString current = QDir::currentPath();
  const QStringList files = QFileDialog::getOpenFileNames(QApplication::activeWindow(), QString(), current);
  QDir::setCurrent(current);
  std::vector<CString> out;
  for (const QString& f : files) out.push_back(CString::FromQString(QDir::toNativeSeparators(f)));
  return out;
}

FileChooser& Chooser() {
  static FileChooser chooser = AskWithDialog;
  return chooser;
}

}  // namespace

std::vector<CString> ChooseFilesToOpen() { return Chooser()(); }

FileChooser SetFileChooser(FileChooser chooser) {
  FileChooser previous = std::move(Chooser());
  Chooser() = chooser ? std::move(chooser) : FileChooser(AskWithDialog);
  return previous;
}
