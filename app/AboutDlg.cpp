#include "app/AboutDlg.h"

#include <QFileInfo>
#include <QLabel>

#include "db/Schema.h"
#include "model/Connection.h"

namespace {

// A file by its full path (operations open it from the current directory);
// a server by its connection settings, password masked.
QString DatabaseInUse() {
  const CDatabaseName& database = CurrentDatabase();
  if (database.IsServer()) return "PostgreSQL : " + QString::fromStdString(database.Display());
  return QFileInfo(QString::fromStdString(database.Text())).absoluteFilePath();
}

// Whether the database keeps the journal of changes, and when it is one made
// before the journal, how to give it one. Asked of the database without a
// message: the box says what it could not tell.
QString JournalInUse() {
  try {
    if (CDbConnection::HasTable(CurrentDatabase(), JournalTable().name))
      return QStringLiteral("Journal des modifications : oui");
    return QStringLiteral("Pas de journal des modifications : kestrane-createdb --journal en ajoute un");
  } catch (const CDaoException&) {
    return QStringLiteral("Journal des modifications : inconnu, la base n'a pas pu être lue");
  }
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
  Control<QLabel>(res::DlgAbout::IDC_JOURNAL)->setText(JournalInUse());
  return true;
}
