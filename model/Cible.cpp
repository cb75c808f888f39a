/*
 * Copies targets from and to table rows; NrUnique is never written.
 */
#include "model/Cible.h"

void CCible::FromRecordset(const CTblCibles& rs) {
  NrUnique = rs.m_NrUnique;
  Libelle = rs.m_Libelle;
}

void CTblCibles::FromCible(const CCible& cible) { m_Libelle = cible.Libelle; }
