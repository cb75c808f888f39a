#include "ui/DlgFormats.h"

#include <QComboBox>
#include <QLineEdit>

#include "ui/StationCityChoosers.h"

using Ids = res::DlgFormats;

void CFormatSchedule::ExchangeKey(CDataExchange* pDX, QLineEdit* edit, CString& name) {
  DDX_Text(pDX, edit, name);
  DDV_MaxChars(pDX, name, kNameLimit);
}

CFormat CFormatSchedule::MakeEntry(CString name, float coefficient) { return {name.Trim(), coefficient}; }

// The coefficient is formatted apart from the name: the name is Windows-1252
// bytes, and QString::asprintf writes its decimal point as "." whatever the
// desktop's locale.
QString CFormatSchedule::Line(const CFormat& format) {
  return format.Nom.ToQString() + QString::asprintf("\t%3.02f%%", static_cast<double>(format.Coefficient));
}

bool CFormatSchedule::IsValidName(const CString& name) {
  if (name.IsEmpty()) return false;
  for (const char c : name.Ansi()) {
    const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
    if (!allowed) return false;
  }
  return true;
}

// "le même date" (sic): the program's own words, which users know and search for.
CDlgFormats::CDlgFormats(QWidget* parent)
    : CScheduleEditor({Ids::IDD, "Une liste de Formats avec le même date existe déjà", "Cette liste de formats"},
                      parent) {}

void CDlgFormats::BindControls() {
  CScheduleEditor::BindControls();
  m_stationCombo = Control<QComboBox>(Ids::IDC_STATION);
}

// Without a station there are no lists to show: the dialog ends before it
// appears. The drop-down lists the stations in their list's order, so its
// position is the list's.
bool CDlgFormats::LoadOwnChoosers() {
  if (!LoadStations(m_stations)) return false;
  Filling([this] { FillChooser(m_stationCombo, m_stations); });
  m_nrStation = m_stations[0].NrUnique;
  connect(m_stationCombo, &QComboBox::currentIndexChanged, this, &CDlgFormats::OnSelchangeStation);
  return true;
}

bool CDlgFormats::LoadStore() { return m_store.Load(m_nrStation); }

// Another operator's stations: the drop-down lists them, the station chosen
// kept (or when it was deleted, the one now at its place).
bool CDlgFormats::RefreshOwnChoosers(const CDbChanges& changed, bool& stationMoved) {
  bool listChanged = false;
  if (!ReadReferencesAgain(changed, m_stations, m_nrStation, listChanged, stationMoved)) return false;
  if (listChanged) Filling([this] { RefillChooser(m_stationCombo, m_stations, m_nrStation); });
  return true;
}

// Another station: whatever was being added or modified is dropped, once the
// user agreed to lose its changes; otherwise the station being edited stays.
void CDlgFormats::OnSelchangeStation(int index) {
  if (IsFilling()) return;
  if (HoldsChanges() && !ConfirmDropEdit()) {
    Filling([this] { SelectInChooser(m_stationCombo, m_stations, m_nrStation); });
    return;
  }
  if (index >= 0 && index < m_stations.GetSize()) m_nrStation = m_stations[index].NrUnique;
  ReloadAndBrowse();
}

// Format "Ajouter" only; "Modifier" may give a format any name.
bool CDlgFormats::AcceptNewEntry(const CFormat& format) {
  if (CFormatSchedule::IsValidName(format.Nom)) return true;
  ShowMessage("Le nom du format est invalide.");
  return false;
}

void CDlgFormats::PrepareNewList(CFormatList& list) { list.NrStation = m_nrStation; }
