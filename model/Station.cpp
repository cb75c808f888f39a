#include "Station.h"

void CStation::FromRecordset(const CTblStations& rs) {
  NrUnique = rs.m_NrUnique;
  Libelle = rs.m_Libelle;
}

void CTblStations::FromStation(const CStation& station) { m_Libelle = station.Libelle; }

bool CStationList::Load() { return LoadRows(); }

bool CStationList::Add(CStation& station) { return AddRow(station, /*takeBack=*/true, /*sortAfter=*/false); }

bool CStationList::Modify(const CStation& station, int index) {
  return ModifyRow(station, index, CString::Formatted("NrUnique = %d", GetAt(index).NrUnique), /*sortAfter=*/false);
}

bool CStationList::Delete(int index) {
  return DeleteRow(index, CString::Formatted("NrUnique = %d", GetAt(index).NrUnique), /*sortAfter=*/false);
}
