#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

#include "platform/ui/ModalScope.h"

namespace {

// The detail columns of the file list, size and date, written in the
// program's language (French month names, "Ko"), whatever the system's.
class CLocalFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role == Qt::DisplayRole && files && (index.column() == kSize || index.column() == kDate)) {
      const QFileInfo info = files->fileInfo(mapToSource(index));
      const QLocale locale;
      if (index.column() == kDate) return locale.toString(info.lastModified(), QStringLiteral("dd MMM yyyy HH:mm"));
      return info.isDir() ? QString() : locale.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
    }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  // The file system model's columns: name, size, type, date modified.
  static constexpr int kSize = 1;
  static constexpr int kDate = 3;
};

std::vector<CFilePath> AskWithDialog() {
  // No filter, no default extension, no initial name. Whatever the dialog
  // does with the process's directory, it is put back: the database is found
  // through it.
  const QString current = QDir::currentPath();
  std::unique_ptr<QFileDialog> dialog = CreateOpenFilesDialog(QApplication::activeWindow(), current);
  QStringList files;
  {
    CModalScope scope;
    if (dialog->exec() == QDialog::Accepted) files = dialog->selectedFiles();
  }
  QDir::setCurrent(current);
  std::vector<CFilePath> out;
  for (const QString& f : files) out.push_back(CFilePath::FromQString(QDir::toNativeSeparators(f)));
  return out;
}

FileChooser& Chooser() {
  static FileChooser chooser = AskWithDialog;
  return chooser;
}

}  // namespace

// The program's own file dialog on every desktop, so that it looks and reads
// the same everywhere: French texts, and the size, type and date columns
// wide enough for what they hold.
std::unique_ptr<QFileDialog> CreateOpenFilesDialog(QWidget* parent, const QString& folder) {
  auto dialog = std::make_unique<QFileDialog>(parent, QString(), folder);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setViewMode(QFileDialog::Detail);
  dialog->setProxyModel(new CLocalFileColumns(dialog.get()));
  if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  dialog->resize(820, 480);
  return dialog;
}

std::vector<CFilePath> ChooseFilesToOpen() { return Chooser()(); }

FileChooser SetFileChooser(FileChooser chooser) {
  FileChooser previous = std::move(Chooser());
  Chooser() = chooser ? std::move(chooser) : FileChooser(AskWithDialog);
  return previous;
}

namespace {

QString AskWhereToSave(QWidget* parent, const QString& suggestedName) {
  QFileDialog dialog(parent, QString(), QDir::currentPath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.selectFile(suggestedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

SaveFileChooser& SaveChooser() {
  static SaveFileChooser chooser = AskWhereToSave;
  return chooser;
}

}  // namespace

QString ChooseFileToSave(QWidget* parent, const QString& suggestedName) { return SaveChooser()(parent, suggestedName); }

SaveFileChooser SetSaveFileChooser(SaveFileChooser chooser) {
  SaveFileChooser previous = std::move(SaveChooser());
  SaveChooser() = chooser ? std::move(chooser) : SaveFileChooser(AskWhereToSave);
  return previous;
}
