#include "model/Tarif.h"

#include "model/Journal.h"

#include <tuple>

#include "platform/DaoFilter.h"

CTarif::CTarif() : DateDebut(COleDateTime::Today()), DateFin(DateDebut) {}

void CTarif::FromRecordset(const CTblTarifs& rs) {
  NrVille = rs.m_NrVille;
  NrStation = rs.m_NrStation;
  DateDebut = rs.m_DateDebut;
  DateFin = rs.m_DateFin;
  UnpackWeek(rs.m_Binary, Grille);
  FraisAntenne = rs.m_FraisAntenne;  // sign-extended from 16 bits
}

bool CTarif::operator<(const CTarif& other) const {
  return std::tie(NrStation, NrVille, DateDebut) < std::tie(other.NrStation, other.NrVille, other.DateDebut);
}

void CTblTarifs::FromTarif(const CTarif& tarif) {
  m_DateDebut = tarif.DateDebut.DatePart();
  m_DateFin = tarif.DateFin.DatePart();
  m_NrVille = tarif.NrVille;
  m_NrStation = tarif.NrStation;
  PackWeek(tarif.Grille, m_Binary);
  m_FraisAntenne = static_cast<std::int16_t>(tarif.FraisAntenne & 0xFFFF);  // the column holds 16 bits
}

namespace {

// Each key filter is written once; the stores and the imports build them here.
CString KeyFilter(const char* format, const CTarif& tarif) {
  return CString::Formatted(format, tarif.NrStation, tarif.NrVille, DaoDateLiteral(tarif.DateDebut).c_str());
}

}  // namespace

CString CTarifRows::Filter(const CTarif& tarif) {
  return KeyFilter("NrStation = %d AND NrVille = %d AND DateDebut = %s", tarif);
}

CString CTarifRows::DeleteFilter(const CTarif& tarif) {
  return KeyFilter("NrStation= %d AND NrVille = %d AND DateDebut = %s", tarif);
}

CString CTarifRows::ListFilter(std::int32_t nrStation, std::int32_t nrVille) {
  return CString::Formatted("NrStation = %d AND NrVille = %d", nrStation, nrVille);
}

bool CTarifList::Load(std::int32_t nrStation, std::int32_t nrVille) {
  const CString filter = CTarifRows::ListFilter(nrStation, nrVille);
  return LoadRows(&filter);
}

bool CTarifList::Add(const CTarif& tarif) { return AddDated(tarif); }

// Rows are found by the key the entry is stored under, not the key of the
// changed period: a moved start date still finds its row by the old date.
bool CTarifList::Modify(const CTarif& tarif, int index) {
  return ModifyDated(tarif, index, CTarifRows::Filter(GetAt(index)));
}

bool CTarifList::Delete(int index) {
  return DeleteRow(index, CTarifRows::DeleteFilter(GetAt(index)), /*sortAfter=*/false);
}

CString CTarifRows::JournalKey(const CTarif& tarif) {
  return CString::Formatted("%d/%d/", tarif.NrStation, tarif.NrVille) + JournalKeyDate(tarif.DateDebut);
}

CString CTarifRows::JournalName(const CTarif& tarif, CJournal& journal) {
  return journal.StationName(tarif.NrStation) + " / " + journal.VilleName(tarif.NrVille) + " / " +
         JournalDate(tarif.DateDebut);
}
