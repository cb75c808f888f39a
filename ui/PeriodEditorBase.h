#pragma once
// What the period editors (ui/PeriodEditor.h) do whatever their periods:
// the key's drop-downs and the reference lists behind them, the modes, the
// enabling, the pager, the week grid's screen and its context menu, the
// week's overview, table and rate card, the refresh of what other operators
// save, and the journal's entry. What needs the periods themselves — their
// store, the edited period and its grid's value type — the template gives
// through the hooks below.

#include <QDate>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import/TransferExport.h"
#include "model/Station.h"
#include "model/Ville.h"
#include "platform/ui/CDialog.h"
#include "ui/DatedListPager.h"
#include "ui/EditMode.h"
#include "ui/HistoryEntry.h"
#include "ui/KeyChooser.h"
#include "ui/RateCard.h"
#include "ui/StayCurrent.h"
#include "ui/WeekGridScreen.h"
#include "ui/WeekOverview.h"

class QAction;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QPushButton;

class CPeriodEditorBase : public CDialog, protected CEditMode, private CWeekGridHost {
 public:
  // CWeekGridHost: modify or add mode.
  bool IsEditing() const override { return CEditMode::IsEditing(); }

 protected:
  CPeriodEditorBase(int templateId, std::uint32_t maxValue, QWidget* parent);

  // Binds the controls every period editor has, from the ids TIds names;
  // an editor's BindControls calls it before binding its own.
  template <class TIds>
  void BindPeriodControls() {
    m_grid.Bind<TIds>(*this);
    m_pager.Bind<TIds>(*this);
    BindPeriodControls(TIds::IDC_VILLE, TIds::IDC_STATION, TIds::IDC_DEBUT, TIds::IDC_AJOUTER, TIds::IDC_MODIFIER,
                       TIds::IDC_SUPPRIMER_PERIODE, TIds::IDC_MEMORISER);
  }

  // --- What an editor adds ---------------------------------------------
  // Loads the editor's own reference lists, after the stations and cities;
  // false (its message shown) ends the dialog.
  virtual bool LoadOwnLists() { return true; }
  // Fills the editor's own drop-downs (the dialog is filling its controls),
  // makes their first entry current and watches them (WatchChooser).
  virtual void SetUpOwnChoosers() {}
  // Loads m_periods for the current key; false after a failure (shown).
  virtual bool LoadPeriodList() = 0;
  // The tables of the editor's own drop-downs, and their refresh: each read
  // again when its table changed (RefreshChooser), keyMoved set when the
  // key part it shows was deleted and another shows.
  virtual std::vector<std::string> OwnTables() const { return {}; }
  virtual bool RefreshOwnChoosers(const CDbChanges& /*changed*/, bool& /*keyMoved*/) { return true; }
  // The editor's own fields: exchanged after the grid, enabled while editing.
  virtual void ExchangeOwnFields(CDataExchange* /*pDX*/) {}
  virtual void EnableOwnFields(bool /*editing*/) {}
  // The names of the key's other parts (the target), for the overview's subtitle.
  virtual QStringList OwnKeyNames() const { return {}; }
  // The key's part beyond station and city (the target), for its transfer file.
  virtual std::int32_t OwnKeyNumber() const { return 0; }
  // Which transfer files the periods go out as: tariffs (prices in euros) or GRP values.
  virtual CTransferKind TransferKind() const = 0;

  // A new choice in the drop-down of one part of the key makes its number
  // current and loads that key's periods, dropping an edit in progress once
  // the user agreed to lose its changes; otherwise the drop-down goes back
  // to the key being edited.
  void WatchChooser(CKeyChooser& chooser, std::int32_t& number);

  // A reference list behind a drop-down of the key, read again when its
  // table changed (ReadReferencesAgain); keyMoved is set when its part of
  // the key was deleted and another shows.
  template <class TRefList>
  bool RefreshChooser(const CDbChanges& changed, TRefList& list, CKeyChooser& chooser, std::int32_t& number,
                      bool& keyMoved) {
    bool listChanged = false, moved = false;
    if (!ReadReferencesAgain(changed, list, number, listChanged, moved)) return false;
    if (listChanged) Filling([&] { chooser.Refill(list, number); });
    keyMoved = keyMoved || moved;
    return true;
  }

  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // --- What the template gives, over its periods --------------------------
  virtual int PeriodCount() const = 0;
  virtual std::string PeriodsTable() const = 0;
  // The current period: the journal's key of it, and its name there now.
  virtual CString CurrentJournalKey() const = 0;
  virtual CString CurrentJournalName() const = 0;
  // The edited period while editing, else the current one; a key without
  // periods shows today and an empty day.
  virtual void Show() = 0;
  // The periods of the key read again after other operators saved (or
  // after the key moved: the new key's), the one shown kept by its start date.
  virtual bool RefreshPeriods(bool keyMoved) = 0;
  // Whether an edit is in progress with something typed or changed since it began.
  virtual bool HoldsChanges() = 0;
  // The buttons and the grid's menu.
  virtual void OnModifier() = 0;
  virtual void OnAjouter() = 0;
  virtual void OnMemoriser() = 0;
  virtual void DeleteCurrent() = 0;
  virtual void OnApercuSemaine() = 0;
  virtual void OnTableauSemaine() = 0;
  virtual void OnImprimerGrille() = 0;

  // --- For the template -----------------------------------------------------
  void EnableControls();
  // The start date on screen, and a stored one, as a day.
  QDate ScreenStart() const;
  static QDate DayOf(const COleDateTime& date);
  // Opens the overview of a week starting on start; refused: the day on
  // screen holds a value that fails its check, and the overview shows the
  // day without it.
  void ShowOverview(const CWeekValues& values, const QDate& start, bool refused);
  // Opens the week table of a week starting on start, editable while
  // editing; its OK gives the week to accepted (in modify or add mode only),
  // and the screen shows it.
  void OpenWeekTable(const CWeekValues& values, bool editing, const QDate& start,
                     std::function<void(const CWeekValues&)> accepted);
  // The rate card of the key on display, without its values: the names, the
  // start date, the unit.
  CRateCardPage CardPage(const COleDateTime& debut) const;

  CStationList m_stations;
  CVilleList m_villes;
  std::int32_t m_nrStation = 0;
  std::int32_t m_nrVille = 0;
  int m_current = -1;  // index in the periods, -1 for none
  // Screen values other than the slots (which the grid holds) and the
  // editor's own fields.
  COleDateTime m_screenDate;
  CWeekGridScreen m_grid;
  bool m_periodsBehind = false;  // a refresh could not read the periods: the next one reads them again

 private:
  // CWeekGridHost
  void ShowScreen() override { Show(); }

  void BindPeriodControls(int ville, int station, int debut, int ajouter, int modifier, int supprimerPeriode,
                          int memoriser);
  // A new key drops any edit in progress without a question.
  void LoadPeriods();
  // What other operators saved, in browse mode (see ui/PeriodEditor.h).
  bool RefreshScreen(const CDbChanges& changed);
  // Deletes at once, without confirmation, and only from browse mode; the
  // focus then leaves the button for the day shown.
  void OnSupprimerPeriode();

  // --- The week grid's context menu -------------------------------------
  void AttachOverview();
  bool InDayArea(const QWidget* control) const;
  static QPoint KeyboardMenuPoint(const QWidget* control);
  void ShowGridMenu(QWidget* control, QPoint globalPos);
  // Whose week it is: "Horizon FM — Paris — Début : 01/09/2025".
  QString WeekSubtitle(const QDate& start) const;

  CDatedListPager m_pager;
  CKeyChooser m_villeChooser;
  CKeyChooser m_stationChooser;
  QAction* m_overview = nullptr;
  QAction* m_weekTable = nullptr;
  QAction* m_print = nullptr;
  QAction* m_exportPeriods = nullptr;
  const QGroupBox* m_dayFrame = nullptr;

  CStayCurrent m_stayCurrent{*this, [this] { return !IsEditing(); },
                             [this](const CDbChanges& changed) { return RefreshScreen(changed); }};
  CHistoryEntry m_history{*this,
                          [this] {
                            const CString table(PeriodsTable().c_str());
                            if (m_current < 0) return CHistoryRow{table, {}, {}};
                            return CHistoryRow{table, CurrentJournalKey(), [this] { return CurrentJournalName(); }};
                          },
                          [this] { return !IsEditing(); }};

  // Controls other than the grid's, the pager's and the choosers', bound once.
  QDateEdit* m_debutPicker = nullptr;
  QPushButton* m_ajouter = nullptr;
  QPushButton* m_modifier = nullptr;
  QPushButton* m_supprimerPeriode = nullptr;
  QPushButton* m_memoriser = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_annuler = nullptr;
};
