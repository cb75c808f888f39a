#include "Cible.h"

void CCible::FromRecordset(const CTblCibles& rs) {
  NrUnique = rs.m_NrUnique;
  Libelle = rs.m_Libelle;
}

void CTblCibles::FromCible(const CCible& cible) { m_Libelle = cible.Libelle; }

bool CCibleList::Load() { return LoadRows(); }

bool CCibleList::Add(CCible& cible) { return AddRow(cible, /*takeBack=*/true, /*sortAfter=*/true); }

bool CCibleList::Modify(const CCible& cible, int index) {
  return ModifyRow(cible, index, CString::Formatted("NrUnique = %d", GetAt(index).NrUnique), /*sortAfter=*/true);
}

bool CCibleList::Delete(int index) {
  return DeleteRow(index, CString::Formatted("NrUnique = %d", GetAt(index).NrUnique), /*sortAfter=*/true);
}
