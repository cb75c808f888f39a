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
// TRecord and TList are a numbered record and its store (the
// ReferenceList concept below); TIds names the controls of the editor's
// template (res/dialogs/DlgVilles.h …), which every reference template
// names alike. An editor adds only what is its own: its template, its name
// limit, the default name of a new entry, the words for "this entry" and,
// for cities, the number fields. What does not depend on the records is
// CReferenceEditorBase's (ui/ReferenceEditorBase.h).

#include <algorithm>
#include <concepts>
#include <cstdint>

#include "model/JournalRow.h"
#include "model/RecordStore.h"
#include "model/References.h"
#include "platform/Message.h"
#include "ui/DeleteQuestion.h"
#include "ui/ReferenceEditorBase.h"
#include "ui/ReferenceList.h"
#include "ui/WriteConflict.h"

// A reference list: the store of a numbered record, which has its number
// (NrUnique) and its name (Libelle), read whole and changed as every store
// does (model/RecordStore.h).
template <class TList, class TRecord>
concept ReferenceList = requires(TList& list, const TList& shown, TRecord& record) {
  { record.NrUnique } -> std::convertible_to<std::int32_t>;
  { record.Libelle } -> std::convertible_to<CString>;
  { list.Load() } -> std::same_as<bool>;
  { list.Add(record) } -> std::same_as<bool>;
  { list.Modify(record, 0) } -> std::same_as<bool>;
  { list.Delete(0) } -> std::same_as<bool>;
  { shown.GetSize() } -> std::same_as<int>;
  { shown[0] } -> std::same_as<const TRecord&>;
  { shown.LastOutcome() } -> std::same_as<CRowOutcome>;
};

template <class TRecord, class TList, class TIds>
  requires ReferenceList<TList, TRecord>
class CReferenceEditor : public CReferenceEditorBase {
 public:
  CReferenceEditor(const CSetup& setup, QWidget* parent) : CReferenceEditorBase(TIds::IDD, setup, parent) {}

 protected:
  void BindControls() override { BindReferenceControls<TIds>(); }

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

  TRecord m_current;  // the entry on display; the working copy while editing
  TList m_list;

 private:
  int EntryCount() const override { return m_list.GetSize(); }
  QString LineOf(int index) const override { return ListLine(m_list[index].NrUnique, m_list[index].Libelle); }
  std::string ListTable() const override { return TableOf<typename TList::TBinding>(); }
  CString CurrentJournalKey() const override { return JournalKeyOf(m_current); }
  CString CurrentJournalName() const override { return JournalNameOf(m_current); }

  // Refills the list from the store (reloaded from the database if asked) and
  // shows the entry at select (the first one when it is not there); an empty
  // store shows an empty entry, no selection.
  void FillList(bool reload, int select) override {
    // A failed load has shown its message; the list shows what was read.
    if (reload) m_list.Load();
    if (select < 0 || select >= m_list.GetSize()) select = 0;
    ShowLines(select);
    if (m_list.GetSize() > 0) {
      m_current = m_list[select];
      m_selected = select;
    } else {
      m_current = TRecord();
      m_selected = -1;
    }
    ShowCurrent();
  }

  // The list changes where it differs, and the entry on display stays, or
  // when it was deleted the one now at its place shows.
  bool RefreshList() override {
    TList fresh;
    if (!fresh.Load()) return false;
    if (SameRows(fresh, m_list)) return true;
    const int select = PlaceOfNumber(fresh, m_current.NrUnique, std::max(m_selected, 0));
    m_list = std::move(fresh);
    UpdateLines(select);
    const TRecord shown = m_current;
    m_selected = select;
    m_current = select >= 0 ? m_list[select] : TRecord();
    if (!SameRow(shown, m_current)) ShowCurrent();
    UpdateButtons();
    return true;
  }

  void OnSelchangeList() override {
    const int row = SelectedLine();
    if (row < 0 || row >= m_list.GetSize()) return;  // the list lost its selection: nothing to show
    Browse();
    m_selected = row;
    m_current = m_list[row];
    ShowCurrent();
    UpdateButtons();
  }

  void OnAjouter() override {
    m_adding = true;
    m_current = TRecord();
    m_current.NrUnique = -1;
    m_current.Libelle = CString(m_setup.newName);
    ShowCurrent();
    UpdateButtons();
  }

  void DeleteSelected() override {
    const TRecord loaded = m_list[m_selected];
    CReferences references;
    if (!CountReferences(loaded, references)) return;
    if (references.Any() &&
        AskQuestion(ReferencedDeleteQuestion(m_setup.theKind, loaded.Libelle, references), CAnswer::Non) == CAnswer::Non)
      return;
    if (!m_list.Delete(m_selected)) return;
    if (m_list.LastOutcome() == CRowOutcome::ChangedMeanwhile) {
      TellNotDeleted(m_setup.thisEntry, loaded, m_list[m_selected]);
      FillList(/*reload=*/false, m_selected);
    } else {
      FillList(/*reload=*/false, 0);
    }
    UpdateButtons();
  }

  // An entry deleted meanwhile keeps the user's values in the fields.
  void SaveModified() {
    switch (SaveModification(m_list, m_selected, m_current, m_setup.thisEntry)) {
      case CModifySaved::Written: FillList(/*reload=*/false, 0); break;
      case CModifySaved::CarriedOver:
        ShowLine(m_selected);
        ShowCurrent();
        break;
      case CModifySaved::Dropped: FillList(/*reload=*/false, m_selected); break;
      default: break;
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
        FillList(/*reload=*/true, 0);
      }
      UpdateButtons();
    } else {
      CDialog::OnOK();
    }
  }
};
