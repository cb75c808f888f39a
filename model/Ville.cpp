#include "Ville.h"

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

bool CVilleList::Load() { return LoadRows(); }

bool CVilleList::Add(CVille& ville) { return AddRow(ville, /*takeBack=*/true, /*sortAfter=*/true); }

bool CVilleList::Modify(const CVille& ville, int index) {
  return ModifyRow(ville, index, CString::Formatted("NrUnique = %d", GetAt(index).NrUnique), /*sortAfter=*/true);
}

bool CVilleList::Delete(int index) {
  return DeleteRow(index, CString::Formatted("NrUnique = %d", GetAt(index).NrUnique), /*sortAfter=*/true);
}
