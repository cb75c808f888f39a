#include "tests/ui/reference/EditorDriver.h"

#include <QTest>

namespace editor {

QListWidget* List(const CDialog& dlg) { return dlg.Item<QListWidget>(kList); }
QLineEdit* Edit(const CDialog& dlg, int id) { return dlg.Item<QLineEdit>(id); }

QStringList Lines(const CDialog& dlg) {
  QStringList lines;
  for (int i = 0; i < List(dlg)->count(); ++i) lines << List(dlg)->item(i)->text();
  return lines;
}

QString Text(const CDialog& dlg, int id) { return Edit(dlg, id)->text(); }

void Click(CDialog& dlg, int buttonId) { QTest::mouseClick(dlg.Item<QPushButton>(buttonId), Qt::LeftButton); }

void ClickLine(CDialog& dlg, int row) {
  QListWidget* list = List(dlg);
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

void Clear(CDialog& dlg, int editId) {
  QLineEdit* edit = Edit(dlg, editId);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
}

void Type(CDialog& dlg, int editId, const QString& text) {
  QLineEdit* edit = Edit(dlg, editId);
  edit->setFocus();
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Retype(CDialog& dlg, int editId, const QString& text) {
  Clear(dlg, editId);
  Type(dlg, editId, text);
}

std::string Enabling(const CDialog& dlg) {
  std::string out;
  for (int id : {kSupprimer, kModifier, kAjouter, kName, kList, kOk, kAnnuler}) {
    if (!out.empty()) out += ' ';
    out += std::to_string(id) + (dlg.GetDlgItem(id)->isEnabled() ? '+' : '-');
  }
  return out;
}

}  // namespace editor
