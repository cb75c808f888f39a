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
// TSchedule says what the entries are:
//   List, Entry, Store, Key          the dated list, its entry, its store, the entry's key
//   Ids                              the template's control ids (every schedule template names them alike)
//   kKeyEdit                         the id of the key's edit (1023)
//   kCoefficientMax                  the coefficient's upper bound (its lower one is 0)
//   kSameKeyMessage                  the refusal of a second entry with a key already in the list
//   Entries(list)                    the list's entries, in order
//   ExchangeKey(pDX, edit, key)      the key's exchange with its checks
//   MakeEntry(key, coefficient)      the entry the screen's values make
//   KeyOf(entry), SameKey(a, b)
//   Line(entry)                      the entry's line in the list box
// An editor adds what is its own by overriding LoadStore, StoreTable,
// AcceptNewEntry and PrepareNewList, and for a drop-down OwnTables and
// RefreshOwnChoosers (the formats editor: its station and its name rule).
//
// In browse mode the editor shows what other operators save
// (ui/StayCurrent.h): the list on display stays (by its start date, else the
// one in force that day), and so does the entry selected in it (by its key).
// Its context menu opens the journal's lines of the list on display
// (ui/HistoryEntry.h).

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <optional>
#include <utility>

#include "model/JournalRow.h"
#include "model/Rights.h"
#include "platform/Message.h"
#include "platform/ui/CDialog.h"
#include "ui/DatedListPager.h"
#include "ui/HistoryEntry.h"
#include "ui/StayCurrent.h"
#include "ui/TabStopList.h"
#include "ui/VanishedEntry.h"
#include "ui/WriteConflict.h"

template <class TSchedule>
class CScheduleEditor : public CDialog {
 public:
  using TList = typename TSchedule::List;
  using TEntry = typename TSchedule::Entry;
  using TStore = typename TSchedule::Store;
  using TKey = typename TSchedule::Key;
  using TIds = typename TSchedule::Ids;

  // What tells one schedule editor from another besides its entries.
  struct CSetup {
    int templateId;
    const char* sameDateMessage;  // OK in add mode on a date the store already has
    const char* thisList;         // "Cette remise", for the vanished-list message
    const char* table;            // the table it writes: a login that may only read it gets a read-only editor
  };

  // The list box has one tab stop, this far from the start of a line.
  static constexpr int kTabStop = 70;

  template <class... TStoreArgs>
  CScheduleEditor(const CSetup& setup, QWidget* parent, TStoreArgs&&... storeArgs)
      : CDialog(setup.templateId, parent),
        m_store(std::forward<TStoreArgs>(storeArgs)...),
        m_pager(m_currentList, [this] { return m_store.GetSize(); }),
        m_setup(setup) {}

  // Browse mode: the list box. Add or modify mode: the first field that can
  // be typed in (the start date when adding, else the key).
  QWidget* SafeFocus() const override {
    if (!m_listBox) return CDialog::SafeFocus();  // not bound yet
    if (IsEditing()) {
      if (m_datePicker->isEnabled()) return m_datePicker;
      if (m_keyEdit->isEnabled()) return m_keyEdit;
    }
    return m_listBox;
  }

 protected:
  bool IsEditing() const { return m_adding || m_modifying; }

  // The lists to page through, read anew (a failure has shown its message
  // and returns false; the editor then works with what was read).
  virtual bool LoadStore() = 0;
  // The store's table; the tables of the editor's own drop-downs and their
  // refresh (stationMoved: the station shown was deleted, another shows).
  virtual std::string StoreTable() const = 0;
  virtual std::vector<std::string> OwnTables() const { return {}; }
  virtual bool RefreshOwnChoosers(const CDbChanges& /*changed*/, bool& /*stationMoved*/) { return true; }
  // Whether format "Ajouter" may add this entry; the refusal is the
  // editor's to show. Tiers always may.
  virtual bool AcceptNewEntry(const TEntry& /*entry*/) { return true; }
  // What a new list receives just before it is written (its station).
  virtual void PrepareNewList(TList& /*list*/) {}

  void BindControls() override {
    m_pager.template Bind<TIds>(*this);
    m_ajouterListe = Control<QPushButton>(TIds::IDC_AJOUTER_LISTE);
    m_supprimerListe = Control<QPushButton>(TIds::IDC_SUPPRIMER_LISTE);
    m_modifierListe = Control<QPushButton>(TIds::IDC_MODIFIER_LISTE);
    m_datePicker = Control<QDateEdit>(TIds::IDC_DEBUT);
    m_keyEdit = Control<QLineEdit>(TSchedule::kKeyEdit);
    m_coefficientEdit = Control<QLineEdit>(TIds::IDC_COEFFICIENT);
    m_listBox = Control<QListWidget>(TIds::IDC_LISTE);
    m_ajouterLigne = Control<QPushButton>(TIds::IDC_AJOUTER_LIGNE);
    m_modifierLigne = Control<QPushButton>(TIds::IDC_MODIFIER_LIGNE);
    m_supprimerLigne = Control<QPushButton>(TIds::IDC_SUPPRIMER_LIGNE);
    m_ok = Control<QPushButton>(IDOK);
    m_annuler = Control<QPushButton>(IDCANCEL);
  }

  bool OnInitDialog() override {
    SetTabStops(m_listBox, kTabStop);
    GrowWith(m_listBox->geometry());  // a larger editor shows more of the list
    m_pager.Attach(*this, [this] { ShowCurrentList(); });
    AddEditShortcuts(m_modifierListe, m_ok, [this] { return IsEditing(); });
    if (!MayWrite(m_setup.table))
      MakeReadOnly({m_ajouterListe, m_modifierListe, m_supprimerListe, m_ajouterLigne, m_modifierLigne, m_supprimerLigne});
    OnClicked(m_ajouterListe, &CScheduleEditor::OnAjouterListe);
    OnClicked(m_modifierListe, &CScheduleEditor::OnModifierListe);
    OnClicked(m_supprimerListe, &CScheduleEditor::OnSupprimerListe);
    OnClicked(m_ajouterLigne, &CScheduleEditor::OnAjouterLigne);
    OnClicked(m_modifierLigne, &CScheduleEditor::OnModifierLigne);
    OnClicked(m_supprimerLigne, &CScheduleEditor::OnSupprimerLigne);
    connect(m_listBox, &QListWidget::currentRowChanged, this, [this](int) {
      if (!IsFilling()) OnSelchangeListe();
    });
    std::vector<std::string> tables = OwnTables();
    tables.push_back(StoreTable());
    m_stayCurrent.Start(std::move(tables));
    ReloadAndBrowse();
    return true;
  }

  // Back to browse mode on the first list of a fresh load: at opening, and
  // when the formats editor changes station (an edit in progress is dropped
  // without a question).
  void ReloadAndBrowse() {
    m_adding = m_modifying = false;
    LoadStore();
    m_currentList = m_store.GetSize() > 0 ? 0 : -1;
    ShowCurrentList();
  }

  // The edits, in this order: key, coefficient, start date.
  void DoDataExchange(CDataExchange* pDX) override {
    TSchedule::ExchangeKey(pDX, m_keyEdit, m_key);
    DDX_Text(pDX, m_coefficientEdit, m_coefficient);
    DDV_MinMaxDouble(pDX, m_coefficient, 0, TSchedule::kCoefficientMax);
    DDX_DateTimeCtrl(pDX, m_datePicker, m_date);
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
  bool m_adding = false;
  bool m_modifying = false;

 private:
  using TEntries = std::decay_t<decltype(TSchedule::Entries(std::declval<TList&>()))>;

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
    Filling([&] {
      FillLines(m_listBox, lines);
      if (m_currentEntry != -1) m_listBox->setCurrentRow(m_currentEntry);
    });
    m_editedEntry = m_currentEntry == -1 ? TEntry() : entries[static_cast<size_t>(m_currentEntry)];
    m_date = m_editedList.DateDebut;
    Show();
  }

  // The list box is never disabled: in every mode it shows the entries. The
  // fields come first: a button that greys out under the focus hands it to
  // them (SafeFocus), so they must already be usable.
  void EnableControls() {
    const bool browsing = !IsEditing();
    const bool onList = m_currentList != -1;
    const bool onEntry = m_currentEntry != -1;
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

  // The stored list at the current position, or a new empty one when there
  // is none, its first entry selected (or the one at entry).
  void ShowCurrentList(int entry = 0) {
    m_editedList = m_currentList != -1 ? m_store.GetAt(m_currentList) : TList();
    Refresh(entry);
    EnableControls();
  }

  // What other operators saved, in browse mode: the list on display and its
  // selected entry stay (see the top of this file); nothing changes on
  // screen when nothing differs.
  bool RefreshLists(const CDbChanges& changed) {
    bool stationMoved = false;
    if (!RefreshOwnChoosers(changed, stationMoved)) return false;
    if (!stationMoved && !m_listsBehind && !changed.Includes(StoreTable())) return true;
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

  void OnSelchangeListe() {
    const int row = m_listBox->currentRow();
    const TEntries& entries = EditedEntries();
    m_currentEntry = row >= 0 && row < static_cast<int>(entries.size()) ? row : -1;
    m_editedEntry = m_currentEntry != -1 ? entries[static_cast<size_t>(m_currentEntry)] : TEntry();
    Show();
    EnableControls();
  }

  void OnAjouterListe() {
    if (IsEditing()) return;
    m_adding = true;
    m_editedList = TList();
    StartEdit();
  }

  void OnModifierListe() {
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

  // At once, without a question; the next list shows when the first one
  // goes, else the one before.
  void OnSupprimerListe() {
    if (IsEditing() || m_currentList == -1) return;
    DeleteCurrentList();
    FocusSafePlace();
  }

  void DeleteCurrentList() {
    const TList loaded = m_store.GetAt(m_currentList);
    if (!m_store.Delete(m_currentList)) return;
    if (m_store.LastOutcome() == CRowOutcome::ChangedMeanwhile)
      TellNotDeleted(m_setup.thisList, loaded, m_store.GetAt(m_currentList));
    else if (m_store.GetSize() == 0)
      m_currentList = -1;
    else if (m_currentList > 0)
      --m_currentList;
    ShowCurrentList();
  }

  // A new entry goes last; the list box shows the first one selected again,
  // also after a refusal of its key.
  void OnAjouterLigne() {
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
  void OnModifierLigne() {
    if (!IsEditing() || !ReadScreen() || m_currentEntry == -1) return;
    EditedEntries()[static_cast<size_t>(m_currentEntry)] = m_editedEntry;
    Refresh();
    EnableControls();
  }

  void OnSupprimerLigne() {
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

  // A save that found the list changed meanwhile asks whether to carry the
  // user's edits over onto the stored version (still modifying) or to drop
  // them (browsing the stored version).
  void SaveModified() {
    const TList loaded = m_store.GetAt(m_currentList);
    if (!m_store.Modify(m_editedList, m_currentList)) return;
    switch (m_store.LastOutcome()) {
      case CRowOutcome::Written:
        m_modifying = false;
        Refresh();
        break;
      case CRowOutcome::ChangedMeanwhile:
        if (std::optional<TList> carried =
                CarryEditsOver(m_setup.thisList, loaded, m_editedList, m_store.GetAt(m_currentList))) {
          m_editedList = *carried;
          m_editStart = m_store.GetAt(m_currentList);
          Refresh();
        } else {
          m_modifying = false;
          ShowCurrentList();
        }
        break;
      default:
        // Deleted meanwhile (a list's date never changes while modifying):
        // the edit stays on screen.
        ShowMessage(VanishedEntryMessage(m_setup.thisList));
        break;
    }
  }

  // Drops the edit and shows the stored list again; in browse mode, closes.
  void OnCancel() override {
    if (!IsEditing()) {
      CDialog::OnCancel();
      return;
    }
    m_adding = m_modifying = false;
    ShowCurrentList();
  }

  // Whether a stored list starts on that day. A row's key in its filter is
  // its day, so two lists of one day could never be told apart.
  bool DateTaken(const COleDateTime& date) const {
    for (int i = 0; i < m_store.GetSize(); ++i)
      if (m_store.GetAt(i).DateDebut.DatePart() == date.DatePart()) return true;
    return false;
  }

  int m_currentList = -1;   // position of the list on display in the store, -1 for none
  TList m_editedList;       // the working copy on screen
  TList m_editStart;        // the working copy as the edit began, its date without time
  int m_currentEntry = -1;  // position of the selected entry in the edited list, -1 for none
  TEntry m_editedEntry;     // the working copy of the selected entry

  // Exchanged with the controls.
  TKey m_key{};
  float m_coefficient = 0;
  COleDateTime m_date = COleDateTime::GetCurrentTime();

  CDatedListPager m_pager;
  CSetup m_setup;
  CStayCurrent m_stayCurrent{*this, [this] { return !IsEditing(); },
                             [this](const CDbChanges& changed) { return RefreshLists(changed); }};
  bool m_listsBehind = false;  // a refresh could not read the lists: the next one reads them again
  CHistoryEntry m_history{*this,
                          [this] {
                            return CHistoryRow{m_setup.table,
                                               m_currentList != -1 ? JournalKeyOf(m_store.GetAt(m_currentList)) : CString()};
                          },
                          [this] { return !IsEditing(); }};

  QPushButton* m_ajouterListe = nullptr;
  QPushButton* m_supprimerListe = nullptr;
  QPushButton* m_modifierListe = nullptr;
  QDateEdit* m_datePicker = nullptr;
  QLineEdit* m_keyEdit = nullptr;
  QLineEdit* m_coefficientEdit = nullptr;
  QListWidget* m_listBox = nullptr;
  QPushButton* m_ajouterLigne = nullptr;
  QPushButton* m_modifierLigne = nullptr;
  QPushButton* m_supprimerLigne = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_annuler = nullptr;
};
