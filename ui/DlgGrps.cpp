#include "ui/DlgGrps.h"

#include "ui/StationCityChoosers.h"

using Ids = res::DlgGrps;

CDlgGrps::CDlgGrps(QWidget* parent) : CPeriodEditor(Ids::IDD, kGrpMax, parent) {}

void CDlgGrps::BindControls() {
  BindPeriodControls<Ids>();
  m_cibleChooser.Bind(Control<QComboBox>(Ids::IDC_CIBLE));
}

// Checked after the stations and the cities: without a target there is no
// key to show GRP figures for.
bool CDlgGrps::LoadOwnLists() { return LoadAtLeastOne(m_cibles, "Il faut créer au moins une Cible"); }

// A change of target is handled as a change of city or station.
void CDlgGrps::SetUpOwnChoosers() {
  m_cibleChooser.Fill(m_cibles);
  m_nrCible = m_cibles[0].NrUnique;
  WatchChooser(m_cibleChooser, m_nrCible);
}

void CDlgGrps::StartNewPeriod(CGrp& edited, const COleDateTime& /*now*/) { edited.NrCible = m_nrCible; }
