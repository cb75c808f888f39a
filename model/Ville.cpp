#include "model/Ville.h"

void CVille::FromRecordset(const CTblVilles& rs) {
  NrUnique = rs.m_NrUnique;
  Libelle = rs.m_Libelle;
  Commune = rs.m_Commune;
  NbHabitantsInsee = rs.m_NbHabitantsInsee;
}

// NrUnique is the database's to give; it is never written.
void CTblVilles::FromVille(const CVille& ville) {
  m_Libelle = ville.Libelle;
  m_Commune = ville.Commune;
  m_NbHabitantsInsee = ville.NbHabitantsInsee;
}
