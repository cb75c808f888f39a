#pragma once
// The list-and-edit pattern shared by the cities, stations and targets editors.
//
// The dialog shows the whole store in its list, one line per entry in store
// order ("%4d\t%s": number, tab, name), and the entry on display in the name
// edit (and, for cities, in the two number fields). It has three modes:
//   browse  — the list picks the entry; OK and Cancel close the editor;
//   modify  — "Modifier": the fields edit the entry on display; OK writes it;
//   add     — "Ajouter": the fields edit a new entry; OK inserts it.
// Every change goes to the database at once through the store; a store that
// fails has already shown the engine's message, and the editor then simply
// stays in its mode with the user's values still in the fields. A save or a
// deletion that finds the entry changed by someone else since the list was
// loaded writes nothing and says so (ui/WriteConflict.h). Deleting an entry
// that periods, format lists or contacts still refer to asks first.
//
// The editor opens with the focus on its list, and after "Supprimer" the
// focus goes back there: Enter or Space then never deletes a second entry.
//
// In browse mode the list shows what other operators save (ui/StayCurrent.h),
// the entry on display kept by its number; its context menu opens the
// journal's lines of that entry (ui/HistoryEntry.h).
//
// TRecord has NrUnique and Libelle; TList is its store (Load, Add, Modify,
// Delete, GetSize, operator[], LastOutcome); TIds names the controls of the
// editor's template (res/dialogs/DlgVilles.h …), which every reference
// template names alike. An editor adds only what is its own: its template, its
// name limit, the default name of a new entry, the words for "this entry" and,
// for cities, the number fields.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <optional>

#include "model/JournalRow.h"
#include "model/References.h"
#include "model/Rights.h"
#include "platform/Message.h"
#include "platform/ui/CDialog.h"
#include "ui/DeleteQuestion.h"
#include "ui/HistoryEntry.h"
#include "ui/ReferenceList.h"
#include "ui/StayCurrent.h"
#include "ui/VanishedEntry.h"
#include "ui/WriteConflict.h"

template <class TRecord, class TList, class TIds>
class CReferenceEditor : public CDialog {
 public:
  // What distinguishes one reference editor from another.
  struct CSetup {
    int nameLimit;          // characters the name may hold
    const char* newName;    // shown by "Ajouter", e.g. "Nouvelle Ville"
    const char* thisEntry;  // "Cette ville", for the vanished-entry and changed-entry messages
    const char* theKind;    // "La ville", for the question before deleting one that others refer to
    const char* table;      // the table it writes, "Villes": a login that may only read it gets a read-only editor
  };

  CReferenceEditor(const CSetup& setup, QWidget* parent) : CDialog(TIds::IDD, parent), m_setup(setup) {}

 protected:
  QWidget* InitialFocus() const override { return m_listBox; }

  void BindControls() override {
    m_listBox = Control<QListWidget>(TIds::IDC_LISTE);
    m_nomEdit = Control<QLineEdit>(TIds::IDC_NOM);
    m_ajouter = Control<QPushButton>(TIds::IDC_AJOUTER);
    m_modifier = Control<QPushButton>(TIds::IDC_MODIFIER);
    m_supprimer = Control<QPushButton>(TIds::IDC_SUPPRIMER);
    m_ok = Control<QPushButton>(IDOK);
    m_annuler = Control<QPushButton>(IDCANCEL);
  }

  bool OnInitDialog() override {
    CDialog::OnInitDialog();
    SetUpReferenceList(m_listBox);
    GrowWith(m_listBox->geometry());  // a larger editor shows more of the list
    connect(m_listBox, &QListWidget::currentRowChanged, this, [this](int) {
      if (!IsFilling()) OnSelchangeList();
    });
    OnClicked(m_ajouter, &CReferenceEditor::OnAjouter);
    OnClicked(m_modifier, &CReferenceEditor::OnModifier);
    OnClicked(m_supprimer, &CReferenceEditor::OnSupprimer);
    AddEditShortcuts(m_modifier, m_ok, [this] { return m_modifying || m_adding; });
    if (!MayWrite(m_setup.table)) MakeReadOnly({m_ajouter, m_modifier, m_supprimer});

    m_stayCurrent.Start({TableOf<typename TList::TBinding>()});
    FillList(true);
    UpdateButtons();
    UpdateData(false);
    return true;
  }

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, m_nomEdit, m_nom);
    DDV_MaxChars(pDX, m_nom, m_setup.nameLimit);
  }

  // Refills the list from the store (reloaded from the database if asked) and
  // shows the entry at select (the first one unless told); an empty store
  // shows an empty entry, no selection.
  void FillList(bool reload, int select = 0) {
    // A failed load has shown its message; the list shows what was read.
    if (reload) m_list.Load();
    if (select < 0 || select >= m_list.GetSize()) select = 0;
    Filling([&] {
      FillReferenceList(m_listBox, m_list.GetSize(), [&](int i) { return ListLine(m_list[i].NrUnique, m_list[i].Libelle); });
      if (m_list.GetSize() > 0) m_listBox->setCurrentRow(select);
    });
    if (m_list.GetSize() > 0) {
      m_current = m_list[select];
      m_selected = select;
    } else {
      m_current = TRecord();
      m_selected = -1;
    }
    ShowCurrent();
  }

  // Copies the entry on display into the members and shows them.
  virtual void ShowCurrent() {
    m_nom = m_current.Libelle;
    UpdateData(false);
  }

  // Reads and checks the fields; the name loses its surrounding blanks. The
  // number and the position of the entry are left alone.
  virtual bool ReadControls() {
    if (!UpdateData(true)) return false;
    m_nom.Trim();
    m_current.Libelle = m_nom;
    return true;
  }

  void UpdateButtons() {
    const bool browsing = !m_modifying && !m_adding;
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

  // What other operators saved, in browse mode: the list changes where it
  // differs, and the entry on display stays, or when it was deleted the one
  // now at its place shows.
  bool RefreshList() {
    TList fresh;
    if (!fresh.Load()) return false;
    if (SameRows(fresh, m_list)) return true;
    const int select = PlaceOfNumber(fresh, m_current.NrUnique, std::max(m_selected, 0));
    m_list = std::move(fresh);
    Filling([&] {
      UpdateReferenceList(m_listBox, m_list.GetSize(), [&](int i) { return ListLine(m_list[i].NrUnique, m_list[i].Libelle); });
      if (select >= 0) m_listBox->setCurrentRow(select);
    });
    const TRecord shown = m_current;
    m_selected = select;
    m_current = select >= 0 ? m_list[select] : TRecord();
    if (!SameRow(shown, m_current)) ShowCurrent();
    UpdateButtons();
    return true;
  }

  void OnSelchangeList() {
    const int row = m_listBox->currentRow();
    if (row < 0 || row >= m_list.GetSize()) return;  // the list lost its selection: nothing to show
    m_modifying = m_adding = false;
    m_selected = row;
    m_current = m_list[row];
    ShowCurrent();
    UpdateButtons();
  }

  void OnModifier() {
    m_modifying = true;
    UpdateButtons();
    // Whatever was typed while browsing gives way to the stored values.
    UpdateData(false);
  }

  void OnAjouter() {
    m_adding = true;
    m_current = TRecord();
    m_current.NrUnique = -1;
    m_current.Libelle = CString(m_setup.newName);
    ShowCurrent();
    UpdateButtons();
  }

  // Deletes at once when nothing refers to the entry; otherwise asks, Non
  // by default. The focus then rests on the list, never on "Supprimer".
  void OnSupprimer() {
    if (m_selected == -1 || m_modifying || m_adding) return;
    DeleteSelected();
    FocusSafePlace();
  }

  void DeleteSelected() {
    const TRecord loaded = m_list[m_selected];
    CReferences references;
    if (!CountReferences(loaded, references)) return;
    if (references.Any() &&
        AskQuestion(ReferencedDeleteQuestion(m_setup.theKind, loaded.Libelle, references), CAnswer::Non) == CAnswer::Non)
      return;
    if (!m_list.Delete(m_selected)) return;
    if (m_list.LastOutcome() == CRowOutcome::ChangedMeanwhile) {
      TellNotDeleted(m_setup.thisEntry, loaded, m_list[m_selected]);
      FillList(false, m_selected);
    } else {
      FillList(false);
    }
    UpdateButtons();
  }

  // A save that found the entry changed meanwhile asks whether to carry the
  // user's values over (staying in modify mode with them on the stored
  // version) or to drop them (browsing the stored version).
  void SaveModified() {
    const TRecord loaded = m_list[m_selected];
    if (!m_list.Modify(m_current, m_selected)) return;
    switch (m_list.LastOutcome()) {
      case CRowOutcome::Written:
        m_modifying = false;
        FillList(false);
        break;
      case CRowOutcome::ChangedMeanwhile:
        if (std::optional<TRecord> carried = CarryEditsOver(m_setup.thisEntry, loaded, m_current, m_list[m_selected])) {
          Filling([&] { m_listBox->item(m_selected)->setText(ListLine(m_list[m_selected].NrUnique, m_list[m_selected].Libelle)); });
          m_current = *carried;
          ShowCurrent();
        } else {
          m_modifying = false;
          FillList(false, m_selected);
        }
        break;
      default:
        // Deleted meanwhile: the user's values stay in the fields.
        ShowMessage(VanishedEntryMessage(m_setup.thisEntry));
        break;
    }
  }

  void OnOK() override {
    if (m_modifying) {
      if (!ReadControls()) return;
      SaveModified();
      UpdateButtons();
    } else if (m_adding) {
      if (!ReadControls()) return;
      m_current.NrUnique = 0;
      if (m_list.Add(m_current)) {
        m_adding = false;
        // Reloaded, so the new entry shows the number the database gave it.
        FillList(true);
      }
      UpdateButtons();
    } else {
      CDialog::OnOK();
    }
  }

  void OnCancel() override {
    if (!m_modifying && !m_adding) {
      CDialog::OnCancel();
      return;
    }
    m_modifying = m_adding = false;
    FillList(false);
    UpdateButtons();
  }

  // Controls, bound once the template is built.
  QListWidget* m_listBox = nullptr;
  QLineEdit* m_nomEdit = nullptr;
  QPushButton* m_ajouter = nullptr;
  QPushButton* m_modifier = nullptr;
  QPushButton* m_supprimer = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_annuler = nullptr;

  CString m_nom;  // exchanged with the name edit
  bool m_modifying = false;
  bool m_adding = false;
  TRecord m_current;    // the entry on display; the working copy while editing
  int m_selected = -1;  // its position in the list, -1 when the list is empty
  TList m_list;

 private:
  CSetup m_setup;
  CStayCurrent m_stayCurrent{*this, [this] { return !m_modifying && !m_adding; },
                             [this](const CDbChanges&) { return RefreshList(); }};
  CHistoryEntry m_history{*this,
                          [this] {
                            return CHistoryRow{m_setup.table, m_selected >= 0 ? JournalKeyOf(m_current) : CString()};
                          },
                          [this] { return !m_modifying && !m_adding; }};
};
