#pragma once
// Discount tier schedules, tied to no station: spot-count discounts (table
// RemiseSpot, binding CTblPrimes) and financial discounts (table
// RemiseFinanciere, binding CTblVolumes). Both tables have the same columns
// and the same rules; one row holds one dated schedule, its tiers packed
// into column Data. A tier is a threshold (the palier: a number of spots, or
// an amount) with the discount percentage that applies from it on.
//
// Data: N (int32), then per tier its palier (int32) and its coefficient
// (IEEE-754 single), all little-endian; exactly 4 + 8 N bytes. Palier 10 at
// 5 % and palier 50 at 12.5 % pack as
//   02 00 00 00 0A 00 00 00 00 00 A0 40 32 00 00 00 00 00 48 41.
//
// A value this program did not write may be damaged. It reads as:
//   - empty, or shorter than the 4 bytes of N: no tiers;
//   - N zero or negative: no tiers, whatever follows;
//   - shorter than 4 + 8 N bytes: the whole tiers present (a last tier cut
//     short is dropped);
//   - bytes after the N-th tier: ignored.
// Written back, the schedule is the tiers it read, in the exact layout.

#include <cstdint>
#include <variant>
#include <vector>

#include "db/Tables.h"
#include "model/BatchWriter.h"
#include "model/PackedEntries.h"
#include "model/RecordStore.h"

class CPalier {
 public:
  CPalier() = default;
  CPalier(float coefficient, std::int32_t palier) : Coefficient(coefficient), Palier(palier) {}
  virtual ~CPalier() = default;
  CPalier(const CPalier&) = default;
  CPalier& operator=(const CPalier&) = default;

  float Coefficient = 0;    // discount percentage
  std::int32_t Palier = 0;  // threshold from which it applies

  // Tiers are told apart by their paliers alone, compared as signed integers.
  bool operator<(const CPalier& other) const { return Palier < other.Palier; }
  bool SamePalier(const CPalier& other) const { return Palier == other.Palier; }
  // The same stored tier: palier and coefficient, the coefficient bit for bit.
  bool operator==(const CPalier& other) const {
    return Palier == other.Palier && SameValue(Coefficient, other.Coefficient);
  }
};

class CRemise {
 public:
  CRemise();  // now (only the date is ever stored), no tiers
  virtual ~CRemise() = default;

  COleDateTime DateDebut;  // first day the schedule applies
  std::vector<CPalier> Paliers;

  // Fills the schedule from the current row of either table, tiers sorted by palier.
  void FromRecordset(const CTblPrimes& rs);
  void FromRecordset(const CTblVolumes& rs);

 private:
  void FromRow(const COleDateTime& dateDebut, const CByteArray& data);
};

template <>
struct CRecordFields<CRemise> {
  static constexpr std::tuple kAll{Field("Début", &CRemise::DateDebut), Field("Paliers", &CRemise::Paliers)};
};

// Data of a schedule, and back. UnpackPaliers keeps the stored order (the
// sort by palier belongs to FromRecordset) and reads a damaged value as said
// above.
CByteArray PackPaliers(const std::vector<CPalier>& paliers);
CPackedReading UnpackPaliers(const CByteArray& data, std::vector<CPalier>& paliers);

// How schedules are stored in either table: one list per table, in which the
// start date tells them apart.
template <class TBinding>
struct CRemiseRows {
  using Record = CRemise;
  using Binding = TBinding;
  static void Fill(TBinding& rs, const CRemise& remise) { rs.FromRemise(remise); }
  // The row of a schedule, by its start date (Modify, Delete, the batch writer).
  static CString Filter(const CRemise& remise);
  // The row as the journal of changes names it (model/Journal.h): its start date.
  static CString JournalKey(const CRemise& remise) { return JournalKeyDate(remise.DateDebut); }
  static CString JournalName(const CRemise& remise, CJournal& /*journal*/) { return JournalDate(remise.DateDebut); }
};

// The schedules of one of the two tables, chosen when the store is made:
// sorted by start date at Load, those added since last until the next Load.
// A second schedule of the same date is refused (CRowOutcome::KeyTaken).
class CRemiseList {
 public:
  enum class Table { RemiseSpot, RemiseFinanciere };

  explicit CRemiseList(Table table);
  virtual ~CRemiseList() = default;

  Table GetTable() const { return m_table; }

  bool Load();
  bool Add(const CRemise& remise);
  bool Modify(const CRemise& remise, int index);
  bool Delete(int index);

  int GetSize() const { return static_cast<int>(Array().size()); }
  const CRemise& GetAt(int index) const { return Array()[static_cast<size_t>(index)]; }
  const CRemise& operator[](int index) const { return GetAt(index); }
  // What the last Add, Modify or Delete did with its row (see CRecordStore).
  CRowOutcome LastOutcome() const;
  void NoteInJournal(QString note);
  const std::vector<CRemise>& Array() const;

 private:
  // One store per table, sharing every rule but the binding.
  template <class TBinding>
  class CTableStore : public CRecordStore<CRemiseRows<TBinding>> {
   public:
    bool Load() { return this->LoadRows(); }
    bool Add(const CRemise& remise);
    bool Modify(const CRemise& remise, int index);
    bool Delete(int index);

   protected:
    void SortList() override;
  };

  template <class F>
  decltype(auto) OnStore(F&& f) {
    return std::visit(std::forward<F>(f), m_store);
  }
  template <class F>
  decltype(auto) OnStore(F&& f) const {
    return std::visit(std::forward<F>(f), m_store);
  }

  Table m_table;
  std::variant<CTableStore<CTblPrimes>, CTableStore<CTblVolumes>> m_store;
};

// Where the demo filler writes schedules: replace-or-add by start date.
using CRemiseSpotWriter = CBatchWriter<CRemiseRows<CTblPrimes>>;
using CRemiseFinanciereWriter = CBatchWriter<CRemiseRows<CTblVolumes>>;
