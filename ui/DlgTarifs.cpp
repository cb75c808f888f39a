#include "ui/DlgTarifs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Message.h"
#include "ui/VanishedEntry.h"

using Ids = res::DlgTarifs;

CDlgTarifs::CDlgTarifs(QWidget* parent)
    : CDialog(Ids::IDD, parent), m_grid(*this, kPrixMax), m_pager(m_current, [this] { return m_tarifs.GetSize(); }) {}

void CDlgTarifs::BindControls() {
  m_grid.Bind<Ids>(*this);
  m_pager.Bind<Ids>(*this);
  m_villeCombo = Control<QComboBox>(Ids::IDC_VILLE);
  m_stationCombo = Control<QComboBox>(Ids::IDC_STATION);
  m_debutPicker = Control<QDateEdit>(Ids::IDC_DEBUT);
  m_fraisEdit = Control<QLineEdit>(Ids::IDC_FRAIS_ANTENNE);
  m_ajouter = Control<QPushButton>(Ids::IDC_AJOUTER);
  m_modifier = Control<QPushButton>(Ids::IDC_MODIFIER);
  m_supprimerPeriode = Control<QPushButton>(Ids::IDC_SUPPRIMER_PERIODE);
  m_memoriser = Control<QPushButton>(Ids::IDC_MEMORISER);
  m_ok = Control<QPushButton>(IDOK);
  m_annuler = Control<QPushButton>(IDCANCEL);
}

// Without a station or a city there is no pair to show a tariff for: the
// dialog ends before it appears.
bool CDlgTarifs::OnInitDialog() {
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

  m_grid.Attach();
  m_pager.Attach([this] {
    Show();
    EnableControls();
  });
  OnClicked(m_modifier, &CDlgTarifs::OnModifier);
  OnClicked(m_ajouter, &CDlgTarifs::OnAjouter);
  OnClicked(m_memoriser, &CDlgTarifs::OnMemoriser);
  OnClicked(m_supprimerPeriode, &CDlgTarifs::OnSupprimerPeriode);
  // The fee edit has no change handler: typing a fee only changes the text,
  // never the mode, so "Mémoriser" after "Ajouter" always adds.

  FillChoosers();
  connect(m_villeCombo, &QComboBox::currentIndexChanged, this, &CDlgTarifs::OnSelchangeVille);
  connect(m_stationCombo, &QComboBox::currentIndexChanged, this, &CDlgTarifs::OnSelchangeStation);

  m_nrStation = m_stations[0].NrUnique;
  m_nrVille = m_villes[0].NrUnique;
  LoadPeriods();
  return true;
}

// The drop-downs list the names in list order, so a position in a drop-down
// is the position in its list.
void CDlgTarifs::FillChoosers() {
  Filling([this] {
    for (const CVille& ville : m_villes.m_array) m_villeCombo->addItem(ville.Libelle.ToQString());
    m_villeCombo->setCurrentIndex(0);
    for (const CStation& station : m_stations.m_array) m_stationCombo->addItem(station.Libelle.ToQString());
    m_stationCombo->setCurrentIndex(0);
  });
}

void CDlgTarifs::DoDataExchange(CDataExchange* pDX) {
  DDX_DateTimeCtrl(pDX, m_debutPicker, m_screenDate);
  m_grid.Exchange(pDX);
  DDX_Text(pDX, m_fraisEdit, m_screenFee);
  DDV_MinMaxInt(pDX, m_screenFee, 0, kFraisMax);
}

// A new pair drops any edit in progress without a question.
void CDlgTarifs::LoadPeriods() {
  m_modifying = false;
  m_adding = false;
  m_tarifs.Load(m_nrStation, m_nrVille);  // after a failure, the periods read before it
  m_current = m_tarifs.GetSize() > 0 ? 0 : -1;
  m_grid.SelectDay(0);
  Show();
  EnableControls();
}

void CDlgTarifs::OnSelchangeVille(int index) {
  if (IsFilling() || index < 0 || index >= m_villes.GetSize()) return;
  m_nrVille = m_villes[index].NrUnique;
  LoadPeriods();
}

void CDlgTarifs::OnSelchangeStation(int index) {
  if (IsFilling() || index < 0 || index >= m_stations.GetSize()) return;
  m_nrStation = m_stations[index].NrUnique;
  LoadPeriods();
}

// The edited period while editing, else the current one; a pair without
// periods shows today, an empty day and the usual fee.
void CDlgTarifs::Show() {
  const CTarif* source = IsEditing() ? &m_edited : m_current >= 0 ? &m_tarifs[m_current] : nullptr;
  if (source) {
    m_screenDate = source->DateDebut;
    m_grid.ShowDay(source->Grille);
    m_screenFee = source->FraisAntenne;
  } else {
    m_screenDate = COleDateTime::GetCurrentTime();
    m_grid.ShowZeros();
    m_screenFee = kFraisParDefaut;
  }
  UpdateData(false);
}

// Only the current day comes from the screen; the other six days and the
// end date keep what the edited period holds.
bool CDlgTarifs::TakeScreen() {
  if (!IsEditing()) return true;
  if (!UpdateData(true)) return false;
  m_edited.DateDebut = m_screenDate;
  m_grid.TakeDay(m_edited.Grille);
  m_edited.FraisAntenne = m_screenFee;
  return true;
}

void CDlgTarifs::EnableControls() {
  const bool editing = IsEditing();
  const bool browsing = !editing;
  const bool onPeriod = m_current >= 0;
  m_debutPicker->setEnabled(editing);
  m_grid.Enable(editing || onPeriod, editing);
  m_fraisEdit->setEnabled(editing);
  m_supprimerPeriode->setEnabled(m_modifying || (browsing && onPeriod));
  m_modifier->setEnabled(browsing && onPeriod);
  m_pager.Enable(browsing);
  m_ajouter->setEnabled(browsing);
  m_memoriser->setEnabled(editing);
  m_ok->setEnabled(browsing);
  m_annuler->setEnabled(editing);
}

void CDlgTarifs::OnModifier() {
  if (m_current < 0 || IsEditing()) return;
  m_modifying = true;
  m_edited = m_tarifs[m_current];
  Show();
  EnableControls();
}

// The new period keeps the grid and fee the edited period last held; only
// its key and dates are set. The current period stays, for "Annuler".
void CDlgTarifs::OnAjouter() {
  if (IsEditing()) return;
  m_adding = true;
  const COleDateTime now = COleDateTime::GetCurrentTime();
  m_edited.DateDebut = now;
  m_edited.DateFin = now;
  m_edited.NrStation = m_nrStation;
  m_edited.NrVille = m_nrVille;
  m_grid.SelectDay(0);
  Show();
  EnableControls();
}

// Writes the edit. A failed check or a failed write keeps the mode; the
// screen is not shown again, so it keeps the values just written.
void CDlgTarifs::OnMemoriser() {
  if (m_modifying) {
    if (!TakeScreen()) return;
    if (m_tarifs.Modify(m_edited, m_current)) {
      // The store succeeds without writing when another program deleted the
      // row meanwhile; saying so, and staying in modify mode, keeps the user
      // from believing the prices were saved.
      if (m_tarifs.LastChangeFoundRow())
        m_modifying = false;
      else
        ShowMessage(VanishedEntryMessage("Cette période"));
    }
  } else if (m_adding) {
    if (!TakeScreen()) return;
    if (m_tarifs.Add(m_edited)) {
      m_adding = false;
      m_current = m_tarifs.GetSize() - 1;  // added periods stand last until the next load
    }
  }
  EnableControls();
}

// Deletes at once, without confirmation, and only from browse mode.
void CDlgTarifs::OnSupprimerPeriode() {
  if (IsEditing() || m_current < 0) return;
  if (!m_tarifs.Delete(m_current)) return;
  if (m_current > 0)
    --m_current;
  else if (m_tarifs.GetSize() == 0)
    m_current = -1;
  m_grid.SelectDay(0);
  Show();
  EnableControls();
}

// "Annuler" abandons the edit (the edited period keeps what was typed);
// in browse mode it closes.
void CDlgTarifs::OnCancel() {
  if (!IsEditing()) {
    CDialog::OnCancel();
    return;
  }
  m_modifying = false;
  m_adding = false;
  Show();
  EnableControls();
}

// OK (button or Enter) closes from browse mode only, and only when every
// screen value passes its check, even though the fields are disabled: a
// stored price beyond the editor's range keeps the dialog open.
void CDlgTarifs::OnOK() {
  if (IsEditing()) return;
  CDialog::OnOK();
}
