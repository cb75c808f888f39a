/*
 * Plays a user at the history window: keys go to whichever widget has the focus, and results are
 * read back from the controls and the list's model. Nothing is stored between calls, so each
 * helper starts from the focus the previous one left. The filter helpers combine TabTo, TypeKeys
 * and Press, and a failed ASSERT_TRUE in them ends only the helper, not the calling test.
 */
#include "tests/ui/history/HistoryDriver.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <stdexcept>

#include "ui/JournalModel.h"

namespace history {

QStringList Column(const CDlgHistorique& dlg, int column) {
  QStringList cells;
  const CJournalModel& model = *dlg.Model();
  // rowCount covers the lines read so far, so a long journal yields only its loaded pages.
  for (int r = 0; r < model.rowCount(); ++r) cells << model.index(r, column).data().toString();
  return cells;
}

std::vector<std::int32_t> Numbers(const CDlgHistorique& dlg) {
  std::vector<std::int32_t> numbers;
  for (int r = 0; r < dlg.Model()->rowCount(); ++r) numbers.push_back(dlg.Model()->Entry(r).line.NrUnique);
  return numbers;
}

QString Detail(const CDlgHistorique& dlg) { return FindControl<QPlainTextEdit>(dlg, Ids::IDC_DETAIL)->toPlainText(); }
QString State(const CDlgHistorique& dlg) { return FindControl<QLabel>(dlg, Ids::IDC_ETAT)->text(); }

bool Enabled(const CDlgHistorique& dlg, int id) {
  const QWidget* control = FindControl(dlg, id);
  if (!control) throw std::runtime_error("no control " + std::to_string(id));
  return control->isEnabled();
}

int SelectedRow(const CDlgHistorique& dlg) {
  const QModelIndex current = FindControl<QTableView>(dlg, Ids::IDC_JOURNAL)->currentIndex();
  return current.isValid() ? current.row() : -1;
}

int FocusId(const CDlgHistorique& dlg) {
  // Ids are numeric object names and toInt gives 0 for others, so the climb goes from a picker's
  // inner edit up to the numbered control, stopping at the dialog's direct child.
  const QWidget* focus = dlg.focusWidget();
  while (focus && focus->objectName().toInt() == 0 && focus->parentWidget() != &dlg) focus = focus->parentWidget();
  bool ok = false;
  const int id = focus ? focus->objectName().toInt(&ok) : -1;
  return ok ? id : -1;
}

void Press(CDlgHistorique& dlg, int key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = dlg.focusWidget();
  QTest::keyClick(target ? target : &dlg, static_cast<Qt::Key>(key), modifiers);
}

void TypeKeys(CDlgHistorique& dlg, const QString& text) {
  for (const QChar c : text) {
    // Looked up again for each character, since a key may move the focus.
    QWidget* target = dlg.focusWidget();
    QTest::sendKeyEvent(QTest::Click, target ? target : &dlg, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

bool TabTo(CDlgHistorique& dlg, int id) {
  // The limit ends the loop when the control cannot be reached by Tab.
  for (int i = 0; i < 30 && FocusId(dlg) != id; ++i) Press(dlg, Qt::Key_Tab);
  return FocusId(dlg) == id;
}

void FilterByText(CDlgHistorique& dlg, const QString& text) {
  ASSERT_TRUE(TabTo(dlg, Ids::IDC_TEXTE));
  // Selects the old text so that typing replaces it; an empty text types nothing and leaves it.
  Press(dlg, Qt::Key_A, Qt::ControlModifier);
  TypeKeys(dlg, text);
  Press(dlg, Qt::Key_Return);
}

void FilterByDay(CDlgHistorique& dlg, int boxId, const QString& ddmmyyyy) {
  ASSERT_TRUE(TabTo(dlg, boxId));
  // Space toggles, so the box must be unticked beforehand.
  Press(dlg, Qt::Key_Space);
  Press(dlg, Qt::Key_Tab);  // the box's date
  TypeKeys(dlg, ddmmyyyy);
  Press(dlg, Qt::Key_Return);
}

void FilterByTable(CDlgHistorique& dlg, const QString& start) {
  ASSERT_TRUE(TabTo(dlg, Ids::IDC_TABLE));
  TypeKeys(dlg, start);
}

void ShowActive(QWidget& dlg) {
  dlg.show();
  dlg.activateWindow();
  if (!QTest::qWaitForWindowActive(&dlg)) throw std::runtime_error("the window never got the keyboard");
}

std::unique_ptr<CDlgHistorique> Open(CHistoryRow row) {
  auto dlg = std::make_unique<CDlgHistorique>(std::move(row));
  dlg->Create();
  // A dialog that ended during Create is returned unshown, for the caller to check HasEnded.
  if (!dlg->HasEnded()) ShowActive(*dlg);
  return dlg;
}

CDlgHistorique* OpenedOver(const QWidget& editor) {
  for (CDlgHistorique* window : editor.findChildren<CDlgHistorique*>())
    if (window->isVisible()) return window;
  return nullptr;
}

}  // namespace history
