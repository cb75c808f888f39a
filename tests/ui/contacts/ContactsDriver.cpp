/*
 * Works the CDlgMailFax editor by keyboard alone, so a control that Tab cannot reach fails the
 * test. Push, Retype and Choose first go through TabTo, and keys are sent to the widget holding
 * the focus. Each action therefore starts where the last one left the focus, while the reading
 * methods leave it alone.
 */
#include "tests/ui/contacts/ContactsDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace contacts {

Driver::Driver() : m_dlg(std::make_unique<CDlgMailFax>()) {
  m_dlg->Create();
  // A dialog that ended during Create is never shown, as waiting for its window would fail.
  if (m_dlg->HasEnded()) return;
  m_dlg->show();
  m_dlg->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(m_dlg.get())) << "the editor never got the keyboard";
}

QString Driver::Text(int editId) const { return FindControl<QLineEdit>(*m_dlg, editId)->text(); }

// Gives one string to compare, in fixed order, such as "Ajouter+ Modifier- Supprimer- OK-
// Cancel+".
std::string Driver::Enabling() const {
  const std::pair<int, const char*> buttons[] = {
      {Ids::IDC_AJOUTER, "Ajouter"}, {Ids::IDC_MODIFIER, "Modifier"}, {Ids::IDC_SUPPRIMER, "Supprimer"},
      {IDOK, "OK"},                  {IDCANCEL, "Cancel"}};
  std::string out;
  for (const auto& [id, name] : buttons) {
    if (!out.empty()) out += ' ';
    out += std::string(name) + (FindControl(*m_dlg, id)->isEnabled() ? '+' : '-');
  }
  return out;
}

// Gives -1 when nothing has the focus or the widget's object name is not a number.
int Driver::FocusId() const {
  const QWidget* focus = m_dlg->focusWidget();
  bool ok = false;
  const int id = focus ? focus->objectName().toInt(&ok) : -1;
  return ok ? id : -1;
}

bool Driver::FocusOnPushButton() const { return qobject_cast<QPushButton*>(m_dlg->focusWidget()) != nullptr; }

void Driver::Press(int key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = m_dlg->focusWidget();
  QTest::keyClick(target ? target : m_dlg.get(), static_cast<Qt::Key>(key), modifiers);
}

void Driver::TabTo(int id) {
  for (int i = 0; i < 20 && FocusId() != id; ++i) Press(Qt::Key_Tab);
  EXPECT_EQ(FocusId(), id) << "Tab never reached control " << id;
}

void Driver::Push(int buttonId) {
  TabTo(buttonId);
  Press(Qt::Key_Space);
}

void Driver::Retype(int editId, const QString& text) {
  TabTo(editId);
  Press(Qt::Key_A, Qt::ControlModifier);
  Press(Qt::Key_Delete);
  QWidget* edit = m_dlg->focusWidget();
  // Sent as text without a key code, so accented letters need no key of their own.
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Driver::Choose(int comboId, int index) {
  TabTo(comboId);
  auto* combo = FindControl<QComboBox>(*m_dlg, comboId);
  // Stops after count() presses, so a selection that will not move cannot loop forever.
  for (int i = 0; i < combo->count() && combo->currentIndex() != index; ++i)
    Press(combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
  EXPECT_EQ(combo->currentIndex(), index);
}

}  // namespace contacts
