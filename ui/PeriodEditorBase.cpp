#include "ui/PeriodEditorBase.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "model/Rights.h"
#include "ui/GridOutput.h"
#include "ui/StationCityChoosers.h"
#include "ui/WeekTable.h"
#include "ui/WriteConflict.h"

CPeriodEditorBase::CPeriodEditorBase(int templateId, std::uint32_t maxValue, QWidget* parent)
    : CDialog(templateId, parent), m_grid(*this, maxValue),
      m_pager(m_current, [this] { return PeriodCount(); }) {}

void CPeriodEditorBase::BindPeriodControls(int ville, int station, int debut, int ajouter, int modifier,
                                           int supprimerPeriode, int memoriser) {
  m_villeChooser.Bind(Control<QComboBox>(ville));
  m_stationChooser.Bind(Control<QComboBox>(station));
  m_debutPicker = Control<QDateEdit>(debut);
  m_ajouter = Control<QPushButton>(ajouter);
  m_modifier = Control<QPushButton>(modifier);
  m_supprimerPeriode = Control<QPushButton>(supprimerPeriode);
  m_memoriser = Control<QPushButton>(memoriser);
  m_ok = Control<QPushButton>(IDOK);
  m_annuler = Control<QPushButton>(IDCANCEL);
}

void CPeriodEditorBase::WatchChooser(CKeyChooser& chooser, std::int32_t& number) {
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

// Without a station or a city there is no key to show a period for: the
// dialog ends before it appears.
bool CPeriodEditorBase::OnInitDialog() {
  std::vector<std::string> tables = {TableOf<CTblStations>(), TableOf<CTblVilles>(), PeriodsTable()};
  for (std::string& own : OwnTables()) tables.push_back(std::move(own));
  m_stayCurrent.Start(std::move(tables));
  if (!LoadStationsAndCities(m_stations, m_villes) || !LoadOwnLists()) {
    EndDialog(0);
    return false;
  }

  m_grid.Attach();
  m_pager.Attach(*this, [this] {
    Show();
    EnableControls();
  });
  AddEditShortcuts(m_modifier, m_memoriser, {});
  if (!MayWrite(PeriodsTable().c_str())) MakeReadOnly({m_ajouter, m_modifier, m_supprimerPeriode, m_memoriser});
  m_grid.AddDayShortcuts(*this);
  OnClicked(m_modifier, &CPeriodEditorBase::OnModifier);
  OnClicked(m_ajouter, &CPeriodEditorBase::OnAjouter);
  OnClicked(m_memoriser, &CPeriodEditorBase::OnMemoriser);
  OnClicked(m_supprimerPeriode, &CPeriodEditorBase::OnSupprimerPeriode);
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

void CPeriodEditorBase::DoDataExchange(CDataExchange* pDX) {
  DDX_DateTimeCtrl(pDX, m_debutPicker, m_screenDate);
  m_grid.Exchange(pDX);
  ExchangeOwnFields(pDX);
}

// "Annuler" abandons the edit (the edited period keeps what was typed); in
// browse mode it closes.
void CPeriodEditorBase::OnCancel() {
  if (!IsEditing()) {
    CDialog::OnCancel();
    return;
  }
  Browse();
  Show();
  EnableControls();
}

// OK (button or Enter) closes from browse mode; while editing, Enter saves
// as "Mémoriser" does (the OK button is then disabled).
void CPeriodEditorBase::OnOK() {
  if (IsEditing()) {
    OnMemoriser();
    return;
  }
  CDialog::OnOK();
}

// The week grid's context menu, from the mouse or the keyboard, anywhere in
// the day area (its disabled slots included: the dialog sees their events
// first); and the slots as one grid at the keyboard.
bool CPeriodEditorBase::eventFilter(QObject* watched, QEvent* event) {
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

void CPeriodEditorBase::LoadPeriods() {
  Browse();
  LoadPeriodList();  // after a failure, the periods read before it
  m_current = PeriodCount() > 0 ? 0 : -1;
  m_grid.SelectDay(0);
  Show();
  EnableControls();
}

void CPeriodEditorBase::EnableControls() {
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
  m_exportPeriods->setEnabled(browsing && PeriodCount() > 0);
  m_stayCurrent.ModeShown();
}

// A key that moved, or periods that differ, show the period of the start
// date shown; nothing changes on screen when nothing differs.
bool CPeriodEditorBase::RefreshScreen(const CDbChanges& changed) {
  bool keyMoved = false;
  if (!RefreshChooser(changed, m_stations, m_stationChooser, m_nrStation, keyMoved) ||
      !RefreshChooser(changed, m_villes, m_villeChooser, m_nrVille, keyMoved) || !RefreshOwnChoosers(changed, keyMoved))
    return false;
  if (!keyMoved && !m_periodsBehind && !changed.Includes(PeriodsTable())) return true;
  return RefreshPeriods(keyMoved);
}

void CPeriodEditorBase::OnSupprimerPeriode() {
  if (IsEditing() || m_current < 0) return;
  DeleteCurrent();
  FocusSafePlace();
}

QDate CPeriodEditorBase::ScreenStart() const { return m_debutPicker->date(); }

QDate CPeriodEditorBase::DayOf(const COleDateTime& date) { return {date.GetYear(), date.GetMonth(), date.GetDay()}; }

void CPeriodEditorBase::ShowOverview(const CWeekValues& values, const QDate& start, bool refused) {
  const QString note = refused ? QStringLiteral("\nLe jour à l'écran contient une valeur refusée : "
                                                "l'aperçu le montre sans la saisie en cours.")
                               : QString();
  auto* overview = new CWeekOverviewDlg(values, WeekSubtitle(start) + note, this);
  overview->setAttribute(Qt::WA_DeleteOnClose);
  overview->open();
}

void CPeriodEditorBase::OpenWeekTable(const CWeekValues& values, bool editing, const QDate& start,
                                      std::function<void(const CWeekValues&)> accepted) {
  auto* table = new CWeekTableDlg(values, m_grid.MaxValue(), editing, WeekSubtitle(start), this);
  table->setAttribute(Qt::WA_DeleteOnClose);
  connect(table, &QDialog::accepted, this, [this, table, accepted = std::move(accepted)] {
    if (!IsEditing()) return;
    accepted(table->Values());
    Show();
  });
  table->open();
}

CRateCardPage CPeriodEditorBase::CardPage(const COleDateTime& debut) const {
  CRateCardPage page;
  page.station = m_stationChooser.CurrentName();
  page.ville = m_villeChooser.CurrentName();
  page.cible = OwnKeyNames().value(0);
  page.debut = debut;
  page.euros = TransferKind() == CTransferKind::Tarifs;
  return page;
}

void CPeriodEditorBase::AttachOverview() {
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
bool CPeriodEditorBase::InDayArea(const QWidget* control) const {
  const QRect area = m_dayFrame ? m_dayFrame->geometry() : m_grid.Area();
  return control->parentWidget() == this && area.contains(control->geometry().center());
}

// From the keyboard the menu opens at the text cursor of a slot, or in the
// middle of another control.
QPoint CPeriodEditorBase::KeyboardMenuPoint(const QWidget* control) {
  if (qobject_cast<const QLineEdit*>(control)) return control->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  return control->rect().center();
}

// On a slot being edited, the field's own menu (copy, paste…) with the
// overview added at its end; elsewhere in the day area, the overview alone.
void CPeriodEditorBase::ShowGridMenu(QWidget* control, QPoint globalPos) {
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

QString CPeriodEditorBase::WeekSubtitle(const QDate& start) const {
  QStringList names = {m_stationChooser.CurrentName(), m_villeChooser.CurrentName()};
  names += OwnKeyNames();
  return names.join(QStringLiteral(" — ")) + QStringLiteral(" — Début : ") + start.toString(QStringLiteral("dd/MM/yyyy"));
}
