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
// An editor adds only what is its own, through the hooks below: the tariff
// editor its fee, the GRP editor its target drop-down; and the range of a
// slot value, given at construction.

#include <QAction>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "model/JournalRow.h"
#include "model/Rights.h"
#include "model/Station.h"
#include "model/Ville.h"
#include "platform/Message.h"
#include "platform/ui/CDialog.h"
#include "ui/DatedListPager.h"
#include "ui/GridOutput.h"
#include "ui/HistoryEntry.h"
#include "ui/KeyChooser.h"
#include "ui/StayCurrent.h"
#include "ui/VanishedEntry.h"
#include "ui/WeekGridScreen.h"
#include "ui/WeekOverview.h"
#include "ui/WeekTable.h"
#include "ui/WriteConflict.h"

// TList: the store of the periods of one key (CTarifList, CGrpList); TValue:
// the grid's value type (32-bit prices, 16-bit GRP values).
template <class TList, class TValue>
class CPeriodEditor : public CDialog, private CWeekGridHost<TValue> {
 public:
  using TRecord = typename TList::TRecord;

 protected:
  // table: the one the editor writes ("Tarifs"), which a login may only read.
  CPeriodEditor(int templateId, const char* table, std::uint32_t maxValue, QWidget* parent)
      : CDialog(templateId, parent), m_table(table), m_grid(*this, maxValue),
        m_pager(m_current, [this] { return m_periods.GetSize(); }) {}

  // Binds the controls every period editor has, from the ids TIds names;
  // an editor's BindControls calls it before binding its own.
  template <class TIds>
  void BindPeriodControls() {
    m_grid.template Bind<TIds>(*this);
    m_pager.template Bind<TIds>(*this);
    m_villeChooser.Bind(Control<QComboBox>(TIds::IDC_VILLE));
    m_stationChooser.Bind(Control<QComboBox>(TIds::IDC_STATION));
    m_debutPicker = Control<QDateEdit>(TIds::IDC_DEBUT);
    m_ajouter = Control<QPushButton>(TIds::IDC_AJOUTER);
    m_modifier = Control<QPushButton>(TIds::IDC_MODIFIER);
    m_supprimerPeriode = Control<QPushButton>(TIds::IDC_SUPPRIMER_PERIODE);
    m_memoriser = Control<QPushButton>(TIds::IDC_MEMORISER);
    m_ok = Control<QPushButton>(IDOK);
    m_annuler = Control<QPushButton>(IDCANCEL);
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
  // Sets in a new period what the editor keeps beyond its start date,
  // station and city.
  virtual void StartNewPeriod(TRecord& /*edited*/, const COleDateTime& /*now*/) {}
  // The editor's own fields: exchanged after the grid, shown from the
  // source period (nullptr: a key without periods in browse mode), taken
  // into the edited period, enabled while editing.
  virtual void ExchangeOwnFields(CDataExchange* /*pDX*/) {}
  virtual void ShowOwnFields(const TRecord* /*source*/) {}
  virtual void TakeOwnFields(TRecord& /*edited*/) {}
  virtual void EnableOwnFields(bool /*editing*/) {}
  // The names of the key's other parts (the target), for the overview's subtitle.
  virtual QStringList OwnKeyNames() const { return {}; }
  // The key's part beyond station and city (the target), for its transfer file.
  virtual std::int32_t OwnKeyNumber() const { return 0; }
  // Which transfer files the periods go out as: tariffs (prices in euros) or GRP values.
  virtual CTransferKind TransferKind() const = 0;
  // The rate card's lines beyond the key and the start date (the fee).
  virtual void OwnCardFields(const TRecord& /*period*/, CRateCardPage& /*page*/) const {}

  // A new choice in the drop-down of one part of the key makes its number
  // current and loads that key's periods, dropping an edit in progress once
  // the user agreed to lose its changes; otherwise the drop-down goes back
  // to the key being edited.
  void WatchChooser(CKeyChooser& chooser, std::int32_t& number) {
    connect(chooser.Combo(), &QComboBox::currentIndexChanged, this, [this, &chooser, &number](int index) {
      if (IsFilling()) return;
      const std::optional<std::int32_t> chosen = chooser.NumberAt(index);
      if (!chosen) return;
      if (HoldsChanges() && !ConfirmDropEdit()) {
        Filling([&] { chooser.Combo()->setCurrentIndex(chooser.IndexOf(number)); });
        return;
      }
      number = *chosen;
      LoadPeriods();
    });
  }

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

  // Without a station or a city there is no key to show a period for: the
  // dialog ends before it appears.
  bool OnInitDialog() override {
    std::vector<std::string> tables = {TableOf<CTblStations>(), TableOf<CTblVilles>(),
                                       TableOf<typename TList::TBinding>()};
    for (std::string& own : OwnTables()) tables.push_back(std::move(own));
    m_stayCurrent.Start(std::move(tables));
    if (!m_stations.Load() || m_stations.GetSize() == 0) {
      ShowMessage("Il faut créer au moins une Station");
      EndDialog(0);
      return false;
    }
    if (!m_villes.Load() || m_villes.GetSize() == 0) {
      ShowMessage("Il faut créer au moins une Ville");
      EndDialog(0);
      return false;
    }
    if (!LoadOwnLists()) {
      EndDialog(0);
      return false;
    }

    m_grid.Attach();
    m_pager.Attach(*this, [this] {
      Show();
      EnableControls();
    });
    AddEditShortcuts(m_modifier, m_memoriser, {});
    if (!MayWrite(m_table)) MakeReadOnly({m_ajouter, m_modifier, m_supprimerPeriode, m_memoriser});
    m_grid.AddDayShortcuts(*this);
    OnClicked(m_modifier, &CPeriodEditor::OnModifier);
    OnClicked(m_ajouter, &CPeriodEditor::OnAjouter);
    OnClicked(m_memoriser, &CPeriodEditor::OnMemoriser);
    OnClicked(m_supprimerPeriode, &CPeriodEditor::OnSupprimerPeriode);
    AttachOverview();
    GrowWith(m_grid.Area());  // a larger editor gives its room to the grid

    Filling([this] {
      m_villeChooser.Fill(m_villes);
      m_stationChooser.Fill(m_stations);
      SetUpOwnChoosers();
    });
    WatchChooser(m_villeChooser, m_nrVille);
    WatchChooser(m_stationChooser, m_nrStation);
    m_nrStation = m_stations[0].NrUnique;
    m_nrVille = m_villes[0].NrUnique;
    LoadPeriods();
    return true;
  }

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_DateTimeCtrl(pDX, m_debutPicker, m_screenDate);
    m_grid.Exchange(pDX);
    ExchangeOwnFields(pDX);
  }

  // "Annuler" abandons the edit (the edited period keeps what was typed);
  // in browse mode it closes.
  void OnCancel() override {
    if (!IsEditing()) {
      CDialog::OnCancel();
      return;
    }
    m_modifying = false;
    m_adding = false;
    Show();
    EnableControls();
  }

  // OK (button or Enter) closes from browse mode; while editing, Enter
  // saves as "Mémoriser" does (the OK button is then disabled).
  void OnOK() override {
    if (IsEditing()) {
      OnMemoriser();
      return;
    }
    CDialog::OnOK();
  }

  // The week grid's context menu, from the mouse or the keyboard, anywhere
  // in the day area (its disabled slots included: the dialog sees their
  // events first); and the slots as one grid at the keyboard.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (m_grid.HandleSlotEvent(watched, event)) return true;
    if (event->type() == QEvent::ContextMenu || event->type() == QEvent::KeyPress) {
      auto* control = qobject_cast<QWidget*>(watched);
      if (control && InDayArea(control)) {
        if (event->type() == QEvent::ContextMenu) {
          ShowGridMenu(control, static_cast<QContextMenuEvent*>(event)->globalPos());
          return true;
        }
        if (IsMenuKey(*static_cast<QKeyEvent*>(event))) {
          ShowGridMenu(control, control->mapToGlobal(KeyboardMenuPoint(control)));
          return true;
        }
      }
    }
    return CDialog::eventFilter(watched, event);
  }

  CStationList m_stations;
  CVilleList m_villes;
  std::int32_t m_nrStation = 0;
  std::int32_t m_nrVille = 0;
  TList m_periods;
  int m_current = -1;  // index in m_periods, -1 for none
  bool m_modifying = false;
  bool m_adding = false;
  TRecord m_edited;
  // The edit as it stood when it began (or when the user's changes were
  // carried over onto a version saved meanwhile): what HoldsChanges compares.
  TRecord m_editStart;

 private:
  // CWeekGridHost
  bool IsEditing() const override { return m_modifying || m_adding; }
  void ShowScreen() override { Show(); }
  CSemaine<TValue>& EditedWeek() override { return m_edited.Grille; }

  // Only the current day comes from the screen; the other six days keep
  // what the edited period holds.
  bool TakeScreen() override {
    if (!IsEditing()) return true;
    if (!UpdateData(true)) return false;
    m_edited.DateDebut = m_screenDate;
    m_grid.TakeDay(m_edited.Grille);
    TakeOwnFields(m_edited);
    return true;
  }

  // A new key drops any edit in progress without a question.
  void LoadPeriods() {
    m_modifying = false;
    m_adding = false;
    LoadPeriodList();  // after a failure, the periods read before it
    m_current = m_periods.GetSize() > 0 ? 0 : -1;
    m_grid.SelectDay(0);
    Show();
    EnableControls();
  }

  // The edited period while editing, else the current one; a key without
  // periods shows today and an empty day.
  void Show() {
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

  void EnableControls() {
    const bool editing = IsEditing();
    const bool browsing = !editing;
    const bool onPeriod = m_current >= 0;
    m_debutPicker->setEnabled(editing);
    m_grid.Enable(editing || onPeriod, editing);
    EnableOwnFields(editing);
    m_supprimerPeriode->setEnabled(m_modifying || (browsing && onPeriod));
    m_modifier->setEnabled(browsing && onPeriod);
    m_pager.Enable(browsing);
    m_ajouter->setEnabled(browsing);
    m_memoriser->setEnabled(editing);
    m_ok->setEnabled(browsing);
    m_annuler->setEnabled(editing);
    m_overview->setEnabled(editing || onPeriod);
    m_weekTable->setEnabled(editing || onPeriod);
    m_print->setEnabled(browsing && onPeriod);  // what is stored, never an edit in progress
    m_exportPeriods->setEnabled(browsing && m_periods.GetSize() > 0);
    m_stayCurrent.ModeShown();
  }

  // What other operators saved, in browse mode (see the top of this file).
  // A key that moved, or periods that differ, show the period of the start
  // date shown; nothing changes on screen when nothing differs.
  bool RefreshScreen(const CDbChanges& changed) {
    bool keyMoved = false;
    if (!RefreshChooser(changed, m_stations, m_stationChooser, m_nrStation, keyMoved) ||
        !RefreshChooser(changed, m_villes, m_villeChooser, m_nrVille, keyMoved) || !RefreshOwnChoosers(changed, keyMoved))
      return false;
    if (!keyMoved && !m_periodsBehind && !changed.Includes(TableOf<typename TList::TBinding>())) return true;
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

  void OnModifier() {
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
  void OnAjouter() {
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
  void OnMemoriser() {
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

  static constexpr const char* kSameDateMessage = "Une période avec la même date de début existe déjà";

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

  void SaveModified() {
    const TRecord loaded = m_periods[m_current];
    if (!m_periods.Modify(m_edited, m_current)) return;
    switch (m_periods.LastOutcome()) {
      case CRowOutcome::Written:
        m_modifying = false;
        break;
      case CRowOutcome::ChangedMeanwhile:
        if (std::optional<TRecord> carried = CarryEditsOver("Cette période", loaded, m_edited, m_periods[m_current])) {
          m_edited = *carried;
          m_editStart = m_periods[m_current];
        } else {
          m_modifying = false;
        }
        Show();
        break;
      case CRowOutcome::KeyTaken:
        ShowMessage(kSameDateMessage);
        break;
      case CRowOutcome::Gone:
        // Deleted meanwhile: the values stay on screen, in modify mode.
        ShowMessage(VanishedEntryMessage("Cette période"));
        break;
    }
  }

  // Deletes at once, without confirmation, and only from browse mode; the
  // focus then leaves the button for the day shown.
  void OnSupprimerPeriode() {
    if (IsEditing() || m_current < 0) return;
    DeleteCurrent();
    FocusSafePlace();
  }

  void DeleteCurrent() {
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

  // Whether an edit is in progress with something typed or changed since it began.
  bool HoldsChanges() {
    if (!IsEditing()) return false;
    const std::optional<TRecord> edit = EditAsItStands();
    return !edit || !SameRow(*edit, m_editStart);
  }

  // --- The week overview --------------------------------------------------

  void AttachOverview() {
    m_overview = new QAction(QStringLiteral("Aperçu de la semaine"), this);
    connect(m_overview, &QAction::triggered, this, [this] { OnApercuSemaine(); });
    m_weekTable = new QAction(QStringLiteral("Tableau de la semaine"), this);
    m_weekTable->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    addAction(m_weekTable);  // its shortcut works anywhere in the editor
    connect(m_weekTable, &QAction::triggered, this, [this] { OnTableauSemaine(); });
    m_print = new QAction(QStringLiteral("Imprimer la grille…"), this);
    connect(m_print, &QAction::triggered, this, [this] { OnImprimerGrille(); });
    m_exportPeriods = new QAction(QStringLiteral("Exporter les périodes…"), this);
    connect(m_exportPeriods, &QAction::triggered, this, [this] {
      if (!IsEditing()) ExportKeyPeriods(this, TransferKind(), m_nrStation, m_nrVille, OwnKeyNumber());
    });
    // The day area is the frame around the grid, or the grid alone.
    for (const QGroupBox* frame : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
      if (frame->geometry().contains(m_grid.Area())) m_dayFrame = frame;
  }

  // Where the controls are now: a grown editor has moved them.
  bool InDayArea(const QWidget* control) const {
    const QRect area = m_dayFrame ? m_dayFrame->geometry() : m_grid.Area();
    return control->parentWidget() == this && area.contains(control->geometry().center());
  }

  static bool IsMenuKey(const QKeyEvent& key) {
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
  }

  // From the keyboard the menu opens at the text cursor of a slot, or in the
  // middle of another control.
  static QPoint KeyboardMenuPoint(const QWidget* control) {
    if (qobject_cast<const QLineEdit*>(control)) return control->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    return control->rect().center();
  }

  // On a slot being edited, the field's own menu (copy, paste…) with the
  // overview added at its end; elsewhere in the day area, the overview alone.
  void ShowGridMenu(QWidget* control, QPoint globalPos) {
    QMenu* menu = nullptr;
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit && edit->isEnabled()) {
      menu = edit->createStandardContextMenu();
      menu->addSeparator();
      menu->addAction(m_overview);
      menu->addAction(m_weekTable);
    } else {
      menu = new QMenu(this);
      menu->addAction(m_overview);
      menu->addAction(m_weekTable);
      menu->addSeparator();
      menu->addAction(m_print);
      menu->addAction(m_exportPeriods);
      menu->addSeparator();
      menu->addAction(m_history.Action());
      if (m_overview->isEnabled()) menu->setActiveAction(m_overview);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
  }

  // The period on display: while editing, the edited period with the day on
  // screen as typed when every value of it passes its check (otherwise as
  // last taken: a refused value is never shown as the period's), and the
  // start date on screen; in browse mode, the current period as stored.
  // The overview has a copy: it changes nothing here.
  void OnApercuSemaine() {
    if (!IsEditing() && m_current < 0) return;
    CSemaine<TValue> week;
    QDate start;
    QString note;
    if (IsEditing()) {
      week = m_edited.Grille;
      if (!m_grid.PeekDay(week))
        note = QStringLiteral("\nLe jour à l'écran contient une valeur refusée : l'aperçu le montre sans la saisie en cours.");
      start = m_debutPicker->date();
    } else {
      const TRecord& period = m_periods[m_current];
      week = period.Grille;
      start = QDate(period.DateDebut.GetYear(), period.DateDebut.GetMonth(), period.DateDebut.GetDay());
    }
    auto* overview = new CWeekOverviewDlg(WeekValuesOf(week), WeekSubtitle(start) + note, this);
    overview->setAttribute(Qt::WA_DeleteOnClose);
    overview->open();
  }

  // Whose week it is: "Horizon FM — Paris — Début : 01/09/2025".
  QString WeekSubtitle(const QDate& start) const {
    QStringList names = {m_stationChooser.CurrentName(), m_villeChooser.CurrentName()};
    names += OwnKeyNames();
    return names.join(QStringLiteral(" — ")) + QStringLiteral(" — Début : ") + start.toString(QStringLiteral("dd/MM/yyyy"));
  }

  // The week table: while editing, of the edited period with the day on
  // screen taken first (a refused value keeps the user on it, with its
  // prompt), and its OK gives the week back to the edit; in browse mode, of
  // the period shown, to look at and copy.
  void OnTableauSemaine() {
    if (!IsEditing() && m_current < 0) return;
    if (IsEditing() && !TakeScreen()) return;
    const bool editing = IsEditing();
    const TRecord& period = editing ? m_edited : m_periods[m_current];
    const QDate start = editing ? m_debutPicker->date() : QDate(period.DateDebut.GetYear(), period.DateDebut.GetMonth(),
                                                                period.DateDebut.GetDay());
    auto* table = new CWeekTableDlg(WeekValuesOf(period.Grille), m_grid.MaxValue(), editing, WeekSubtitle(start), this);
    table->setAttribute(Qt::WA_DeleteOnClose);
    connect(table, &QDialog::accepted, this, [this, table] {
      if (!IsEditing()) return;
      const CWeekValues values = table->Values();
      for (int d = 0; d < kDays; ++d)
        for (int s = 0; s < kSlots; ++s)
          m_edited.Grille[static_cast<size_t>(d)][s] = static_cast<TValue>(values[static_cast<size_t>(d)][static_cast<size_t>(s)]);
      Show();
    });
    table->open();
  }

  // The rate card of the period on display, as stored.
  void OnImprimerGrille() {
    if (IsEditing() || m_current < 0) return;
    const TRecord& period = m_periods[m_current];
    CRateCardPage page;
    page.station = m_stationChooser.CurrentName();
    page.ville = m_villeChooser.CurrentName();
    page.cible = OwnKeyNames().value(0);
    page.debut = period.DateDebut;
    for (int d = 0; d < kDays; ++d)
      for (int s = 0; s < kSlots; ++s) page.values[d][s] = period.Grille[static_cast<size_t>(d)][s];
    page.euros = TransferKind() == CTransferKind::Tarifs;
    OwnCardFields(period, page);
    PrintRateCard(this, page);
  }

  // Screen values other than the slots (which the grid holds) and the
  // editor's own fields.
  COleDateTime m_screenDate;

  const char* m_table;

  CWeekGridScreen<TValue> m_grid;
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
  bool m_periodsBehind = false;  // a refresh could not read the periods: the next one reads them again
  CHistoryEntry m_history{*this,
                          [this] {
                            return CHistoryRow{m_table, m_current >= 0 ? JournalKeyOf(m_periods[m_current]) : CString()};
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
