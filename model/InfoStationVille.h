#pragma once
// Station-city contacts (table StationVilleInfo): the fax number and e-mail
// address of one station in one city, where the advertising orders for that
// pair are sent.
//
// The list is sorted by e-mail address, byte-wise in Windows-1252, after a
// load and after a change; an added contact goes to the end until the next
// load. Nothing makes a pair's contact unique: a pair's contact is the first
// entry with that pair.

#include <cstdint>

#include "db/Tables.h"
#include "model/RecordStore.h"

class CInfoStationVille {
 public:
  CInfoStationVille() = default;
  CInfoStationVille(const CInfoStationVille&) = default;
  CInfoStationVille(CInfoStationVille&&) noexcept = default;  // the sorts move addresses rather than copy them
  CInfoStationVille& operator=(const CInfoStationVille&) = default;
  CInfoStationVille& operator=(CInfoStationVille&&) noexcept = default;
  virtual ~CInfoStationVille() = default;

  std::int32_t NrStation = 0;  // a station's NrUnique
  std::int32_t NrVille = 0;    // a city's NrUnique
  CString AdrMail;
  CString Fax;

  void FromRecordset(const CTblMailFax& rs);
};

template <>
struct CRecordFields<CInfoStationVille> {
  static constexpr std::tuple kAll{Field(nullptr, &CInfoStationVille::NrStation),
                                   Field(nullptr, &CInfoStationVille::NrVille), Field("Fax", &CInfoStationVille::Fax),
                                   Field("Email", &CInfoStationVille::AdrMail)};
};

// How a contact becomes a row, and the filter of the row a contact replaces
// (the batch writer of the demo and the store's Modify find rows by it).
struct CInfoStationVilleRows {
  using Record = CInfoStationVille;
  using Binding = CTblMailFax;
  static void Fill(CTblMailFax& rs, const CInfoStationVille& record) { rs.FromInfoStationVille(record); }
  static CString Filter(const CInfoStationVille& record) {
    return CString::Formatted("NrStation = %d AND NrVille = %d", record.NrStation, record.NrVille);
  }
  // The row as the journal of changes names it (model/Journal.h).
  static CString JournalKey(const CInfoStationVille& record);
  static CString JournalName(const CInfoStationVille& record, CJournal& journal);
};

class CInfoStationVilleList : public CRecordStore<CInfoStationVilleRows> {
 public:
  bool Load() { return LoadRows(); }
  // Appends without sorting: the new contact stays last until the next load.
  bool Add(CInfoStationVille& record) { return AddRow(record, /*sortAfter=*/false); }
  // Rewrites the row of the entry at index (found by that entry's pair) and sorts again.
  bool Modify(const CInfoStationVille& record, int index) {
    return ModifyRow(record, index, CInfoStationVilleRows::Filter(GetAt(index)), /*sortAfter=*/true);
  }
  // Deletes the row of the entry at index; the later entries move up, unsorted.
  bool Delete(int index) {
    const CInfoStationVille& entry = GetAt(index);
    return DeleteRow(index, CString::Formatted("NrStation= %d AND NrVille = %d", entry.NrStation, entry.NrVille),
                     /*sortAfter=*/false);
  }
  // The position of the pair's first entry, or -1; the list alone is searched.
  int FindIndex(std::int32_t nrStation, std::int32_t nrVille) const;

 protected:
  void SortList() override;
};
