// The journal of changes as every store writes it: an addition, a
// modification and a deletion of one row of each of the nine tables give
// three lines under the row's key, named as users name it, the last two with
// the row as it was; a line and its change are written together or not at
// all; a database without the journal works as before. On both engines.

#include <gtest/gtest.h>

#include "model/Cible.h"
#include "model/RecordFields.h"
#include "model/Format.h"
#include "model/Grp.h"
#include "model/InfoStationVille.h"
#include "model/Journal.h"
#include "model/Remise.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"
#include "tests/support/TestDatabase.h"

namespace {

// The journal's lines, oldest first.
std::vector<CJournalLine> Lines() {
  std::vector<CJournalLine> lines;
  const bool ok = RunOnTable<CTblJournal>(Access::Read, [&](CTblJournal& rs) {
    for (; !rs.IsEOF(); rs.MoveNext()) lines.emplace_back().FromRecordset(rs);
  });
  EXPECT_TRUE(ok);
  return lines;
}

// The row a line kept, as its record.
template <class TRows>
typename TRows::Record RowBefore(const CJournalLine& line) {
  typename TRows::Binding rs(nullptr);
  rs.FromRowImage(line.Avant);
  typename TRows::Record record;
  record.FromRecordset(rs);
  return record;
}

void AddReferences(TestDatabase& db) {
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé')");
  db.Exec("INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES ('Agde', 34003, 29000)");
  db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Ensemble')");
}

const COleDateTime kStart(2025, 9, 1);

// One table's row through its store: made, changed, and the words the
// journal must use for it. Load, Add, Modify, Delete are the store's.
struct VillesCase {
  using Rows = CVilleRows;
  using List = CVilleList;
  static constexpr const char* kTable = "Villes";
  static constexpr const char* kKey = "2";  // the city after Agde
  static constexpr const char* kName = "Sète";
  static constexpr const char* kNameAfter = kName;
  static std::string ChangeText() { return "Habitants INSEE : de 43000 à 44000"; }
  static List Store() { return {}; }
  static bool Load(List& list) { return list.Load(); }
  static CVille New() {
    CVille v;
    v.Libelle = CString::FromUtf8("Sète");
    v.NbHabitantsInsee = 43000;
    v.Commune = 34301;
    return v;
  }
  static void Change(CVille& v) { v.NbHabitantsInsee = 44000; }
};

// A station's and a target's only field is the name users know them by: the
// deletion's line names the row as it was then.
template <class TRows_, class TList, const char* kTable_, const char* kName_, const char* kRenamed>
struct NameOnlyCase {
  using Rows = TRows_;
  using List = TList;
  static constexpr const char* kTable = kTable_;
  static constexpr const char* kKey = "2";
  static constexpr const char* kName = kName_;
  static constexpr const char* kNameAfter = kRenamed;
  static List Store() { return {}; }
  static bool Load(List& list) { return list.Load(); }
  static typename Rows::Record New() {
    typename Rows::Record r;
    r.Libelle = CString::FromUtf8(kName_);
    return r;
  }
  static void Change(typename Rows::Record& r) { r.Libelle = CString::FromUtf8(kRenamed); }
  static std::string ChangeText() { return std::string("Nom : de « ") + kName_ + " » à « " + kRenamed + " »"; }
};
constexpr char kStations[] = "Stations", kOndeBleue[] = "Onde Bleue", kOndeBleueFm[] = "Onde Bleue FM";
constexpr char kCibles[] = "Cibles", kActifs[] = "Actifs", kActifsCsp[] = "Actifs CSP+";
using StationsCase = NameOnlyCase<CStationRows, CStationList, kStations, kOndeBleue, kOndeBleueFm>;
using CiblesCase = NameOnlyCase<CCibleRows, CCibleList, kCibles, kActifs, kActifsCsp>;

struct TarifsCase {
  using Rows = CTarifRows;
  using List = CTarifList;
  static constexpr const char* kTable = "Tarifs";
  static constexpr const char* kKey = "1/1/2025-09-01";
  static constexpr const char* kName = "Radio Alizé / Agde / 01/09/2025";
  static constexpr const char* kNameAfter = kName;
  static std::string ChangeText() { return "Prix : 2 valeurs changées"; }
  static List Store() { return {}; }
  static bool Load(List& list) { return list.Load(1, 1); }
  static CTarif New() {
    CTarif t;
    t.NrStation = 1;
    t.NrVille = 1;
    t.DateDebut = kStart;
    t.FraisAntenne = 335;
    t.Grille[2][24] = 5000;
    return t;
  }
  static void Change(CTarif& t) {
    t.Grille[2][24] = 6000;
    t.Grille[4][0] = 100;
  }
};

struct GrpCase {
  using Rows = CGrpRows;
  using List = CGrpList;
  static constexpr const char* kTable = "Grp";
  static constexpr const char* kKey = "1/1/1/2025-09-01";
  static constexpr const char* kName = "Radio Alizé / Agde / Ensemble / 01/09/2025";
  static constexpr const char* kNameAfter = kName;
  static std::string ChangeText() { return "GRP : 1 valeur changée"; }
  static List Store() { return {}; }
  static bool Load(List& list) { return list.Load(1, 1, 1); }
  static CGrp New() {
    CGrp g;
    g.NrStation = g.NrVille = g.NrCible = 1;
    g.DateDebut = kStart;
    g.Grille[0][0] = 12;
    return g;
  }
  static void Change(CGrp& g) { g.Grille[0][0] = 13; }
};

struct FormatsCase {
  using Rows = CFormatRows;
  using List = CFormatListStore;
  static constexpr const char* kTable = "Formats";
  static constexpr const char* kKey = "1/2025-09-01";
  static constexpr const char* kName = "Radio Alizé / 01/09/2025";
  static constexpr const char* kNameAfter = kName;
  static std::string ChangeText() { return "Formats : de 30s 100,00 % à 20s 80,00 %, 30s 100,00 %"; }
  static List Store() { return {}; }
  static bool Load(List& list) { return list.Load(1); }
  static CFormatList New() {
    CFormatList f;
    f.NrStation = 1;
    f.DateDebut = kStart;
    f.Formats = {CFormat("30s", 100)};
    return f;
  }
  static void Change(CFormatList& f) { f.Formats = {CFormat("20s", 80), CFormat("30s", 100)}; }
};

template <CRemiseList::Table kWhich, class TBinding, const char* kName_>
struct RemiseCase {
  using Rows = CRemiseRows<TBinding>;
  using List = CRemiseList;
  static constexpr const char* kTable = kName_;
  static constexpr const char* kKey = "2025-09-01";
  static constexpr const char* kName = "01/09/2025";
  static constexpr const char* kNameAfter = kName;
  static std::string ChangeText() { return "Paliers : de 10 5,00 % à 10 7,50 %"; }
  static List Store() { return CRemiseList(kWhich); }
  static bool Load(List& list) { return list.Load(); }
  static CRemise New() {
    CRemise r;
    r.DateDebut = kStart;
    r.Paliers = {CPalier(5, 10)};
    return r;
  }
  static void Change(CRemise& r) { r.Paliers = {CPalier(7.5f, 10)}; }
};
constexpr char kRemiseSpot[] = "RemiseSpot";
constexpr char kRemiseFinanciere[] = "RemiseFinanciere";
using RemiseSpotCase = RemiseCase<CRemiseList::Table::RemiseSpot, CTblPrimes, kRemiseSpot>;
using RemiseFinanciereCase = RemiseCase<CRemiseList::Table::RemiseFinanciere, CTblVolumes, kRemiseFinanciere>;

struct ContactsCase {
  using Rows = CInfoStationVilleRows;
  using List = CInfoStationVilleList;
  static constexpr const char* kTable = "StationVilleInfo";
  static constexpr const char* kKey = "1/1";
  static constexpr const char* kName = "Radio Alizé / Agde";
  static constexpr const char* kNameAfter = kName;
  static std::string ChangeText() { return "Fax : de « 04 67 00 00 01 » à « 04 67 00 00 02 »"; }
  static List Store() { return {}; }
  static bool Load(List& list) { return list.Load(); }
  static CInfoStationVille New() {
    CInfoStationVille c;
    c.NrStation = c.NrVille = 1;
    c.Fax = "04 67 00 00 01";
    c.AdrMail = "pub@alize.fr";
    return c;
  }
  static void Change(CInfoStationVille& c) { c.Fax = "04 67 00 00 02"; }
};

template <class TCase>
class JournalOfEveryStore : public ::testing::Test {
 protected:
  JournalOfEveryStore() { AddReferences(db); }
  // The store's entry holding record's key: the store may keep an order.
  static int IndexOf(typename TCase::List& list, const typename TCase::Rows::Record& record) {
    for (int i = 0; i < list.GetSize(); ++i)
      if (TCase::Rows::JournalKey(list[i]) == TCase::Rows::JournalKey(record)) return i;
    return -1;
  }
  TestDatabase db;
  MessageRecorder messages;
};

using Cases = ::testing::Types<VillesCase, StationsCase, CiblesCase, TarifsCase, GrpCase, FormatsCase, RemiseSpotCase,
                               RemiseFinanciereCase, ContactsCase>;
class CaseName {
 public:
  template <class T>
  static std::string GetName(int) {
    return T::kTable;
  }
};
TYPED_TEST_SUITE(JournalOfEveryStore, Cases, CaseName);

TYPED_TEST(JournalOfEveryStore, AdditionModificationAndDeletionEachWriteTheirLine) {
  using Rows = typename TypeParam::Rows;
  const COleDateTime before = UtcNow();
  typename TypeParam::List list = TypeParam::Store();
  ASSERT_TRUE(TypeParam::Load(list));
  auto record = TypeParam::New();
  ASSERT_TRUE(list.Add(record));
  ASSERT_TRUE(TypeParam::Load(list));
  const int added = this->IndexOf(list, record);
  ASSERT_GE(added, 0);
  const auto stored = list[added];
  auto changed = stored;
  TypeParam::Change(changed);
  ASSERT_TRUE(list.Modify(changed, added));
  ASSERT_EQ(list.LastOutcome(), CRowOutcome::Written);
  const auto modified = list[this->IndexOf(list, changed)];
  ASSERT_TRUE(list.Delete(this->IndexOf(list, changed)));
  EXPECT_TRUE(this->messages.messages.isEmpty());

  const std::vector<CJournalLine> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  const char* operations[] = {kJournalAjout, kJournalModification, kJournalSuppression};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(operations[i]);
    EXPECT_EQ(lines[i].Operation.ToUtf8(), operations[i]);
    EXPECT_EQ(lines[i].NomTable.ToUtf8(), TypeParam::kTable);
    EXPECT_EQ(lines[i].Cle.ToUtf8(), TypeParam::kKey);
    EXPECT_EQ(lines[i].Libelle.ToUtf8(), i == 2 ? TypeParam::kNameAfter : TypeParam::kName);
    EXPECT_GE(lines[i].Quand, COleDateTime(before.GetYear(), before.GetMonth(), before.GetDay()));
    EXPECT_FALSE(lines[i].Qui.IsEmpty());
  }
  EXPECT_FALSE(lines[0].HasRowBefore());
  EXPECT_EQ(lines[1].Detail.ToUtf8(), TypeParam::ChangeText());
  ASSERT_TRUE(lines[1].HasRowBefore());
  EXPECT_TRUE(SameRow(RowBefore<Rows>(lines[1]), stored));
  ASSERT_TRUE(lines[2].HasRowBefore());
  EXPECT_TRUE(SameRow(RowBefore<Rows>(lines[2]), modified));
}

// A change that is refused writes no line.
TYPED_TEST(JournalOfEveryStore, AChangeThatWritesNothingWritesNoLine) {
  typename TypeParam::List list = TypeParam::Store();
  auto record = TypeParam::New();
  ASSERT_TRUE(list.Add(record));
  ASSERT_TRUE(TypeParam::Load(list));
  this->db.Exec(std::string("DELETE FROM ") + TypeParam::kTable);
  const int index = this->IndexOf(list, record);
  ASSERT_TRUE(list.Delete(index));  // gone meanwhile: nothing to delete
  EXPECT_EQ(Lines().size(), 1u);
}

}  // namespace
