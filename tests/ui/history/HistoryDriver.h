#pragma once
// Drives « Historique » the way a user does: keys to whichever control has
// the focus, controls found by their ids, and a reading of what the window
// shows — the list's lines, the detail, the state, which buttons are enabled.

#include <QString>
#include <QStringList>
#include <memory>

#include "res/dialogs/DlgHistorique.h"
#include "ui/DlgHistorique.h"

namespace history {

using Ids = res::DlgHistorique;

// The window's lines, one column of them, top first.
QStringList Column(const CDlgHistorique& dlg, int column);
// The journal's numbers of the lines listed, top first.
std::vector<std::int32_t> Numbers(const CDlgHistorique& dlg);
QString Detail(const CDlgHistorique& dlg);
QString State(const CDlgHistorique& dlg);
bool Enabled(const CDlgHistorique& dlg, int id);
// The line selected (-1: none).
int SelectedRow(const CDlgHistorique& dlg);

// The control with the focus by its id, a date picker's own edit counted as
// the picker (-1 for none or one without id).
int FocusId(const CDlgHistorique& dlg);
void Press(CDlgHistorique& dlg, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types each character as a key event carrying its text (accents included).
void TypeKeys(CDlgHistorique& dlg, const QString& text);
// Tab until the control has the focus; false if it never does.
bool TabTo(CDlgHistorique& dlg, int id);
// Tab to the text field and type text in it, then Enter.
void FilterByText(CDlgHistorique& dlg, const QString& text);
// Tab to a date's box, tick it and type the day (JJMMAAAA), then Enter.
void FilterByDay(CDlgHistorique& dlg, int boxId, const QString& ddmmyyyy);
// Tab to the table drop-down and type the start of a table's name.
void FilterByTable(CDlgHistorique& dlg, const QString& start);

// A window built over parent (or alone) and shown with the keyboard.
std::unique_ptr<CDlgHistorique> Open(CHistoryRow row = {});
// Shows a built dialog and gives it the keyboard.
void ShowActive(QWidget& dlg);
// The window an editor opened over itself (nullptr when none is open).
CDlgHistorique* OpenedOver(const QWidget& editor);

}  // namespace history
