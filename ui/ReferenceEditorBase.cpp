/*
 * Runs the list box, name edit and buttons of a reference editor, and leaves whatever touches the
 * records to virtual hooks. Opening the dialog wires the signals, then loads the list and shows
 * its first entry. From there the buttons switch between browsing and editing. The mode flags and
 * m_selected are the shared state, and UpdateButtons derives the enabling from both, so it has to
 * run after either changes.
 */
#include "ui/ReferenceEditorBase.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "model/Rights.h"
#include "ui/ReferenceList.h"

CReferenceEditorBase::CReferenceEditorBase(int templateId, const CSetup& setup, QWidget* parent)
    : CDialog(templateId, parent), m_setup(setup) {}

QWidget* CReferenceEditorBase::InitialFocus() const { return m_listBox; }

void CReferenceEditorBase::BindReferenceControls(int liste, int nom, int ajouter, int modifier, int supprimer) {
  m_listBox = Control<QListWidget>(liste);
  m_nomEdit = Control<QLineEdit>(nom);
  m_ajouter = Control<QPushButton>(ajouter);
  m_modifier = Control<QPushButton>(modifier);
  m_supprimer = Control<QPushButton>(supprimer);
  m_ok = Control<QPushButton>(IDOK);
  m_annuler = Control<QPushButton>(IDCANCEL);
}

bool CReferenceEditorBase::OnInitDialog() {
  CDialog::OnInitDialog();
  SetUpReferenceList(m_listBox);
  GrowWith(m_listBox->geometry());  // a larger editor shows more of the list
  // The signal also fires when code moves the current row. Without the IsFilling test, each refill
  // would re-enter OnSelchangeList, which returns to browse mode and overwrites the entry on
  // display.
  connect(m_listBox, &QListWidget::currentRowChanged, this, [this](int) {
    if (!IsFilling()) OnSelchangeList();
  });
  OnClicked(m_ajouter, &CReferenceEditorBase::OnAjouter);
  OnClicked(m_modifier, &CReferenceEditorBase::OnModifier);
  OnClicked(m_supprimer, &CReferenceEditorBase::OnSupprimer);
  AddEditShortcuts(m_modifier, m_ok, [this] { return IsEditing(); });
  // A login that may only read the table gets a read-only editor.
  if (!MayWrite(ListTable().c_str())) MakeReadOnly({m_ajouter, m_modifier, m_supprimer});

  m_stayCurrent.Start({ListTable()});
  // Comes before UpdateButtons because it sets m_selected, which decides whether Modifier and
  // Supprimer are enabled.
  FillList(/*reload=*/true, 0);
  UpdateButtons();
  UpdateData(false);
  return true;
}

void CReferenceEditorBase::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, m_nomEdit, m_nom);
  DDV_MaxChars(pDX, m_nom, m_setup.nameLimit);
}

void CReferenceEditorBase::OnCancel() {
  if (!IsEditing()) {
    CDialog::OnCancel();
    return;
  }
  // Cancelling an edit keeps the dialog open: the stored rows replace the working copy without a
  // database read, and the first entry shows, not the one being edited.
  Browse();
  FillList(/*reload=*/false, 0);
  UpdateButtons();
}

void CReferenceEditorBase::ShowLines(int select) {
  Filling([&] {
    FillReferenceList(m_listBox, EntryCount(), [&](int i) { return LineOf(i); });
    if (EntryCount() > 0) m_listBox->setCurrentRow(select);
  });
}

void CReferenceEditorBase::UpdateLines(int select) {
  Filling([&] {
    UpdateReferenceList(m_listBox, EntryCount(), [&](int i) { return LineOf(i); });
    // An emptied list gives select = -1, and no row is then made current.
    if (select >= 0) m_listBox->setCurrentRow(select);
  });
}

void CReferenceEditorBase::ShowLine(int index) {
  Filling([&] { m_listBox->item(index)->setText(LineOf(index)); });
}

int CReferenceEditorBase::SelectedLine() const { return m_listBox->currentRow(); }

void CReferenceEditorBase::UpdateButtons() {
  const bool browsing = !IsEditing();
  const bool hasEntry = m_selected != -1;
  // "Supprimer" stays enabled while modifying, but its command is ignored.
  m_supprimer->setEnabled(m_modifying || (browsing && hasEntry));
  m_modifier->setEnabled(browsing && hasEntry);
  m_ajouter->setEnabled(browsing);
  m_nomEdit->setEnabled(true);
  m_listBox->setEnabled(browsing);
  m_ok->setEnabled(true);
  m_annuler->setEnabled(!browsing);
  m_stayCurrent.ModeShown();
}

void CReferenceEditorBase::OnModifier() {
  m_modifying = true;
  UpdateButtons();
  // Whatever was typed while browsing gives way to the stored values.
  UpdateData(false);
}

void CReferenceEditorBase::OnSupprimer() {
  // The mode test is needed because the button stays enabled while modifying; the -1 test keeps
  // DeleteSelected from indexing an empty store.
  if (m_selected == -1 || IsEditing()) return;
  DeleteSelected();
  FocusSafePlace();
}
