/*
 * Runs the part of a schedule editor that does not depend on the entry type. OnInitDialog wires
 * the buttons to the virtual hooks, starts the watch on the tables, then loads the lists and shows
 * the first. From then on the mode, m_currentList and m_currentEntry are the shared state: the
 * hooks change them, and EnableControls derives from them what can be used, so it must run after
 * each change.
 */
#include "ui/ScheduleEditorBase.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "model/Rights.h"
#include "ui/TabStopList.h"

// The count is handed over as a call because ListCount is pure virtual here and the derived
// class's store is not yet built.
CScheduleEditorBase::CScheduleEditorBase(const CSetup& setup, QWidget* parent)
    : CDialog(setup.templateId, parent), m_setup(setup), m_pager(m_currentList, [this] { return ListCount(); }) {}

// Asks the controls rather than the mode, so that a call in the middle of EnableControls does not
// name a field that is still grey.
QWidget* CScheduleEditorBase::SafeFocus() const {
  if (!m_listBox) return CDialog::SafeFocus();  // not bound yet
  if (IsEditing()) {
    if (m_datePicker->isEnabled()) return m_datePicker;
    if (m_keyEdit->isEnabled()) return m_keyEdit;
  }
  return m_listBox;
}

void CScheduleEditorBase::BindScheduleControls(int ajouterListe, int supprimerListe, int modifierListe, int debut,
                                               int keyEdit, int coefficient, int liste, int ajouterLigne,
                                               int modifierLigne, int supprimerLigne) {
  m_ajouterListe = Control<QPushButton>(ajouterListe);
  m_supprimerListe = Control<QPushButton>(supprimerListe);
  m_modifierListe = Control<QPushButton>(modifierListe);
  m_datePicker = Control<QDateEdit>(debut);
  m_keyEdit = Control<QLineEdit>(keyEdit);
  m_coefficientEdit = Control<QLineEdit>(coefficient);
  m_listBox = Control<QListWidget>(liste);
  m_ajouterLigne = Control<QPushButton>(ajouterLigne);
  m_modifierLigne = Control<QPushButton>(modifierLigne);
  m_supprimerLigne = Control<QPushButton>(supprimerLigne);
  m_ok = Control<QPushButton>(IDOK);
  m_annuler = Control<QPushButton>(IDCANCEL);
}

bool CScheduleEditorBase::OnInitDialog() {
  SetTabStops(m_listBox, kTabStop);
  GrowWith(m_listBox->geometry());  // a larger editor shows more of the list
  m_pager.Attach(*this, [this] { ShowCurrentList(0); });
  AddEditShortcuts(m_modifierListe, m_ok, [this] { return IsEditing(); });
  if (!MayWrite(StoreTable().c_str()))
    MakeReadOnly({m_ajouterListe, m_modifierListe, m_supprimerListe, m_ajouterLigne, m_modifierLigne, m_supprimerLigne});
  OnClicked(m_ajouterListe, &CScheduleEditorBase::OnAjouterListe);
  OnClicked(m_modifierListe, &CScheduleEditorBase::OnModifierListe);
  OnClicked(m_supprimerListe, &CScheduleEditorBase::OnSupprimerListe);
  OnClicked(m_ajouterLigne, &CScheduleEditorBase::OnAjouterLigne);
  OnClicked(m_modifierLigne, &CScheduleEditorBase::OnModifierLigne);
  OnClicked(m_supprimerLigne, &CScheduleEditorBase::OnSupprimerLigne);
  // Filling the box moves its current row too. Without the test, OnSelchangeListe would overwrite
  // m_currentEntry before ShowLines has selected that row.
  connect(m_listBox, &QListWidget::currentRowChanged, this, [this](int) {
    if (!IsFilling()) OnSelchangeListe();
  });
  std::vector<std::string> tables = OwnTables();
  tables.push_back(StoreTable());
  m_stayCurrent.Start(std::move(tables));
  if (!LoadOwnChoosers()) {
    EndDialog(0);
    return false;
  }
  ReloadAndBrowse();
  return true;
}

void CScheduleEditorBase::ReloadAndBrowse() {
  Browse();
  LoadStore();
  m_currentList = ListCount() > 0 ? 0 : -1;
  ShowCurrentList(0);
}

// Drops the edit and shows the stored list again; in browse mode, closes.
void CScheduleEditorBase::OnCancel() {
  if (!IsEditing()) {
    CDialog::OnCancel();
    return;
  }
  // The mode changes first because ShowCurrentList ends in EnableControls, which reads it. The
  // stored list is then copied over the edited one, which drops the edit.
  Browse();
  ShowCurrentList(0);
}

void CScheduleEditorBase::ExchangeCoefficientAndDate(CDataExchange* pDX, double coefficientMax) {
  DDX_Text(pDX, m_coefficientEdit, m_coefficient);
  DDV_MinMaxDouble(pDX, m_coefficient, 0, coefficientMax);
  DDX_DateTimeCtrl(pDX, m_datePicker, m_date);
}

void CScheduleEditorBase::ShowLines(const QStringList& lines) {
  Filling([&] {
    FillLines(m_listBox, lines);
    if (m_currentEntry != -1) m_listBox->setCurrentRow(m_currentEntry);
  });
}

int CScheduleEditorBase::SelectedLine() const { return m_listBox->currentRow(); }

void CScheduleEditorBase::EnableControls() {
  const bool browsing = !IsEditing();
  const bool onList = m_currentList != -1;
  const bool onEntry = m_currentEntry != -1;
  // The start date identifies a stored list, so it can be picked only for a new one; when
  // modifying, typing starts at the key.
  m_datePicker->setEnabled(m_adding);
  m_keyEdit->setEnabled(!browsing);
  m_coefficientEdit->setEnabled(!browsing);
  m_ajouterListe->setEnabled(browsing);
  // Enabled while modifying, where its command is ignored.
  m_supprimerListe->setEnabled((browsing && onList) || m_modifying);
  m_modifierListe->setEnabled(browsing && onList);
  m_pager.Enable(browsing);
  m_ajouterLigne->setEnabled(!browsing);
  m_modifierLigne->setEnabled(!browsing && onEntry);
  m_supprimerLigne->setEnabled(!browsing && onEntry);
  m_ok->setEnabled(true);
  m_annuler->setEnabled(!browsing);
  m_stayCurrent.ModeShown();
}

// The choosers come first because they decide stationMoved. The lists are then read again if the
// station moved, an earlier read failed or their own table changed; a change to a drop-down's
// table alone ends here with true.
bool CScheduleEditorBase::RefreshScreen(const CDbChanges& changed) {
  bool stationMoved = false;
  if (!RefreshOwnChoosers(changed, stationMoved)) return false;
  if (!stationMoved && !m_listsBehind && !changed.Includes(StoreTable())) return true;
  return RefreshLists(stationMoved);
}

void CScheduleEditorBase::OnSupprimerListe() {
  // DeleteCurrentList uses m_currentList unchecked, so -1 must stop here, as must a click while
  // modifying, when the button is enabled.
  if (IsEditing() || m_currentList == -1) return;
  DeleteCurrentList();
  FocusSafePlace();
}
