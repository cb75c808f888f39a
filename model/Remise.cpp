#include "model/Remise.h"

#include <algorithm>

#include "platform/DaoFilter.h"

CRemise::CRemise() : DateDebut(COleDateTime::GetCurrentTime()) {}

// The palier comes first in Data, although CPalier declares the coefficient first.
CByteArray PackPaliers(const std::vector<CPalier>& paliers) {
  return PackEntries(paliers, [](CByteArray& data, const CPalier& palier) {
    AppendInt32(data, palier.Palier);
    AppendFloat(data, palier.Coefficient);
  });
}

// A tier is whole when its 8 bytes are there.
CPackedReading UnpackPaliers(const CByteArray& data, std::vector<CPalier>& paliers) {
  return UnpackEntries(data, paliers, [](CPackedReader& reader, CPalier& palier) {
    return reader.Remaining() >= 8 && reader.ReadInt32(palier.Palier) && reader.ReadFloat(palier.Coefficient);
  });
}

void CRemise::FromRow(const COleDateTime& dateDebut, const CByteArray& data) {
  DateDebut = dateDebut;
  UnpackPaliers(data, Paliers);
  std::sort(Paliers.begin(), Paliers.end());
}

void CRemise::FromRecordset(const CTblPrimes& rs) { FromRow(rs.m_DateDebut, rs.m_Data); }
void CRemise::FromRecordset(const CTblVolumes& rs) { FromRow(rs.m_DateDebut, rs.m_Data); }

namespace {

// Both tables take a schedule alike: its day at 00:00 and its tiers.
template <class TBinding>
void FillRemiseRow(TBinding& rs, const CRemise& remise) {
  rs.m_DateDebut = remise.DateDebut.DatePart();
  rs.m_Data = PackPaliers(remise.Paliers);
}

}  // namespace

void CTblPrimes::FromRemise(const CRemise& remise) { FillRemiseRow(*this, remise); }
void CTblVolumes::FromRemise(const CRemise& remise) { FillRemiseRow(*this, remise); }

template <class TBinding>
CString CRemiseRows<TBinding>::Filter(const CRemise& remise) {
  return CString::Formatted("DateDebut = %s", DaoDateLiteral(remise.DateDebut).c_str());
}

template struct CRemiseRows<CTblPrimes>;
template struct CRemiseRows<CTblVolumes>;

template <class TBinding>
bool CRemiseList::CTableStore<TBinding>::Add(const CRemise& remise) {
  return this->AddDated(remise);
}

// The row is found by the date the entry is stored under, not by that of the
// changed schedule; of two rows with that date, the one holding the entry's tiers.
template <class TBinding>
bool CRemiseList::CTableStore<TBinding>::Modify(const CRemise& remise, int index) {
  return this->ModifyDated(remise, index, CRemiseRows<TBinding>::Filter(this->GetAt(index)));
}

template <class TBinding>
bool CRemiseList::CTableStore<TBinding>::Delete(int index) {
  return this->DeleteRow(index, CRemiseRows<TBinding>::Filter(this->GetAt(index)), /*sortAfter=*/false);
}

template <class TBinding>
void CRemiseList::CTableStore<TBinding>::SortList() {
  std::sort(this->m_array.begin(), this->m_array.end(),
            [](const CRemise& a, const CRemise& b) { return a.DateDebut < b.DateDebut; });
}

// Both stores are made here, every member with them.
template class CRemiseList::CTableStore<CTblPrimes>;
template class CRemiseList::CTableStore<CTblVolumes>;

CRemiseList::CRemiseList(Table table)
    : m_table(table),
      m_store(table == Table::RemiseSpot ? decltype(m_store)(std::in_place_index<0>)
                                         : decltype(m_store)(std::in_place_index<1>)) {}

void CRemiseList::NoteInJournal(QString note) {
  OnStore([&](auto& store) { store.NoteInJournal(std::move(note)); });
}

bool CRemiseList::Load() {
  return OnStore([](auto& store) { return store.Load(); });
}
bool CRemiseList::Add(const CRemise& remise) {
  return OnStore([&](auto& store) { return store.Add(remise); });
}
bool CRemiseList::Modify(const CRemise& remise, int index) {
  return OnStore([&](auto& store) { return store.Modify(remise, index); });
}
bool CRemiseList::Delete(int index) {
  return OnStore([&](auto& store) { return store.Delete(index); });
}
CRowOutcome CRemiseList::LastOutcome() const {
  return OnStore([](const auto& store) { return store.LastOutcome(); });
}
const std::vector<CRemise>& CRemiseList::Array() const {
  return OnStore([](const auto& store) -> const std::vector<CRemise>& { return store.m_array; });
}
