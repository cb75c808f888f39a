/*
 * Copies contacts between records and table rows, searches the loaded list for a station-city pair
 * and sorts it by address. FindIndex gives the position that Modify and Delete take, good until
 * the list is next loaded, sorted or shortened. The pair also makes up a contact's key and name in
 * the journal.
 */
#include "model/InfoStationVille.h"

#include "model/Journal.h"

#include <algorithm>

void CInfoStationVille::FromRecordset(const CTblMailFax& rs) {
  NrStation = rs.m_NrStation;
  NrVille = rs.m_NrVille;
  AdrMail = rs.m_AdrMail;
  Fax = rs.m_Fax;
}

void CTblMailFax::FromInfoStationVille(const CInfoStationVille& record) {
  m_NrStation = record.NrStation;
  m_NrVille = record.NrVille;
  m_AdrMail = record.AdrMail;
  m_Fax = record.Fax;
}

int CInfoStationVilleList::FindIndex(std::int32_t nrStation, std::int32_t nrVille) const {
  // Searched in list order: after a load, of two contacts for one pair, the one whose address
  // sorts first is found.
  const auto it = std::find_if(m_array.begin(), m_array.end(), [&](const CInfoStationVille& c) {
    return c.NrStation == nrStation && c.NrVille == nrVille;
  });
  return it == m_array.end() ? -1 : static_cast<int>(it - m_array.begin());
}

// Unstable, like every sort of the stores: contacts with the same address end
// in no particular order.
void CInfoStationVilleList::SortList() {
  std::sort(m_array.begin(), m_array.end(),
            [](const CInfoStationVille& a, const CInfoStationVille& b) { return a.AdrMail < b.AdrMail; });
}

CString CInfoStationVilleRows::JournalKey(const CInfoStationVille& record) {
  // Station 1 in city 294 gives "1/294", the same for every contact of that pair.
  return CString::Formatted("%d/%d", record.NrStation, record.NrVille);
}

CString CInfoStationVilleRows::JournalName(const CInfoStationVille& record, CJournal& journal) {
  return journal.StationName(record.NrStation) + " / " + journal.VilleName(record.NrVille);
}
