/*
 * Turns ids into real mouse and key events on the dialog it owns, and reads the controls back for
 * the tests. Click, Type and Key address a control by id, whereas Press and TypeKeys go to
 * whatever has the focus, as TabTo does through Press. The constructor must therefore get the
 * window active before any key is sent.
 */
#include "tests/ui/periods/PeriodEditorDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <stdexcept>

#include "ui/WeekOverview.h"

using periods::Ids;

std::set<int> SharedControlIds() {
  std::set<int> ids = {IDOK,
                       IDCANCEL,
                       Ids::IDC_MEMORISER,
                       Ids::IDC_VILLE,
                       Ids::IDC_STATION,
                       Ids::IDC_DEBUT,
                       Ids::IDC_PREMIER,
                       Ids::IDC_PRECEDENT,
                       Ids::IDC_SUIVANT,
                       Ids::IDC_DERNIER,
                       Ids::IDC_AJOUTER,
                       Ids::IDC_MODIFIER,
                       Ids::IDC_SUPPRIMER_PERIODE,
                       Ids::IDC_DUPLIQUER,
                       Ids::IDC_SUPPRIMER_JOUR};
  // Both loops count on consecutive ids, the days from IDC_LUNDI to IDC_DIMANCHE and the slots
  // from IDC_PREMIER_CRENEAU.
  for (int id = Ids::IDC_LUNDI; id <= Ids::IDC_DIMANCHE; ++id) ids.insert(id);
  for (int s = 0; s < kSlots; ++s) ids.insert(Slot(s));
  return ids;
}

PeriodEditorDriver::PeriodEditorDriver(std::unique_ptr<CDialog> dlg, std::set<int> controlIds)
    : m_dlg(std::move(dlg)), m_ids(std::move(controlIds)) {
  m_dlg->Create();
  // A dialog may end itself during Create; it is then left hidden, and Dialog() lets the caller
  // look at its state.
  if (m_dlg->HasEnded()) return;
  m_dlg->show();
  m_dlg->activateWindow();
  if (!QTest::qWaitForWindowActive(m_dlg.get())) throw std::runtime_error("the editor never got the keyboard");
}

PeriodEditorDriver::~PeriodEditorDriver() {
  // The popup is closed here while the dialog still exists, since m_dlg is destroyed only after
  // this body.
  if (QMenu* menu = OpenMenu()) menu->close();
}

void PeriodEditorDriver::Click(int id) { QTest::mouseClick(FindControl(*m_dlg, id), Qt::LeftButton); }

// Radio buttons react to clicks on their circle.
void PeriodEditorDriver::ClickDay(int day) {
  QWidget* radio = FindControl(*m_dlg, Ids::IDC_LUNDI + day);
  // Six pixels from the left edge at half height falls on the circle, whatever the width of the
  // label.
  QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

void PeriodEditorDriver::Type(int id, const QString& digits) {
  QWidget* edit = FindControl(*m_dlg, id);
  edit->setFocus();
  // Select all, then Delete, so that empty digits leave the field empty instead of keeping the old
  // text.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, digits);
}

void PeriodEditorDriver::Key(int id, int key) { QTest::keyClick(FindControl(*m_dlg, id), static_cast<Qt::Key>(key)); }

QString PeriodEditorDriver::Text(int id) const { return FindControl<QLineEdit>(*m_dlg, id)->text(); }

QDate PeriodEditorDriver::Date() const { return FindControl<QDateEdit>(*m_dlg, Ids::IDC_DEBUT)->date(); }

bool PeriodEditorDriver::Enabled(int id) const { return FindControl(*m_dlg, id)->isEnabled(); }

bool PeriodEditorDriver::Checked(int id) const { return FindControl<QAbstractButton>(*m_dlg, id)->isChecked(); }

std::set<int> PeriodEditorDriver::EnabledIds() const {
  std::set<int> on;
  for (int id : m_ids)
    if (Enabled(id)) on.insert(id);
  return on;
}

void PeriodEditorDriver::Press(int key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = m_dlg->focusWidget();
  QTest::keyClick(target ? target : m_dlg.get(), static_cast<Qt::Key>(key), modifiers);
}

void PeriodEditorDriver::TypeKeys(const QString& text) {
  for (QChar c : text) {
    // The focus is looked up again for each character, because the previous one may have moved it.
    QWidget* target = m_dlg->focusWidget();
    QTest::sendKeyEvent(QTest::Click, target ? target : m_dlg.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

int PeriodEditorDriver::FocusId() const {
  // An unnamed inner widget stands for its nearest named ancestor, the climb stopping at a direct
  // child of the dialog. A name that is not a number, or no focus at all, gives -1.
  const QWidget* focus = m_dlg->focusWidget();
  // The date picker's own edit has the focus for it.
  while (focus && focus->objectName().isEmpty() && focus->parentWidget() != m_dlg.get()) focus = focus->parentWidget();
  bool ok = false;
  const int id = focus ? focus->objectName().toInt(&ok) : -1;
  return ok ? id : -1;
}

bool PeriodEditorDriver::TabTo(int id, bool backwards) {
  // The limit of 80 presses ends the loop when the control can't be reached. No key is sent if it
  // already has the focus.
  for (int i = 0; i < 80 && FocusId() != id; ++i) Press(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
  return FocusId() == id;
}

QMenu* PeriodEditorDriver::OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// One closed earlier may not be deleted yet: the open one is the visible one.
CWeekOverviewDlg* PeriodEditorDriver::Overview() const {
  for (CWeekOverviewDlg* overview : m_dlg->findChildren<CWeekOverviewDlg*>())
    if (overview->isVisible()) return overview;
  return nullptr;
}
