/*
 * Gives the journal key and present name of each kind of record, and turns the row a line kept
 * into labelled texts for display. Keys and names come from the TRows class of the record's table.
 * KeptRowFields picks that class from the line's table name, decodes the image with RowKeptBy,
 * then walks the record's fields, where the Kept overloads format a plain value or a whole week.
 * Database exceptions stop here without a message: they become an empty name or an empty field
 * list.
 */
#include "model/JournalRow.h"

#include <algorithm>

#include "model/Cible.h"
#include "model/Connection.h"
#include "model/Format.h"
#include "model/Grp.h"
#include "model/InfoStationVille.h"
#include "model/JournalRestore.h"
#include "model/RecordFields.h"
#include "model/Remise.h"
#include "model/ShownValue.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"

// These keys come from the same JournalKey that a restore compares with a line's Cle. Changing how
// one is built would cut rows off from the lines already written under the old form.
CString JournalKeyOf(const CVille& ville) { return CVilleRows::JournalKey(ville); }
CString JournalKeyOf(const CStation& station) { return CStationRows::JournalKey(station); }
CString JournalKeyOf(const CCible& cible) { return CCibleRows::JournalKey(cible); }
CString JournalKeyOf(const CTarif& tarif) { return CTarifRows::JournalKey(tarif); }
CString JournalKeyOf(const CGrp& grp) { return CGrpRows::JournalKey(grp); }
CString JournalKeyOf(const CFormatList& list) { return CFormatRows::JournalKey(list); }
// CRemise is the record of both discount tables and its type does not say which one it came from,
// so the CTblPrimes rows serve for both.
CString JournalKeyOf(const CRemise& remise) { return CRemiseRows<CTblPrimes>::JournalKey(remise); }
CString JournalKeyOf(const CInfoStationVille& contact) { return CInfoStationVilleRows::JournalKey(contact); }

namespace {

// TRows's name of record, the rows it refers to read on a connection of its own.
template <class TRows, class TRecord>
CString NameNow(const TRecord& record) {
  // The try covers opening, reading and closing alike, so the caller gets the same empty name
  // whichever of them throws.
  try {
    CDaoDatabase db;
    OpenDatabase(db, Access::Read);
    CJournal journal(db);
    CString name = TRows::JournalName(record, journal);
    db.Close();
    return name;
  } catch (const CDaoException&) {
    return {};
  }
}

}  // namespace

// A reference row is named by its own name: nothing to read.
CString JournalNameOf(const CVille& ville) { return ville.Libelle; }
CString JournalNameOf(const CStation& station) { return station.Libelle; }
CString JournalNameOf(const CCible& cible) { return cible.Libelle; }
CString JournalNameOf(const CTarif& tarif) { return NameNow<CTarifRows>(tarif); }
CString JournalNameOf(const CGrp& grp) { return NameNow<CGrpRows>(grp); }
CString JournalNameOf(const CFormatList& list) { return NameNow<CFormatRows>(list); }
CString JournalNameOf(const CRemise& remise) { return NameNow<CRemiseRows<CTblPrimes>>(remise); }
CString JournalNameOf(const CInfoStationVille& contact) { return NameNow<CInfoStationVilleRows>(contact); }

namespace {

template <class TValue>
CKeptField Kept(const char* label, const TValue& value) {
  return {QString::fromUtf8(label), ShownValue(value), std::nullopt};
}

// A week in one line: its range, and how many half hours hold a value.
template <class TValue>
CKeptField Kept(const char* label, const CSemaine<TValue>& week) {
  // The week is created here, filled with zeros, because the loop below writes through field.week
  // and an empty optional must not be dereferenced.
  CKeptField field{QString::fromUtf8(label), {}, std::array<std::array<std::uint32_t, kSlots>, kDays>{}};
  // The starting bounds are reversed so that the first cell sets both of them.
  std::uint32_t low = UINT32_MAX, high = 0;
  int set = 0;
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) {
      const std::uint32_t v = week[static_cast<size_t>(d)][s];
      (*field.week)[static_cast<size_t>(d)][static_cast<size_t>(s)] = v;
      low = std::min(low, v);
      high = std::max(high, v);
      set += v != 0;
    }
  // One half hour at 900 and the rest at 0 gives low 0, high 900 and set 1: "de 0 à 900 (336
  // valeurs, 1 différente de 0)". Each arg call fills the lowest marker left, so the calls must
  // keep the order %1 to %4. A week of zeros gets its own wording instead of a range from 0 to 0.
  const QString nonZero = set == 1 ? QStringLiteral("1 différente de 0") : QStringLiteral("%1 différentes de 0").arg(set);
  field.value = set == 0 ? QStringLiteral("toutes les valeurs à 0")
                         : QStringLiteral("de %1 à %2 (%3 valeurs, %4)")
                               .arg(low)
                               .arg(high)
                               .arg(kDays * kSlots)
                               .arg(nonZero);
  return field;
}

// Fields with a null label are keys and are skipped. For a week grid the CSemaine overload of Kept
// is the more specialised one, so it is chosen without a test here.
template <class TRows>
void FieldsOf(const CJournalLine& line, std::vector<CKeptField>& fields) {
  const typename TRows::Record record = RowKeptBy<TRows>(line);
  ForEachField<typename TRows::Record>([&](const auto& field) {
    if (field.label) fields.push_back(Kept(field.label, record.*field.member));
  });
}

}  // namespace

bool KeptRowFields(const CJournalLine& line, std::vector<CKeptField>& fields) {
  // Cleared before any return, so a caller reusing its vector never sees the fields of an earlier
  // line.
  fields.clear();
  if (!line.HasRowBefore()) return false;
  const std::string table = line.NomTable.ToUtf8();
  try {
    if (table == "Villes") FieldsOf<CVilleRows>(line, fields);
    else if (table == "Stations") FieldsOf<CStationRows>(line, fields);
    else if (table == "Cibles") FieldsOf<CCibleRows>(line, fields);
    else if (table == "Tarifs") FieldsOf<CTarifRows>(line, fields);
    else if (table == "Grp") FieldsOf<CGrpRows>(line, fields);
    else if (table == "Formats") FieldsOf<CFormatRows>(line, fields);
    else if (table == "RemiseSpot") FieldsOf<CRemiseRows<CTblPrimes>>(line, fields);
    else if (table == "RemiseFinanciere") FieldsOf<CRemiseRows<CTblVolumes>>(line, fields);
    else if (table == "StationVilleInfo") FieldsOf<CInfoStationVilleRows>(line, fields);
  } catch (const CDaoException&) {
    fields.clear();  // an image that does not fit its table
  }
  // Also false when the table name matched none of the branches, since nothing was then added.
  return !fields.empty();
}
