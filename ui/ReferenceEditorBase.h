#pragma once
// What the reference editors (ui/ReferenceEditor.h) do whatever their
// records: the list box, the name edit and the buttons, their enabling, the
// modes, the refresh of what other operators save, and the journal's entry.
// What needs the records themselves — the store and the entry on display —
// the template gives through the hooks below.

#include <string>

#include "platform/CString.h"
#include "platform/ui/CDialog.h"
#include "ui/EditMode.h"
#include "ui/HistoryEntry.h"
#include "ui/StayCurrent.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class CReferenceEditorBase : public CDialog, protected CEditMode {
 public:
  // What distinguishes one reference editor from another.
  struct CSetup {
    int nameLimit;          // characters the name may hold
    const char* newName;    // shown by "Ajouter", e.g. "Nouvelle Ville"
    const char* thisEntry;  // "Cette ville", for the vanished-entry and changed-entry messages
    const char* theKind;    // "La ville", for the question before deleting one that others refer to
  };

 protected:
  CReferenceEditorBase(int templateId, const CSetup& setup, QWidget* parent);

  QWidget* InitialFocus() const override;

  // Binds the controls every reference template has, from the ids TIds names.
  template <class TIds>
  void BindReferenceControls() {
    BindReferenceControls(TIds::IDC_LISTE, TIds::IDC_NOM, TIds::IDC_AJOUTER, TIds::IDC_MODIFIER, TIds::IDC_SUPPRIMER);
  }

  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;

  // --- What the template gives, over its records --------------------------
  virtual int EntryCount() const = 0;
  // The list box's line of the entry at index ("%4d\t%s").
  virtual QString LineOf(int index) const = 0;
  virtual std::string ListTable() const = 0;
  // The entry on display: the journal's key of it, and its name there now.
  virtual CString CurrentJournalKey() const = 0;
  virtual CString CurrentJournalName() const = 0;
  // Refills the list from the store (reloaded from the database if asked)
  // and shows the entry at select.
  virtual void FillList(bool reload, int select) = 0;
  // What other operators saved, in browse mode.
  virtual bool RefreshList() = 0;
  // The list box's selection, and the buttons.
  virtual void OnSelchangeList() = 0;
  virtual void OnAjouter() = 0;
  virtual void DeleteSelected() = 0;

  // --- For the template -----------------------------------------------------
  // Every line anew, the entry at select selected (none in an empty list);
  // or only the lines that differ, the view kept where it is.
  void ShowLines(int select);
  void UpdateLines(int select);
  // The line of the entry at index drawn again.
  void ShowLine(int index);
  int SelectedLine() const;
  void UpdateButtons();

  // Controls, bound once the template is built.
  QListWidget* m_listBox = nullptr;
  QLineEdit* m_nomEdit = nullptr;
  QPushButton* m_ajouter = nullptr;
  QPushButton* m_modifier = nullptr;
  QPushButton* m_supprimer = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_annuler = nullptr;

  CString m_nom;        // exchanged with the name edit
  int m_selected = -1;  // the position of the entry on display in the list, -1 when the list is empty
  CSetup m_setup;

 private:
  void BindReferenceControls(int liste, int nom, int ajouter, int modifier, int supprimer);
  void OnModifier();
  // Deletes at once when nothing refers to the entry; otherwise asks, Non
  // by default. The focus then rests on the list, never on "Supprimer".
  void OnSupprimer();

  CStayCurrent m_stayCurrent{*this, [this] { return !IsEditing(); }, [this](const CDbChanges&) { return RefreshList(); }};
  CHistoryEntry m_history{
      *this,
      [this] {
        const CString table(ListTable().c_str());
        if (m_selected < 0) return CHistoryRow{table, {}, {}};
        return CHistoryRow{table, CurrentJournalKey(), [this] { return CurrentJournalName(); }};
      },
      [this] { return !IsEditing(); }};
};
