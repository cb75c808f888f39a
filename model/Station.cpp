/*
 * Loads a station from its row; only the name goes back.
 */
#include "model/Station.h"

void CStation::FromRecordset(const CTblStations& rs) {
  NrUnique = rs.m_NrUnique;
  Libelle = rs.m_Libelle;
}

void CTblStations::FromStation(const CStation& station) { m_Libelle = station.Libelle; }
