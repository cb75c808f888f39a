#pragma once
// GRP periods (table Grp): for one station in one city and one audience
// target, from a start date on, the audience in every half hour of the week
// as 16-bit values. A GRP period has the week grid of a tariff period but no
// end date and no fee.

#include <cstdint>

#include "db/Tables.h"
#include "model/BatchWriter.h"
#include "model/GrilleJour.h"
#include "model/RecordStore.h"

inline constexpr int kGrpGridBytes = kDays * kSlots * 2;  // 672

// A day row of a GRP period.
using CGrilleJourGrp = CGrilleJourT<std::uint16_t>;

class CGrp {
 public:
  CGrp();  // start date today at 00:00, grid 0
  virtual ~CGrp() = default;

  std::int32_t NrCible = 0;
  std::int32_t NrVille = 0;
  std::int32_t NrStation = 0;
  COleDateTime DateDebut;  // first day of the period
  CSemaine<std::uint16_t> Grille;

  void FromRecordset(const CTblGrps& rs);
  bool operator<(const CGrp& other) const;
};

template <>
struct CRecordFields<CGrp> {
  static constexpr std::tuple kAll{Field(nullptr, &CGrp::NrStation), Field(nullptr, &CGrp::NrVille),
                                   Field(nullptr, &CGrp::NrCible), Field("Début", &CGrp::DateDebut),
                                   Field("GRP", &CGrp::Grille)};
};

// How periods are stored in table Grp and which row a period replaces: the
// periods of one station, city and target form a list (what CGrpList::Load
// reads), in which the start date tells them apart.
struct CGrpRows {
  using Record = CGrp;
  using Binding = CTblGrps;
  static void Fill(CTblGrps& rs, const CGrp& grp) { rs.FromGrp(grp); }
  // The row of the period, by station, city, target and start date (the import).
  static CString Filter(const CGrp& grp);
  // The same row, by the filter text of the editor's Modify and Delete, spelt
  // without a blank before the first '=': every store keeps its filters'
  // texts letter for letter.
  static CString StoredRowFilter(const CGrp& grp);
  static CString ListFilter(std::int32_t nrStation, std::int32_t nrVille, std::int32_t nrCible);
  static CString ListFilter(const CGrp& grp) { return ListFilter(grp.NrStation, grp.NrVille, grp.NrCible); }
  static bool SameList(const CGrp& a, const CGrp& b) {
    return a.NrStation == b.NrStation && a.NrVille == b.NrVille && a.NrCible == b.NrCible;
  }
  static size_t ListKey(const CGrp& grp) {
    return (size_t{static_cast<std::uint32_t>(grp.NrStation)} << 48) ^ (size_t{static_cast<std::uint32_t>(grp.NrCible)} << 32) ^
           static_cast<std::uint32_t>(grp.NrVille);
  }
  static const COleDateTime& Start(const CGrp& grp) { return grp.DateDebut; }
  // The row as the journal of changes names it (model/Journal.h).
  static CString JournalKey(const CGrp& grp);
  static CString JournalName(const CGrp& grp, CJournal& journal);
  static const COleDateTime& Start(const CTblGrps& rs) { return rs.m_DateDebut; }
};

// The periods of one station, city and target, sorted by start date at Load;
// added periods stand last until the next Load.
class CGrpList : public CRecordStore<CGrpRows> {
 public:
  bool Load(std::int32_t nrStation, std::int32_t nrVille, std::int32_t nrCible);
  bool Add(const CGrp& grp);
  bool Modify(const CGrp& grp, int index);
  bool Delete(int index);

 protected:
  void SortList() override { SortByRecordOrder(); }
};

// Where the GRP import writes: replace-or-add by station, city, target and start date.
using CGrpWriter = CBatchWriter<CGrpRows>;
