#include "model/Grp.h"

#include "model/Journal.h"

#include <tuple>

#include "platform/DaoFilter.h"

CGrp::CGrp() : DateDebut(COleDateTime::Today()) {}

// The grid is the first 672 bytes of the stored value; a shorter value reads
// its missing slots as 0.
void CGrp::FromRecordset(const CTblGrps& rs) {
  NrCible = rs.m_NrCible;
  NrVille = rs.m_NrVille;
  NrStation = rs.m_NrStation;
  DateDebut = rs.m_DateDebut;
  UnpackWeek(rs.m_Binary, Grille);
}

bool CGrp::operator<(const CGrp& other) const {
  return std::tie(NrStation, NrVille, NrCible, DateDebut) <
         std::tie(other.NrStation, other.NrVille, other.NrCible, other.DateDebut);
}

void CTblGrps::FromGrp(const CGrp& grp) {
  m_DateDebut = grp.DateDebut.DatePart();
  m_NrVille = grp.NrVille;
  m_NrStation = grp.NrStation;
  m_NrCible = grp.NrCible;
  PackWeek(grp.Grille, m_Binary);  // exactly 672 bytes
}

namespace {

// Each key filter is written once; the store and the import build them here.
CString KeyFilter(const char* format, const CGrp& grp) {
  return CString::Formatted(format, grp.NrStation, grp.NrVille, grp.NrCible, DaoDateLiteral(grp.DateDebut).c_str());
}

}  // namespace

CString CGrpRows::Filter(const CGrp& grp) {
  return KeyFilter("NrStation = %d AND NrVille = %d AND NrCible = %d AND DateDebut = %s", grp);
}

CString CGrpRows::StoredRowFilter(const CGrp& grp) {
  return KeyFilter("NrStation= %d AND NrVille = %d AND NrCible = %d AND DateDebut = %s", grp);
}

CString CGrpRows::ListFilter(std::int32_t nrStation, std::int32_t nrVille, std::int32_t nrCible) {
  return CString::Formatted("NrStation = %d AND NrVille = %d AND NrCible = %d", nrStation, nrVille, nrCible);
}

bool CGrpList::Load(std::int32_t nrStation, std::int32_t nrVille, std::int32_t nrCible) {
  const CString filter = CGrpRows::ListFilter(nrStation, nrVille, nrCible);
  return LoadRows(&filter);
}

bool CGrpList::Add(const CGrp& grp) { return AddDated(grp); }

// Rows are found by the key the entry is stored under, not the key of the
// changed period: a moved start date still finds its row by the old date.
bool CGrpList::Modify(const CGrp& grp, int index) {
  return ModifyDated(grp, index, CGrpRows::StoredRowFilter(GetAt(index)));
}

bool CGrpList::Delete(int index) {
  return DeleteRow(index, CGrpRows::StoredRowFilter(GetAt(index)), /*sortAfter=*/false);
}

CString CGrpRows::JournalKey(const CGrp& grp) {
  return CString::Formatted("%d/%d/%d/", grp.NrStation, grp.NrVille, grp.NrCible) + JournalKeyDate(grp.DateDebut);
}

CString CGrpRows::JournalName(const CGrp& grp, CJournal& journal) {
  return journal.StationName(grp.NrStation) + " / " + journal.VilleName(grp.NrVille) + " / " +
         journal.CibleName(grp.NrCible) + " / " + JournalDate(grp.DateDebut);
}
