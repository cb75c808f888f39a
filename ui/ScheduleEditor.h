#pragma once
// The editors of the coefficient schedules: dated lists of (key, coefficient)
// entries — a station's format lists (formats by name), the spot and the
// financial discount schedules (tiers by palier).
//
// The user pages through the stored lists in the store's order ("| <", "<<",
// ">>", "> |"), one at a time: its start date above, its entries in the list
// box, the selected entry in the two edits below. Three modes:
//   browse  — nothing can be typed; OK closes, "Annuler" is grey;
//   add     — list "Ajouter": a new list, dated by the picker;
//   modify  — list "Modifier": a copy of the list on display.
// In add and modify mode the entry buttons compose the working copy (the
// edited list); nothing reaches the database before OK, which writes it, and
// "Annuler" drops it and shows the stored list again. List "Supprimer"
// deletes the list on display at once, without a question; after it, and
// after an entry's "Supprimer", the focus goes back to the list box. A save
// or a deletion that finds the list changed by another operator writes
// nothing and says what changed (ui/WriteConflict.h).
//
// TSchedule says what the entries are (the Schedule concept below). An
// editor adds what is its own by overriding LoadStore, StoreTable,
// AcceptNewEntry and PrepareNewList, and for a drop-down OwnTables,
// LoadOwnChoosers and RefreshOwnChoosers (the formats editor: its station
// and its name rule).
// What does not depend on TSchedule is CScheduleEditorBase's
// (ui/ScheduleEditorBase.h).
//
// In browse mode the editor shows what other operators save
// (ui/StayCurrent.h): the list on display stays (by its start date, else the
// one in force that day), and so does the entry selected in it (by its key).
// Its context menu opens the journal's lines of the list on display
// (ui/HistoryEntry.h).

#include <QString>
#include <algorithm>
#include <concepts>
#include <optional>
#include <utility>
#include <vector>

#include "model/JournalRow.h"
#include "model/RecordStore.h"
#include "platform/Message.h"
#include "platform/ui/DataExchange.h"
#include "ui/ScheduleEditorBase.h"
#include "ui/WriteConflict.h"

class QLineEdit;

// What a schedule's entries are:
//   List, Entry, Store, Key       the dated list (its DateDebut), its entry (its
//                                 Coefficient), its store, the entry's key
//   Ids                           the template's control ids (every schedule template names them alike)
//   kKeyEdit                      the id of the key's edit (1023)
//   kCoefficientMax               the coefficient's upper bound (its lower one is 0)
//   kSameKeyMessage               the refusal of a second entry with a key already in the list
//   Entries(list)                 the list's entries, in order
//   ExchangeKey(pDX, edit, key)   the key's exchange with its checks
//   MakeEntry(key, coefficient)   the entry the screen's values make
//   KeyOf(entry), SameKey(a, b)
//   Line(entry)                   the entry's line in the list box
// The store reads, adds, rewrites and deletes lists as every store does
// (model/RecordStore.h).
template <class T>
concept Schedule = requires(typename T::List& list, const typename T::Entry& entry, typename T::Key& key,
                            typename T::Store& store, CDataExchange* pDX, QLineEdit* edit, float coefficient) {
  typename T::Ids;
  { T::kKeyEdit } -> std::convertible_to<int>;
  { T::kCoefficientMax } -> std::convertible_to<double>;
  { T::kSameKeyMessage } -> std::convertible_to<const char*>;
  { T::Entries(list) } -> std::same_as<std::vector<typename T::Entry>&>;
  T::ExchangeKey(pDX, edit, key);
  { T::MakeEntry(key, coefficient) } -> std::same_as<typename T::Entry>;
  { T::KeyOf(entry) } -> std::convertible_to<typename T::Key>;
  { T::SameKey(entry, entry) } -> std::same_as<bool>;
  { T::Line(entry) } -> std::same_as<QString>;
  { entry.Coefficient } -> std::convertible_to<float>;
  { entry == entry } -> std::same_as<bool>;
  { list.DateDebut } -> std::convertible_to<COleDateTime>;
  { store.GetSize() } -> std::same_as<int>;
  { store.GetAt(0) } -> std::same_as<const typename T::List&>;
  { store.Add(list) } -> std::same_as<bool>;
  { store.Modify(list, 0) } -> std::same_as<bool>;
  { store.Delete(0) } -> std::same_as<bool>;
  { store.LastOutcome() } -> std::same_as<CRowOutcome>;
};

template <Schedule TSchedule>
class CScheduleEditor : public CScheduleEditorBase {
 public:
  using TList = typename TSchedule::List;
  using TEntry = typename TSchedule::Entry;
  using TStore = typename TSchedule::Store;
  using TKey = typename TSchedule::Key;
  using TIds = typename TSchedule::Ids;

  template <class... TStoreArgs>
  CScheduleEditor(const CSetup& setup, QWidget* parent, TStoreArgs&&... storeArgs)
      : CScheduleEditorBase(setup, parent), m_store(std::forward<TStoreArgs>(storeArgs)...) {}

 protected:
  // Whether format "Ajouter" may add this entry; the refusal is the
  // editor's to show. Tiers always may.
  virtual bool AcceptNewEntry(const TEntry& /*entry*/) { return true; }
  // What a new list receives just before it is written (its station).
  virtual void PrepareNewList(TList& /*list*/) {}

  void BindControls() override { BindScheduleControls<TIds>(TSchedule::kKeyEdit); }

  // The edits, in this order: key, coefficient, start date.
  void DoDataExchange(CDataExchange* pDX) override {
    TSchedule::ExchangeKey(pDX, m_keyEdit, m_key);
    ExchangeCoefficientAndDate(pDX, TSchedule::kCoefficientMax);
  }

  // Whether an edit is in progress with something typed or changed since
  // it began (the list, its date, or the entry fields).
  bool HoldsChanges() {
    if (!IsEditing()) return false;
    CDataExchange quiet(/*saveAndValidate=*/true, /*quiet=*/true);
    try {
      DoDataExchange(&quiet);
    } catch (const CDataExchangeFailure&) {
      return true;
    }
    TList now = m_editedList;
    now.DateDebut = m_date.DatePart();
    return !SameRow(now, m_editStart) || !(TSchedule::MakeEntry(m_key, m_coefficient) == m_editedEntry);
  }

  TStore m_store;

 private:
  using TEntries = std::vector<TEntry>;

  int ListCount() const override { return m_store.GetSize(); }
  CString CurrentJournalKey() const override { return JournalKeyOf(m_store.GetAt(m_currentList)); }
  CString CurrentJournalName() const override { return JournalNameOf(m_store.GetAt(m_currentList)); }

  TEntries& EditedEntries() { return TSchedule::Entries(m_editedList); }

  // Reads and checks the screen; on success the edited list takes the day
  // picked and the edited entry the key and coefficient typed. A refusal has
  // put the focus on its field; the caller stops, changing nothing.
  bool ReadScreen() {
    if (!UpdateData(true)) return false;
    m_editedList.DateDebut = m_date.DatePart();
    m_editedEntry = TSchedule::MakeEntry(m_key, m_coefficient);
    return true;
  }

  // The edited entry and the date value in the controls (a date picked but
  // not read yet gives way to the date value).
  void Show() {
    m_key = TSchedule::KeyOf(m_editedEntry);
    m_coefficient = m_editedEntry.Coefficient;
    UpdateData(false);
  }

  // The edited list's entries in the list box, the first one selected
  // (or the one at entry).
  void Refresh(int entry = 0) {
    const TEntries& entries = EditedEntries();
    QStringList lines;
    for (const TEntry& e : entries) lines.append(TSchedule::Line(e));
    m_currentEntry = entries.empty() ? -1 : std::clamp(entry, 0, static_cast<int>(entries.size()) - 1);
    ShowLines(lines);
    m_editedEntry = m_currentEntry == -1 ? TEntry() : entries[static_cast<size_t>(m_currentEntry)];
    m_date = m_editedList.DateDebut;
    Show();
  }

  void ShowCurrentList(int entry) override {
    m_editedList = m_currentList != -1 ? m_store.GetAt(m_currentList) : TList();
    Refresh(entry);
    EnableControls();
  }

  bool RefreshLists(bool stationMoved) override {
    const TStore shown = m_store;
    const std::optional<COleDateTime> start =
        m_currentList != -1 ? std::optional<COleDateTime>(m_store.GetAt(m_currentList).DateDebut) : std::nullopt;
    // As in the period editors: a failed read of the same lists changes
    // nothing; after the station moved, what was read shows.
    m_listsBehind = !LoadStore();
    if (m_listsBehind && !stationMoved) {
      m_store = shown;
      return false;
    }
    if (!stationMoved && SameRows(m_store, shown)) return true;
    const int place = start ? PlaceOfStart(m_store, *start) : m_store.GetSize() > 0 ? 0 : -1;
    // The list shown may only have moved among others that changed.
    if (!stationMoved && place != -1 && m_currentList != -1 && SameRow(m_store.GetAt(place), shown.GetAt(m_currentList))) {
      m_currentList = place;
      EnableControls();
      return !m_listsBehind;
    }
    const std::optional<TEntry> selected = m_currentEntry != -1 ? std::optional<TEntry>(m_editedEntry) : std::nullopt;
    m_currentList = place;
    int entry = 0;
    if (selected && m_currentList != -1) {
      TList list = m_store.GetAt(m_currentList);
      const TEntries& entries = TSchedule::Entries(list);
      for (size_t i = 0; i < entries.size(); ++i)
        if (TSchedule::SameKey(entries[i], *selected)) entry = static_cast<int>(i);
    }
    ShowCurrentList(entry);
    return !m_listsBehind;
  }

  void OnSelchangeListe() override {
    const int row = SelectedLine();
    const TEntries& entries = EditedEntries();
    m_currentEntry = row >= 0 && row < static_cast<int>(entries.size()) ? row : -1;
    m_editedEntry = m_currentEntry != -1 ? entries[static_cast<size_t>(m_currentEntry)] : TEntry();
    Show();
    EnableControls();
  }

  void OnAjouterListe() override {
    if (IsEditing()) return;
    m_adding = true;
    m_editedList = TList();
    StartEdit();
  }

  void OnModifierListe() override {
    if (IsEditing() || m_currentList == -1) return;
    m_modifying = true;
    m_editedList = m_store.GetAt(m_currentList);
    StartEdit();
  }

  void StartEdit() {
    Refresh();
    EnableControls();
    m_editStart = m_editedList;
    m_editStart.DateDebut = m_date.DatePart();
  }

  void DeleteCurrentList() override {
    const TList loaded = m_store.GetAt(m_currentList);
    if (!m_store.Delete(m_currentList)) return;
    if (m_store.LastOutcome() == CRowOutcome::ChangedMeanwhile)
      TellNotDeleted(m_setup.thisList, loaded, m_store.GetAt(m_currentList));
    else if (m_store.GetSize() == 0)
      m_currentList = -1;
    else if (m_currentList > 0)
      --m_currentList;
    ShowCurrentList(0);
  }

  // A new entry goes last; the list box shows the first one selected again,
  // also after a refusal of its key.
  void OnAjouterLigne() override {
    if (!IsEditing() || !ReadScreen()) return;
    if (!AcceptNewEntry(m_editedEntry)) return;
    TEntries& entries = EditedEntries();
    const bool taken = std::any_of(entries.begin(), entries.end(),
                                   [&](const TEntry& e) { return TSchedule::SameKey(e, m_editedEntry); });
    if (taken)
      ShowMessage(TSchedule::kSameKeyMessage);
    else
      entries.push_back(m_editedEntry);
    Refresh();
    EnableControls();
  }

  // Replaces the selected entry, without the checks of "Ajouter": two
  // entries may end up with the same key.
  void OnModifierLigne() override {
    if (!IsEditing() || !ReadScreen() || m_currentEntry == -1) return;
    EditedEntries()[static_cast<size_t>(m_currentEntry)] = m_editedEntry;
    Refresh();
    EnableControls();
  }

  void OnSupprimerLigne() override {
    if (!IsEditing() || m_currentEntry == -1) return;
    TEntries& entries = EditedEntries();
    entries.erase(entries.begin() + m_currentEntry);
    Refresh();
    EnableControls();
    FocusSafePlace();
  }

  // Browse mode: closes once the screen reads (the fields are read although
  // disabled). Add and modify mode: writes the edited list.
  void OnOK() override {
    if (!ReadScreen()) return;
    if (m_modifying) {
      SaveModified();
      EnableControls();
    } else if (m_adding) {
      PrepareNewList(m_editedList);
      if (DateTaken(m_editedList.DateDebut)) {
        ShowMessage(m_setup.sameDateMessage);
      } else if (m_store.Add(m_editedList)) {
        if (m_store.LastOutcome() == CRowOutcome::KeyTaken) {
          ShowMessage(m_setup.sameDateMessage);  // another operator added it since the lists were read
        } else {
          m_currentList = m_store.GetSize() - 1;  // added lists stand last until the next load
          m_adding = false;
          Refresh();
        }
      }
      EnableControls();
    } else {
      EndDialog(IDOK);
    }
  }

  // A list deleted meanwhile keeps the edit on screen; its key, the start
  // date, never changes while modifying, so no other list can hold it.
  void SaveModified() {
    switch (SaveModification(m_store, m_currentList, m_editedList, m_setup.thisList)) {
      case CModifySaved::Written: Refresh(); break;
      case CModifySaved::CarriedOver:
        m_editStart = m_store.GetAt(m_currentList);
        Refresh();
        break;
      case CModifySaved::Dropped: ShowCurrentList(0); break;
      default: break;
    }
  }

  // Whether a stored list starts on that day. A row's key in its filter is
  // its day, so two lists of one day could never be told apart.
  bool DateTaken(const COleDateTime& date) const {
    for (int i = 0; i < m_store.GetSize(); ++i)
      if (m_store.GetAt(i).DateDebut.DatePart() == date.DatePart()) return true;
    return false;
  }

  TList m_editedList;    // the working copy on screen
  TList m_editStart;     // the working copy as the edit began, its date without time
  TEntry m_editedEntry;  // the working copy of the selected entry
  TKey m_key{};          // exchanged with the key's edit
};
