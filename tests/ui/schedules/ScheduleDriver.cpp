/*
 * Operates a schedule editor in a test by sending Qt mouse and key events to its controls, and
 * reads back what those controls show. The constructor takes over an editor already created, shows
 * it and waits until its window is active, since the keyboard methods rely on the dialog's focus
 * widget. From then on a test alternates actions with readings taken straight from the widgets, so
 * the owned dialog is the sole state kept here. TabTo is built from FocusId and Press, and the
 * free function Enabling condenses the enabled controls into one comparable string.
 */
#include "tests/ui/schedules/ScheduleDriver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cctype>
#include <stdexcept>

namespace schedule {

std::string Enabling(const CDialog& dlg) {
  // The result is dereferenced at once, so every id asked for below must exist in the dialog's
  // template.
  const auto on = [&](int id) { return FindControl(dlg, id)->isEnabled(); };
  const auto letter = [&](int id, char c) { return on(id) ? static_cast<char>(std::toupper(c)) : c; };
  const auto word = [&](int id, std::string w) {
    if (on(id))
      for (char& c : w) c = static_cast<char>(std::toupper(c));
    return w;
  };
  std::string out = "liste:";
  out += letter(kAjouterListe, 'a');
  out += letter(kSupprimerListe, 's');
  out += letter(kModifierListe, 'm');
  out += " nav:";
  out += on(kPremier) ? '<' : '-';
  out += on(kPrecedent) ? '<' : '-';
  out += on(kSuivant) ? '>' : '-';
  out += on(kDernier) ? '>' : '-';
  out += ' ' + word(kDebut, "date") + ' ' + word(kCle, "cle") + ' ' + word(kCoefficient, "coef") + " ligne:";
  out += letter(kAjouterLigne, 'a');
  out += letter(kModifierLigne, 'm');
  out += letter(kSupprimerLigne, 's');
  out += ' ' + word(kOk, "ok") + ' ' + word(kAnnuler, "annuler");
  return out;
}

Driver::Driver(std::unique_ptr<CDialog> dlg) : m_dlg(std::move(dlg)) {
  // An editor that ended itself while being created stays hidden but owned, so a test can still
  // ask how it ended.
  if (m_dlg->HasEnded()) return;
  m_dlg->show();
  m_dlg->activateWindow();
  if (!QTest::qWaitForWindowActive(m_dlg.get())) throw std::runtime_error("the editor never got the keyboard");
}

void Driver::Click(int id) { QTest::mouseClick(FindControl<QPushButton>(*m_dlg, id), Qt::LeftButton); }

void Driver::ClickLine(int row) {
  auto* list = FindControl<QListWidget>(*m_dlg, kListe);
  // The click position below is relative to the viewport, so a row scrolled out of sight must be
  // brought in first.
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

void Driver::Retype(int id, const QString& text) {
  auto* edit = FindControl<QLineEdit>(*m_dlg, id);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  // Characters travel as event text, not as key codes, so no key mapping is needed and the edit
  // still filters its input: "1a2" in a digits-only field leaves "12".
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Driver::TypeDate(const QDate& date) {
  auto* picker = FindControl<QDateEdit>(*m_dlg, kDebut);
  picker->setFocus(Qt::TabFocusReason);  // the day is selected, as after a Tab
  picker->setSelectedSection(QDateTimeEdit::DaySection);
  // 6 January 2025 is typed as 06012025 without separators; a section that is full passes the
  // typing on to the next.
  for (QChar c : date.toString(QStringLiteral("ddMMyyyy")))
    QTest::sendKeyEvent(QTest::Click, m_dlg->focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Driver::ChooseStation(int index) {
  auto* combo = FindControl<QComboBox>(*m_dlg, kStation);
  combo->setFocus();
  // Bounded: the editor may refuse the change (an edit the user keeps).
  for (int i = 0; i < combo->count() && combo->currentIndex() != index; ++i)
    QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

QString Driver::Text(int id) const { return FindControl<QLineEdit>(*m_dlg, id)->text(); }

QStringList Driver::Lines() const {
  auto* list = FindControl<QListWidget>(*m_dlg, kListe);
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

int Driver::CurrentLine() const { return FindControl<QListWidget>(*m_dlg, kListe)->currentRow(); }

QDate Driver::Date() const { return FindControl<QDateEdit>(*m_dlg, kDebut)->date(); }

void Driver::Press(int key, Qt::KeyboardModifiers modifiers) {
  // With no focus widget the key goes to the dialog itself, so Escape or Enter still has a
  // receiver.
  QWidget* target = m_dlg->focusWidget();
  QTest::keyClick(target ? target : m_dlg.get(), static_cast<Qt::Key>(key), modifiers);
}

int Driver::FocusId() const {
  const QWidget* focus = m_dlg->focusWidget();
  // The date picker's own edit has the focus for it.
  while (focus && focus->objectName().isEmpty() && focus->parentWidget() != m_dlg.get()) focus = focus->parentWidget();
  bool ok = false;
  const int id = focus ? focus->objectName().toInt(&ok) : -1;
  return ok ? id : -1;
}

bool Driver::TabTo(int id) {
  // The focus is checked before each Tab, so a control that already has it costs no key press; 40
  // presses bound the search.
  for (int i = 0; i < 40 && FocusId() != id; ++i) Press(Qt::Key_Tab);
  return FocusId() == id;
}

}  // namespace schedule
