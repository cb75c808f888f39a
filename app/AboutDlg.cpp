#include "app/AboutDlg.h"

#include <QFileInfo>
#include <QLabel>

#include "model/Connection.h"

namespace {

// A file by its full path (operations open it from the current directory);
// a server by its connection settings, password masked.
QString DatabaseInUse() {
  const CDatabaseName& database = CurrentDatabase();
  if (database.IsServer()) return "PostgreSQL : " + QString::fromStdString(database.Display());
  return QFileInfo(QString::fromStdString(database.Text())).absoluteFilePath();
}

// A label wraps only where a line may break: after each '/' and blank too,
// so that a long path or connection string stays inside the box.
QString Breakable(const QString& text) {
  QString breakable;
  for (QChar c : text) {
    breakable += c;
    if (c == '/' || c == ' ') breakable += QChar(0x200B);
  }
  return breakable;
}

}  // namespace

bool CAboutDlg::OnInitDialog() {
  auto* base = Control<QLabel>(res::DlgAbout::IDC_BASE);
  const QString database = DatabaseInUse();
  base->setText(Breakable("Base : " + database));
  base->setToolTip(database);
  return true;
}
