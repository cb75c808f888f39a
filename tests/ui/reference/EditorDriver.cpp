/*
 * Finds a dialog's controls by id, sends them mouse and key events, and reads back what they show.
 * Click, ClickLine, Clear, Type and Retype aim at a given control, while Press and TypeKeys follow
 * the focus, which FocusId reports and TabTo moves. ShowActive comes before any of these, so that
 * the dialog is the active window when keys arrive. No state is kept here: controls are looked up
 * anew on each call.
 */
#include "tests/ui/reference/EditorDriver.h"

#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace editor {

QListWidget* List(const CDialog& dlg) { return FindControl<QListWidget>(dlg, kList); }
QLineEdit* Edit(const CDialog& dlg, int id) { return FindControl<QLineEdit>(dlg, id); }

QStringList Lines(const CDialog& dlg) {
  QStringList lines;
  for (int i = 0; i < List(dlg)->count(); ++i) lines << List(dlg)->item(i)->text();
  return lines;
}

QString Text(const CDialog& dlg, int id) { return Edit(dlg, id)->text(); }

void Click(CDialog& dlg, int buttonId) { QTest::mouseClick(FindControl<QPushButton>(dlg, buttonId), Qt::LeftButton); }

void ClickLine(CDialog& dlg, int row) {
  QListWidget* list = List(dlg);
  // The click lands at the centre of the line's rectangle in viewport coordinates, which for a
  // line scrolled out of view would fall outside the viewport.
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
  // The line edit inserts the event's text, so an accented letter needs no key code of its own.
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Retype(CDialog& dlg, int editId, const QString& text) {
  Clear(dlg, editId);
  Type(dlg, editId, text);
}

void ShowActive(CDialog& dlg) {
  dlg.show();
  dlg.activateWindow();
  if (!QTest::qWaitForWindowActive(&dlg)) throw std::runtime_error("the dialog never got the keyboard");
}

void Press(CDialog& dlg, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = dlg.focusWidget();
  QTest::keyClick(target ? target : &dlg, key, modifiers);
}

void TypeKeys(CDialog& dlg, const QString& text) {
  for (QChar c : text) {
    QWidget* target = dlg.focusWidget();
    QTest::sendKeyEvent(QTest::Click, target ? target : &dlg, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

int FocusId(const CDialog& dlg) {
  const QWidget* focus = dlg.focusWidget();
  bool ok = false;
  // A name that is not a number leaves ok false, so it gives -1 rather than toInt's 0.
  const int id = focus ? focus->objectName().toInt(&ok) : -1;
  return ok ? id : -1;
}

void TabTo(CDialog& dlg, int id) {
  // The cap of 20 presses turns a control that Tab cannot reach, such as a disabled one, into a
  // failed expectation instead of an endless loop.
  for (int i = 0; i < 20 && FocusId(dlg) != id; ++i) Press(dlg, Qt::Key_Tab);
  EXPECT_EQ(FocusId(dlg), id) << "Tab never reached control " << id;
}

std::string Enabling(const CDialog& dlg) {
  const std::pair<int, const char*> controls[] = {{kSupprimer, "Supprimer"}, {kModifier, "Modifier"},
                                                  {kAjouter, "Ajouter"},     {kName, "Nom"},
                                                  {kList, "Liste"},          {kOk, "OK"},
                                                  {kAnnuler, "Annuler"}};
  std::string out;
  for (const auto& [id, name] : controls) {
    if (!out.empty()) out += ' ';
    out += std::string(name) + (FindControl(dlg, id)->isEnabled() ? '+' : '-');
  }
  return out;
}

}  // namespace editor
