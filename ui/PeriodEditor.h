#pragma once
// The period editors — tariffs (dialog 135) and GRP (dialog 138) — share one
// screen and one way of working, written here once: for a key chosen in the
// drop-downs (station and city, and the target for GRP), the user pages
// through the key's periods in order of start date, looks at one day of a
// period at a time as 48 half-hour values, and adds, modifies or deletes
// periods. Every change is written at once ("Mémoriser", the period's
// "Supprimer"); OK only closes.
//
// Nothing is lost without a word: a save or a deletion that finds the period
// changed by another operator or an import writes nothing and says what
// changed (ui/WriteConflict.h); a start date the key already has is refused;
// a new choice in a drop-down while the edit holds changes asks first; after
// "Supprimer" the focus leaves the button.
//
// Modes: browse; modify ("Modifier") and add ("Ajouter"), which work on the
// edited period, a copy kept for the dialog's whole life. It is never reset,
// so a new period starts from the grid last edited in this dialog.
//
// In browse mode the editor shows what other operators save
// (ui/StayCurrent.h): the drop-downs list their stations, cities and
// targets, and the periods theirs; the key stays (each part by its number,
// or when it was deleted the entry now at its place), and so do the period
// shown (by its start date, else the one in force on that day) and the day.
//
// The week grid's context menu (right click on the day area, the menu key or
// Shift+F10 there) offers "Aperçu de la semaine": the whole week of the
// period on display at a glance (ui/WeekOverview.h); it and the editor's
// menu elsewhere open the journal's lines of that period (ui/HistoryEntry.h).
//
// An editor adds only what is its own, through the hooks below and those of
// CPeriodEditorBase (ui/PeriodEditorBase.h, where everything that does not
// depend on the periods' types is written): the tariff editor its fee, the
// GRP editor its target drop-down; and the range of a slot value, given at
// construction.

#include <concepts>
#include <cstdint>
#include <optional>

#include "model/JournalRow.h"
#include "model/RecordStore.h"
#include "platform/Message.h"
#include "ui/GridOutput.h"
#include "ui/PeriodEditorBase.h"
#include "ui/WriteConflict.h"

// The store of the periods of one key (CTarifList, CGrpList): periods with
// their station and city, their start date and a week grid of TValue (32-bit
// prices, 16-bit GRP values), added, rewritten and deleted as every store
// does (model/RecordStore.h).
template <class TList, class TValue>
concept PeriodList = requires(TList& list, const TList& shown, typename TList::TRecord& period) {
  { period.NrStation } -> std::convertible_to<std::int32_t>;
  { period.NrVille } -> std::convertible_to<std::int32_t>;
  { period.DateDebut } -> std::convertible_to<COleDateTime>;
  { period.Grille } -> std::same_as<CSemaine<TValue>&>;
  { list.Add(period) } -> std::same_as<bool>;
  { list.Modify(period, 0) } -> std::same_as<bool>;
  { list.Delete(0) } -> std::same_as<bool>;
  { shown.GetSize() } -> std::same_as<int>;
  { shown[0] } -> std::same_as<const typename TList::TRecord&>;
  { shown.LastOutcome() } -> std::same_as<CRowOutcome>;
};

template <class TList, class TValue>
  requires PeriodList<TList, TValue>
class CPeriodEditor : public CPeriodEditorBase {
 public:
  using TRecord = typename TList::TRecord;

 protected:
  CPeriodEditor(int templateId, std::uint32_t maxValue, QWidget* parent)
      : CPeriodEditorBase(templateId, maxValue, parent) {}

  // --- What an editor adds, over its periods ------------------------------
  // Sets in a new period what the editor keeps beyond its start date,
  // station and city.
  virtual void StartNewPeriod(TRecord& /*edited*/, const COleDateTime& /*now*/) {}
  // The editor's own fields: shown from the source period (nullptr: a key
  // without periods in browse mode), taken into the edited period.
  virtual void ShowOwnFields(const TRecord* /*source*/) {}
  virtual void TakeOwnFields(TRecord& /*edited*/) {}
  // The rate card's lines beyond the key and the start date (the fee).
  virtual void OwnCardFields(const TRecord& /*period*/, CRateCardPage& /*page*/) const {}

  TList m_periods;
  TRecord m_edited;
  // The edit as it stood when it began (or when the user's changes were
  // carried over onto a version saved meanwhile): what HoldsChanges compares.
  TRecord m_editStart;

 private:
  static constexpr const char* kSameDateMessage = "Une période avec la même date de début existe déjà";

  int PeriodCount() const override { return m_periods.GetSize(); }
  std::string PeriodsTable() const override { return TableOf<typename TList::TBinding>(); }
  CString CurrentJournalKey() const override { return JournalKeyOf(m_periods[m_current]); }
  CString CurrentJournalName() const override { return JournalNameOf(m_periods[m_current]); }

  // CWeekGridHost. Only the current day comes from the screen; the other six
  // days keep what the edited period holds.
  bool TakeScreen() override {
    if (!IsEditing()) return true;
    if (!UpdateData(true)) return false;
    m_edited.DateDebut = m_screenDate;
    m_grid.TakeDay(m_edited.Grille);
    TakeOwnFields(m_edited);
    return true;
  }
  void CopyEditedDay(int from, int to) override { m_edited.Grille[Day(to)] = m_edited.Grille[Day(from)]; }
  void ClearEditedDay(int day) override { m_edited.Grille[Day(day)].Clear(); }
  static size_t Day(int day) { return static_cast<size_t>(day); }

  void Show() override {
    const TRecord* source = IsEditing() ? &m_edited : m_current >= 0 ? &m_periods[m_current] : nullptr;
    if (source) {
      m_screenDate = source->DateDebut;
      m_grid.ShowDay(source->Grille);
    } else {
      m_screenDate = COleDateTime::GetCurrentTime();
      m_grid.ShowZeros();
    }
    ShowOwnFields(source);
    UpdateData(false);
  }

  bool RefreshPeriods(bool keyMoved) override {
    const TList shown = m_periods;
    const std::optional<COleDateTime> start =
        m_current >= 0 ? std::optional<COleDateTime>(m_periods[m_current].DateDebut) : std::nullopt;
    // A failed read of the same key leaves the screen as it was. After a
    // key moved, the screen shows the new key with what was read, as when
    // the user chose it; either way the periods are read again next time.
    m_periodsBehind = !LoadPeriodList();
    if (m_periodsBehind && !keyMoved) {
      m_periods = shown;
      return false;
    }
    if (!keyMoved && SameRows(m_periods, shown)) return true;
    const int place = start ? PlaceOfStart(m_periods, *start) : m_periods.GetSize() > 0 ? 0 : -1;
    // The period shown may only have moved among others that changed.
    const bool sameShown = !keyMoved && place >= 0 && m_current >= 0 && SameRow(m_periods[place], shown[m_current]);
    m_current = place;
    if (!sameShown) Show();
    EnableControls();
    return !m_periodsBehind;
  }

  void OnModifier() override {
    if (m_current < 0 || IsEditing()) return;
    m_modifying = true;
    m_edited = m_periods[m_current];
    Show();
    EnableControls();
    m_editStart = EditAsItStands().value_or(m_edited);
    m_grid.FocusSlot(0);
  }

  // The new period keeps the grid the edited period last held; only its key
  // and dates are set. The current period stays, for "Annuler".
  void OnAjouter() override {
    if (IsEditing()) return;
    m_adding = true;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    m_edited.DateDebut = now;
    m_edited.NrStation = m_nrStation;
    m_edited.NrVille = m_nrVille;
    StartNewPeriod(m_edited, now);
    m_grid.SelectDay(0);
    Show();
    EnableControls();
    m_editStart = EditAsItStands().value_or(m_edited);
    m_grid.FocusSlot(0);
  }

  // Writes the edit. A failed check or a failed write keeps the mode; the
  // screen is not shown again, so it keeps the values just written.
  void OnMemoriser() override {
    if (!IsEditing() || !TakeScreen()) return;
    if (DateTaken(m_edited.DateDebut)) {
      ShowMessage(kSameDateMessage);
    } else if (m_modifying) {
      SaveModified();
    } else if (m_periods.Add(m_edited)) {
      if (m_periods.LastOutcome() == CRowOutcome::KeyTaken) {
        ShowMessage(kSameDateMessage);  // another operator added it since the list was read
      } else {
        m_adding = false;
        m_current = m_periods.GetSize() - 1;  // added periods stand last until the next load
      }
    }
    EnableControls();
  }

  // Whether another period of the list on screen starts on that day: the
  // start date tells a key's periods apart.
  // A period modified without moving its date is never refused, even when
  // another program left two periods on that date.
  bool DateTaken(const COleDateTime& date) const {
    if (m_modifying && m_periods[m_current].DateDebut.DatePart() == date.DatePart()) return false;
    for (int i = 0; i < m_periods.GetSize(); ++i)
      if (!(m_modifying && i == m_current) && m_periods[i].DateDebut.DatePart() == date.DatePart()) return true;
    return false;
  }

  // A period deleted meanwhile keeps its values on screen, in modify mode.
  void SaveModified() {
    switch (SaveModification(m_periods, m_current, m_edited, "Cette période")) {
      case CModifySaved::CarriedOver:
        m_editStart = m_periods[m_current];
        Show();
        break;
      case CModifySaved::Dropped: Show(); break;
      case CModifySaved::KeyTaken: ShowMessage(kSameDateMessage); break;
      default: break;
    }
  }

  void DeleteCurrent() override {
    const TRecord loaded = m_periods[m_current];
    if (!m_periods.Delete(m_current)) return;
    if (m_periods.LastOutcome() == CRowOutcome::ChangedMeanwhile) {
      TellNotDeleted("Cette période", loaded, m_periods[m_current]);
    } else if (m_current > 0) {
      --m_current;
    } else if (m_periods.GetSize() == 0) {
      m_current = -1;
    }
    m_grid.SelectDay(0);
    Show();
    EnableControls();
  }

  // The edit with the screen as it stands, read without a word; nothing when
  // a screen value fails its check.
  std::optional<TRecord> EditAsItStands() {
    TRecord edit = m_edited;
    CDataExchange quiet(/*saveAndValidate=*/true, /*quiet=*/true);
    try {
      DoDataExchange(&quiet);
    } catch (const CDataExchangeFailure&) {
      return std::nullopt;
    }
    edit.DateDebut = m_screenDate;
    m_grid.TakeDay(edit.Grille);
    TakeOwnFields(edit);
    return edit;
  }

  bool HoldsChanges() override {
    if (!IsEditing()) return false;
    const std::optional<TRecord> edit = EditAsItStands();
    return !edit || !SameRow(*edit, m_editStart);
  }

  // The period on display: while editing, the edited period with the day on
  // screen as typed when every value of it passes its check (otherwise as
  // last taken: a refused value is never shown as the period's), and the
  // start date on screen; in browse mode, the current period as stored.
  // The overview has a copy: it changes nothing here.
  void OnApercuSemaine() override {
    if (!IsEditing() && m_current < 0) return;
    if (IsEditing()) {
      CSemaine<TValue> week = m_edited.Grille;
      const bool refused = !m_grid.PeekDay(week);
      ShowOverview(WeekValuesOf(week), ScreenStart(), refused);
    } else {
      const TRecord& period = m_periods[m_current];
      ShowOverview(WeekValuesOf(period.Grille), DayOf(period.DateDebut), /*refused=*/false);
    }
  }

  // The week table: while editing, of the edited period with the day on
  // screen taken first (a refused value keeps the user on it, with its
  // prompt), and its OK gives the week back to the edit; in browse mode, of
  // the period shown, to look at and copy.
  void OnTableauSemaine() override {
    if (!IsEditing() && m_current < 0) return;
    if (IsEditing() && !TakeScreen()) return;
    const bool editing = IsEditing();
    const TRecord& period = editing ? m_edited : m_periods[m_current];
    OpenWeekTable(WeekValuesOf(period.Grille), editing, editing ? ScreenStart() : DayOf(period.DateDebut),
                  [this](const CWeekValues& values) {
                    for (int d = 0; d < kDays; ++d)
                      for (int s = 0; s < kSlots; ++s)
                        m_edited.Grille[Day(d)][s] = static_cast<TValue>(values[Day(d)][static_cast<size_t>(s)]);
                  });
  }

  // The rate card of the period on display, as stored.
  void OnImprimerGrille() override {
    if (IsEditing() || m_current < 0) return;
    const TRecord& period = m_periods[m_current];
    CRateCardPage page = CardPage(period.DateDebut);
    for (int d = 0; d < kDays; ++d)
      for (int s = 0; s < kSlots; ++s) page.values[Day(d)][s] = period.Grille[Day(d)][s];
    OwnCardFields(period, page);
    PrintRateCard(this, page);
  }
};
