#pragma once
// Format coefficient lists (table Formats): for one station, from a start date
// on, the advertisement formats it sells ("30s", "20s", …), each with the
// percentage of the base price it costs. One row holds one dated list; its
// formats are packed into column Data.
//
// Data: N (int32), then per format its name bytes (Windows-1252), 0x00 and
// its coefficient (IEEE-754 single), all little-endian; 4 + Σ (name + 5)
// bytes. "A" 100 and "B20" 75.5 pack as
//   02 00 00 00 41 00 00 00 C8 42 42 32 30 00 00 00 97 42.
//
// A value this program did not write may be damaged. It reads as:
//   - empty, or shorter than the 4 bytes of N: no formats;
//   - N zero or negative: no formats, whatever follows;
//   - a name without its 0x00, or a coefficient cut short: the formats before
//     that entry;
//   - N larger than the entries present: the whole entries present;
//   - bytes after the N-th entry: ignored.
// Written back, the list is the formats it read, in the exact layout.

#include <cstdint>
#include <vector>

#include "db/Tables.h"
#include "model/BatchWriter.h"
#include "model/PackedEntries.h"
#include "model/RecordStore.h"

class CFormat {
 public:
  CFormat() = default;
  CFormat(CString nom, float coefficient) : Nom(std::move(nom)), Coefficient(coefficient) {}
  CFormat(const CFormat&) = default;
  CFormat(CFormat&&) noexcept = default;
  CFormat& operator=(const CFormat&) = default;
  CFormat& operator=(CFormat&&) noexcept = default;
  virtual ~CFormat() = default;

  CString Nom;             // Windows-1252 bytes
  float Coefficient = 0;   // percent: 100 is the base price

  // Formats are told apart by their names alone, byte by byte as unsigned
  // bytes, case-sensitively: "B" sorts before "a", "é" after "z".
  bool operator<(const CFormat& other) const { return Nom < other.Nom; }
  bool SameName(const CFormat& other) const { return Nom == other.Nom; }
  // The same stored entry: name and coefficient, the coefficient bit for bit.
  bool operator==(const CFormat& other) const { return Nom == other.Nom && SameValue(Coefficient, other.Coefficient); }
};

class CFormatList {
 public:
  CFormatList();  // station 0, today at 00:00, no formats
  virtual ~CFormatList() = default;

  std::int32_t NrStation = 0;  // 0 until the list is stored
  COleDateTime DateDebut;      // first day the list applies
  std::vector<CFormat> Formats;

  // Fills the list from the current row, formats sorted by name.
  void FromRecordset(const CTblFormats& rs);
};

template <>
struct CRecordFields<CFormatList> {
  static constexpr std::tuple kAll{Field(nullptr, &CFormatList::NrStation), Field("Début", &CFormatList::DateDebut),
                                   Field("Formats", &CFormatList::Formats)};
};

// Data of a list, and back. UnpackFormats keeps the stored order (the sort by
// name belongs to FromRecordset) and reads a damaged value as said above.
CByteArray PackFormats(const std::vector<CFormat>& formats);
CPackedReading UnpackFormats(const CByteArray& data, std::vector<CFormat>& formats);

// How lists are stored in table Formats: the lists of one station, told apart
// by their start date.
struct CFormatRows {
  using Record = CFormatList;
  using Binding = CTblFormats;
  static void Fill(CTblFormats& rs, const CFormatList& list) { rs.FromFormatList(list); }
  // The row of a list, by station and start date (Modify, Delete, the batch writer).
  static CString Filter(const CFormatList& list);
  static CString ListFilter(std::int32_t nrStation);
  static CString ListFilter(const CFormatList& list) { return ListFilter(list.NrStation); }
  static bool SameList(const CFormatList& a, const CFormatList& b) { return a.NrStation == b.NrStation; }
  static const COleDateTime& Start(const CFormatList& list) { return list.DateDebut; }
  // The row as the journal of changes names it (model/Journal.h).
  static CString JournalKey(const CFormatList& list);
  static CString JournalName(const CFormatList& list, CJournal& journal);
  static const COleDateTime& Start(const CTblFormats& rs) { return rs.m_DateDebut; }
};

// The lists of one station, sorted by start date at Load; lists added since
// stand last until the next Load. A second list of the same station and date
// is refused (CRowOutcome::KeyTaken), whoever added the first one.
class CFormatListStore : public CRecordStore<CFormatRows> {
 public:
  bool Load(std::int32_t nrStation);
  bool Add(const CFormatList& list);
  bool Modify(const CFormatList& list, int index);
  bool Delete(int index);

 protected:
  void SortList() override;
};

// Where the demo filler writes lists: replace-or-add by station and start date.
using CFormatListWriter = CBatchWriter<CFormatRows>;
