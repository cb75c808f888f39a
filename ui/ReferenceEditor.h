#pragma once
// The list-and-edit pattern shared by the cities, stations and targets editors.
//
// The dialog shows the whole store in list 1026, one line per entry in store
// order ("%4d\t%s": number, tab, name), and the entry on display in the name
// edit 1027 (and, for cities, in the two number fields). It has three modes:
//   browse  — the list picks the entry; OK and Cancel close the editor;
//   modify  — "Modifier": the fields edit the entry on display; OK writes it;
//   add     — "Ajouter": the fields edit a new entry; OK inserts it.
// Every change goes to the database at once through the store; a store that
// fails has already shown the engine's message, and the editor then simply
// stays in its mode with the user's values still in the fields.
//
// TRecord has NrUnique and Libelle; TList is its store (Load, Add, Modify,
// Delete, GetSize, operator[]). An editor adds only what is its own: its
// template, its name limit, the default name of a new entry and, for cities,
// the number fields.

#include <QListWidget>

#include "platform/ui/CDialog.h"
#include "ui/ReferenceList.h"

// Control ids common to dialogs 136, 137 and 139.
namespace refid {
inline constexpr int Ajouter = 5;
inline constexpr int Supprimer = 1022;
inline constexpr int List = 1026;
inline constexpr int Name = 1027;
inline constexpr int Modifier = 1071;
}  // namespace refid

template <class TRecord, class TList>
class CReferenceEditor : public CDialog {
 public:
  // What distinguishes one reference editor from another.
  struct Setup {
    int templateId;
    int nameLimit;        // characters the name may hold
    const char* newName;  // shown by "Ajouter", e.g. "Nouvelle Ville"
  };

  CReferenceEditor(const Setup& setup, QWidget* parent) : CDialog(setup.templateId, parent), m_setup(setup) {}

 protected:
  bool OnInitDialog() override {
    CDialog::OnInitDialog();
    m_ListBox = Item<QListWidget>(refid::List);
    InstallReferenceListDelegate(m_ListBox);
    connect(m_ListBox, &QListWidget::currentRowChanged, this, [this](int) {
      if (!IsFilling()) OnSelchangeList();
    });
    this->OnClicked(refid::Ajouter, &CReferenceEditor::OnAjouter);
    this->OnClicked(refid::Modifier, &CReferenceEditor::OnModifier);
    this->OnClicked(refid::Supprimer, &CReferenceEditor::OnSupprimer);

    FillList(true);
    UpdateButtons();
    UpdateData(false);
    return true;
  }

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, refid::Name, m_Nom);
    DDV_MaxChars(pDX, m_Nom, m_setup.nameLimit);
  }

  // Refills the list from the store (reloaded from the database if asked) and
  // shows the first entry; an empty store shows an empty entry, no selection.
  void FillList(bool reload) {
    // A failed load has shown its message; the list shows what was read.
    if (reload) m_List.Load();
    Filling([&] {
      FillReferenceList(m_ListBox, m_List.GetSize(), [&](int i) { return ListLine(m_List[i].NrUnique, m_List[i].Libelle); });
      if (m_List.GetSize() > 0) m_ListBox->setCurrentRow(0);
    });
    if (m_List.GetSize() > 0) {
      m_Current = m_List[0];
      m_nSelected = 0;
    } else {
      m_Current = TRecord();
      m_nSelected = -1;
    }
    ShowCurrent();
  }

  // Copies the entry on display into the members and shows them.
  virtual void ShowCurrent() {
    m_Nom = m_Current.Libelle;
    UpdateData(false);
  }

  // Reads and checks the fields; the name loses its surrounding blanks. The
  // number and the position of the entry are left alone.
  virtual bool ReadControls() {
    if (!UpdateData(true)) return false;
    m_Nom.Trim();
    m_Current.Libelle = m_Nom;
    return true;
  }

  void UpdateButtons() {
    const bool browsing = !m_bModifying && !m_bAdding;
    const bool hasEntry = m_nSelected != -1;
    // "Supprimer" stays enabled while modifying, but its command is ignored.
    EnableItem(refid::Supprimer, m_bModifying || (browsing && hasEntry));
    EnableItem(refid::Modifier, browsing && hasEntry);
    EnableItem(refid::Ajouter, browsing);
    EnableItem(refid::Name, true);
    EnableItem(refid::List, browsing);
    EnableItem(IDOK, true);
    EnableItem(IDCANCEL, !browsing);
  }

  void OnSelchangeList() {
    const int row = m_ListBox->currentRow();
    if (row < 0 || row >= m_List.GetSize()) return;  // the list lost its selection: nothing to show
    m_bModifying = m_bAdding = false;
    m_nSelected = row;
    m_Current = m_List[row];
    ShowCurrent();
    UpdateButtons();
  }

  void OnModifier() {
    m_bModifying = true;
    UpdateButtons();
    // Whatever was typed while browsing gives way to the stored values.
    UpdateData(false);
  }

  void OnAjouter() {
    m_bAdding = true;
    m_Current = TRecord();
    m_Current.NrUnique = -1;
    m_Current.Libelle = CString(m_setup.newName);
    ShowCurrent();
    UpdateButtons();
  }

  // Deletes at once, without a question: the operator asked for it.
  void OnSupprimer() {
    if (m_nSelected == -1 || m_bModifying || m_bAdding) return;
    if (!m_List.Delete(m_nSelected)) return;
    FillList(false);
    UpdateButtons();
  }

  void OnOK() override {
    if (m_bModifying) {
      if (!ReadControls()) return;
      if (m_List.Modify(m_Current, m_nSelected)) {
        m_bModifying = false;
        FillList(false);
      }
      UpdateButtons();
    } else if (m_bAdding) {
      if (!ReadControls()) return;
      m_Current.NrUnique = 0;
      if (m_List.Add(m_Current)) {
        m_bAdding = false;
        // Reloaded, so the new entry shows the number the database gave it.
        FillList(true);
      }
      UpdateButtons();
    } else {
      CDialog::OnOK();
    }
  }

  void OnCancel() override {
    if (!m_bModifying && !m_bAdding) {
      CDialog::OnCancel();
      return;
    }
    m_bModifying = m_bAdding = false;
    FillList(false);
    UpdateButtons();
  }

  QListWidget* m_ListBox = nullptr;
  CString m_Nom;
  bool m_bModifying = false;
  bool m_bAdding = false;
  TRecord m_Current;
  int m_nSelected = -1;
  TList m_List;

 private:
  Setup m_setup;
};
