/*
 * Turns format lists into rows of table Formats and back, and keeps the lists of one station.
 * Reading unpacks column Data and then sorts the formats by name; writing packs them in the order
 * the list holds them. The filters built here choose the rows that loading, changing and deleting
 * work on, while the key and name label a row in the journal.
 */
#include "model/Format.h"

#include "model/Journal.h"

#include <algorithm>

#include "platform/DaoFilter.h"

CFormatList::CFormatList() : DateDebut(COleDateTime::Today()) {}

CByteArray PackFormats(const std::vector<CFormat>& formats) {
  return PackEntries(formats, [](CByteArray& data, const CFormat& format) {
    AppendTerminated(data, format.Nom);
    AppendFloat(data, format.Coefficient);
  });
}

// An entry is whole when its name has its 0x00 and 4 coefficient bytes follow.
CPackedReading UnpackFormats(const CByteArray& data, std::vector<CFormat>& formats) {
  return UnpackEntries(data, formats, [](CPackedReader& reader, CFormat& format) {
    return reader.ReadTerminated(format.Nom) && reader.ReadFloat(format.Coefficient);
  });
}

void CFormatList::FromRecordset(const CTblFormats& rs) {
  NrStation = rs.m_NrStation;
  DateDebut = rs.m_DateDebut;
  // The reading returned is not looked at: a damaged value still gives a list, with the formats
  // that could be read.
  UnpackFormats(rs.m_Data, Formats);
  std::sort(Formats.begin(), Formats.end());
}

void CTblFormats::FromFormatList(const CFormatList& list) {
  m_NrStation = list.NrStation;
  // The time of day is dropped: a list dated 14:30 is stored under its day alone.
  m_DateDebut = list.DateDebut.DatePart();
  m_Data = PackFormats(list.Formats);
}

CString CFormatRows::Filter(const CFormatList& list) {
  return CString::Formatted("NrStation= %d AND DateDebut = %s", list.NrStation, DaoDateLiteral(list.DateDebut).c_str());
}

CString CFormatRows::ListFilter(std::int32_t nrStation) { return CString::Formatted("NrStation = %d", nrStation); }

bool CFormatListStore::Load(std::int32_t nrStation) {
  const CString filter = CFormatRows::ListFilter(nrStation);
  return LoadRows(&filter);
}

bool CFormatListStore::Add(const CFormatList& list) { return AddDated(list); }

// The row is found by the station and date the entry is stored under, not by
// those of the changed list.
bool CFormatListStore::Modify(const CFormatList& list, int index) {
  return ModifyDated(list, index, CFormatRows::Filter(GetAt(index)));
}

bool CFormatListStore::Delete(int index) {
  // Taking one entry out leaves the others in their order, so no sort follows.
  return DeleteRow(index, CFormatRows::Filter(GetAt(index)), /*sortAfter=*/false);
}

void CFormatListStore::SortList() {
  // The date alone decides, since Load reads a single station.
  std::sort(m_array.begin(), m_array.end(),
            [](const CFormatList& a, const CFormatList& b) { return a.DateDebut < b.DateDebut; });
}

CString CFormatRows::JournalKey(const CFormatList& list) {
  // Station 3 from 1 September 2025 gives "3/2025-09-01".
  return CString::Formatted("%d/", list.NrStation) + JournalKeyDate(list.DateDebut);
}

CString CFormatRows::JournalName(const CFormatList& list, CJournal& journal) {
  return journal.StationName(list.NrStation) + " / " + JournalDate(list.DateDebut);
}
