#pragma once
// Tariff periods (table Tarifs): for one station in one city, from a start
// date on, the price of a spot in every half hour of the week and a flat
// broadcast fee ("Frais mise à l'antenne").

#include <cstdint>

#include "db/Tables.h"
#include "model/BatchWriter.h"
#include "model/GrilleJour.h"
#include "model/RecordStore.h"

inline constexpr int kTarifGridBytes = kDays * kSlots * 4;  // 1344

// The fee of a period that names none: an import's empty or missing fee
// line, and the editor's fee for a station and city without any period.
inline constexpr std::int32_t kFraisAntenneParDefaut = 335;

class CTarif {
 public:
  CTarif();  // both dates today at 00:00, grid and fee 0
  virtual ~CTarif() = default;

  std::int32_t NrVille = 0;
  std::int32_t NrStation = 0;
  COleDateTime DateDebut;  // first day of the period
  // Despite its name, no end date: the day the period was written last (by
  // an editor or an import). A period runs until the next one's DateDebut.
  COleDateTime DateFin;
  CSemaine<std::uint32_t> Grille;
  std::int32_t FraisAntenne = 0;  // 16 bits once stored

  void FromRecordset(const CTblTarifs& rs);
  bool operator<(const CTarif& other) const;
};

template <>
struct CRecordFields<CTarif> {
  static constexpr std::tuple kAll{
      Field(nullptr, &CTarif::NrStation), Field(nullptr, &CTarif::NrVille), Field("Début", &CTarif::DateDebut),
      Field("Écrite le", &CTarif::DateFin), Field("Frais mise à l'antenne", &CTarif::FraisAntenne),
      Field("Prix", &CTarif::Grille)};
};

// How periods are stored in table Tarifs and which row a period replaces: the
// periods of one station and city form a list (what CTarifList::Load reads),
// in which the start date tells them apart.
struct CTarifRows {
  using Record = CTarif;
  using Binding = CTblTarifs;
  static void Fill(CTblTarifs& rs, const CTarif& tarif) { rs.FromTarif(tarif); }
  // The row of the period, by station, city and start date (Modify, the imports).
  static CString Filter(const CTarif& tarif);
  // The same row, by the deletion's own filter text, spelt without a blank
  // before the first '=': every store keeps its filters' texts letter for letter.
  static CString DeleteFilter(const CTarif& tarif);
  static CString ListFilter(std::int32_t nrStation, std::int32_t nrVille);
  static CString ListFilter(const CTarif& tarif) { return ListFilter(tarif.NrStation, tarif.NrVille); }
  static bool SameList(const CTarif& a, const CTarif& b) { return a.NrStation == b.NrStation && a.NrVille == b.NrVille; }
  static size_t ListKey(const CTarif& tarif) {
    return (size_t{static_cast<std::uint32_t>(tarif.NrStation)} << 32) | static_cast<std::uint32_t>(tarif.NrVille);
  }
  static const COleDateTime& Start(const CTarif& tarif) { return tarif.DateDebut; }
  // The row as the journal of changes names it (model/Journal.h).
  static CString JournalKey(const CTarif& tarif);
  static CString JournalName(const CTarif& tarif, CJournal& journal);
  static const COleDateTime& Start(const CTblTarifs& rs) { return rs.m_DateDebut; }
};

// The periods of one station and city, sorted by start date at Load; added
// periods stand last until the next Load.
class CTarifList : public CRecordStore<CTarifRows> {
 public:
  bool Load(std::int32_t nrStation, std::int32_t nrVille);
  bool Add(const CTarif& tarif);
  bool Modify(const CTarif& tarif, int index);
  bool Delete(int index);

 protected:
  void SortList() override { SortByRecordOrder(); }
};

// Where the tariff imports write: replace-or-add by station, city and start date.
using CTarifWriter = CBatchWriter<CTarifRows>;
