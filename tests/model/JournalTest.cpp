// The journal of changes as every store writes it: an addition, a
// modification and a deletion of one row of each of the nine tables give
// three lines under the row's key, named as users name it, the last two with
// the row as it was; a line and its change are written together or not at
// all; a database without the journal works all the same, journalling
// nothing. On both engines.

#include <gtest/gtest.h>

#include "model/Cible.h"
#include "model/RecordFields.h"
#include "model/Format.h"
#include "model/Grp.h"
#include "model/InfoStationVille.h"
#include "model/Journal.h"
#include "model/JournalQuery.h"
#include "model/JournalRestore.h"
#include "model/JournalRow.h"
#include "model/ShownValue.h"
#include "import/ImportCommands.h"
#include "model/Remise.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"
#include "tests/support/TestDatabase.h"

namespace {

// The journal's lines, oldest first.
std::vector<CJournalLine> Lines() {
  std::vector<CJournalLine> lines;
  // Nothing here sorts the rows: oldest first is simply the order in which the recordset walks the
  // journal.
  const bool ok = RunOnTable<CTblJournal>(Access::Read, [&](CTblJournal& rs) {
    for (; !rs.IsEOF(); rs.MoveNext()) lines.emplace_back().FromRecordset(rs);
  });
  // An ASSERT cannot stand here, because it returns without a value and this function returns a
  // vector. After a failed read the caller gets the lines gathered so far.
  EXPECT_TRUE(ok);
  return lines;
}

// Each table gets its first row here, which takes number 1. That is why the cases below refer to
// station, city and target 1, and why a city, station or target they add has the key "2". Plain
// SQL goes round the stores, so these rows leave no journal lines to upset the counts.
void AddReferences(TestDatabase& db) {
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé')");
  db.Exec("INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES ('Agde', 34003, 29000)");
  db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Ensemble')");
}

// The start date of the dated cases. The journal writes it in two ways: 2025-09-01 in the key,
// 01/09/2025 in the name.
const COleDateTime kStart(2025, 9, 1);

// One table's row through its store: made, changed, and the words the
// journal must use for it. Load, Add, Modify, Delete are the store's.
struct VillesCase {
  using Rows = CVilleRows;
  using List = CVilleList;
  static constexpr const char* kTable = "Villes";
  static constexpr const char* kKey = "2";  // the city after Agde
  static constexpr const char* kName = "Sète";
  // The name the deletion's line must carry. It equals kName because Change touches only the
  // population, not what the row is called.
  static constexpr const char* kNameAfter = kName;
  static std::string ChangeText() { return "Habitants INSEE : de 43000 à 44000"; }
  // The typed tests make their list through this function because the discount lists need a
  // constructor argument and the others do not.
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
  // Change renames the row, so the deletion's line must use the new name while the two lines
  // before it keep the old one.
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
// Named arrays, because a string literal cannot be a template argument: the pointer must lead to
// an object with static storage.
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
  // A grid is summed up by the number of cells that differ. Change takes [2][24] from 5000 to 6000
  // and sets [4][0], which New leaves alone, to 100: two values.
  static std::string ChangeText() { return "Prix : 2 valeurs changées"; }
  static List Store() { return {}; }
  // This store loads the periods of one station and city, so the arguments must match the numbers
  // New puts in the record, or the tests would not find their row.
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
  // A single cell changes, [0][0] from 12 to 13, so the text takes the singular, unlike the price
  // case above.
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
  // A list field is shown whole on both sides, not as a difference: the unchanged 30s entry
  // appears before and after the change.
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

// Two tables share one list class. kWhich tells the list which table to use, and TBinding gives
// the matching row description, so the two arguments must name the same table.
template <CRemiseList::Table kWhich, class TBinding, const char* kName_>
struct RemiseCase {
  using Rows = CRemiseRows<TBinding>;
  using List = CRemiseList;
  static constexpr const char* kTable = kName_;
  static constexpr const char* kKey = "2025-09-01";
  static constexpr const char* kName = "01/09/2025";
  static constexpr const char* kNameAfter = kName;
  // A step is written with its second constructor argument first: CPalier(5, 10) reads "10 5,00 %"
  // and CPalier(7.5f, 10) reads "10 7,50 %".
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
    // Compares journal keys, not whole records, so a changed row is still found after Modify. A
    // row just added is found too, because Add has put the new number in the caller's record. The
    // result is -1 when no entry has the key, which is not a valid index.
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
    // gtest puts this after the suite's name in place of a bare index, so a failure shows at once
    // which table it concerns.
    return T::kTable;
  }
};
TYPED_TEST_SUITE(JournalOfEveryStore, Cases, CaseName);

TYPED_TEST(JournalOfEveryStore, AdditionModificationAndDeletionEachWriteTheirLine) {
  using Rows = typename TypeParam::Rows;
  // Taken before the first write and in UTC, like the lines' own times. Only its day is compared
  // below, so the check does not depend on the time of day.
  const COleDateTime before = UtcNow();
  typename TypeParam::List list = TypeParam::Store();
  ASSERT_TRUE(TypeParam::Load(list));
  auto record = TypeParam::New();
  ASSERT_TRUE(list.Add(record));
  // Reading the table again makes the entry compared below the row as it was stored, not the
  // record as it was passed to Add.
  ASSERT_TRUE(TypeParam::Load(list));
  const int added = this->IndexOf(list, record);
  ASSERT_GE(added, 0);
  // A copy, since Modify replaces the entry; the modification's line must hold exactly this row.
  const auto stored = list[added];
  auto changed = stored;
  TypeParam::Change(changed);
  ASSERT_TRUE(list.Modify(changed, added));
  // A true result is not enough: Modify also succeeds, with the outcome Gone, when the row no
  // longer exists.
  ASSERT_EQ(list.LastOutcome(), CRowOutcome::Written);
  // The position is looked up again because a store may sort after Modify. The copy is taken
  // before Delete removes the entry.
  const auto modified = list[this->IndexOf(list, changed)];
  ASSERT_TRUE(list.Delete(this->IndexOf(list, changed)));
  EXPECT_TRUE(this->messages.messages.isEmpty());

  const std::vector<CJournalLine> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  // In the order of the three calls above, so that index i pairs each line with its operation.
  const char* operations[] = {kJournalAjout, kJournalModification, kJournalSuppression};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(operations[i]);
    EXPECT_EQ(lines[i].Operation.ToUtf8(), operations[i]);
    EXPECT_EQ(lines[i].NomTable.ToUtf8(), TypeParam::kTable);
    EXPECT_EQ(lines[i].Cle.ToUtf8(), TypeParam::kKey);
    // For a renamed station the addition and the modification are both under "Onde Bleue", and
    // only the deletion, at index 2, is under "Onde Bleue FM".
    EXPECT_EQ(lines[i].Libelle.ToUtf8(), i == 2 ? TypeParam::kNameAfter : TypeParam::kName);
    EXPECT_GE(lines[i].Quand, COleDateTime(before.GetYear(), before.GetMonth(), before.GetDay()));
    EXPECT_FALSE(lines[i].Qui.IsEmpty());
  }
  EXPECT_FALSE(lines[0].HasRowBefore());
  EXPECT_EQ(lines[1].Detail.ToUtf8(), TypeParam::ChangeText());
  ASSERT_TRUE(lines[1].HasRowBefore());
  // Each kept row is the state just before its own operation: the modification holds the row as
  // added, the deletion the row as modified.
  EXPECT_TRUE(SameRow(RowKeptBy<Rows>(lines[1]), stored));
  ASSERT_TRUE(lines[2].HasRowBefore());
  EXPECT_TRUE(SameRow(RowKeptBy<Rows>(lines[2]), modified));
}

// A change that is refused writes no line.
TYPED_TEST(JournalOfEveryStore, AChangeThatWritesNothingWritesNoLine) {
  typename TypeParam::List list = TypeParam::Store();
  auto record = TypeParam::New();
  ASSERT_TRUE(list.Add(record));
  ASSERT_TRUE(TypeParam::Load(list));
  // Emptied behind the store's back: the list still holds its entry, so Delete has a valid
  // position but finds no row.
  this->db.Exec(std::string("DELETE FROM ") + TypeParam::kTable);
  const int index = this->IndexOf(list, record);
  ASSERT_TRUE(list.Delete(index));  // gone meanwhile: nothing to delete
  // The one line is the addition's. Delete returned true, yet it took no row away and so has
  // nothing to record.
  EXPECT_EQ(Lines().size(), 1u);
}

// The row a deletion kept reads as users read it: each labelled field of the
// table's record, in its order, with the value the row held (a week grid's
// values whole beside its summary); an addition keeps none.
TYPED_TEST(JournalOfEveryStore, TheRowADeletionKeptReadsFieldByField) {
  using Record = typename TypeParam::Rows::Record;
  typename TypeParam::List list = TypeParam::Store();
  auto record = TypeParam::New();
  ASSERT_TRUE(list.Add(record));
  ASSERT_TRUE(TypeParam::Load(list));
  const Record stored = list[this->IndexOf(list, record)];
  ASSERT_TRUE(list.Delete(this->IndexOf(list, record)));
  const std::vector<CJournalLine> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  std::vector<CKeptField> kept;
  // The addition has no earlier row, so the call must answer false and leave the output empty.
  EXPECT_FALSE(KeptRowFields(lines[0], kept));
  EXPECT_TRUE(kept.empty());
  ASSERT_TRUE(KeptRowFields(lines[1], kept));
  // Counts the labelled fields only. Fields without a label are skipped below without moving it,
  // so it stays in step with the kept fields.
  size_t at = 0;
  ForEachField<Record>([&](const auto& field) {
    if (!field.label) return;
    // Guards the indexing that follows. Inside the lambda an ASSERT leaves only the current call,
    // so the walk goes on to the next field.
    ASSERT_LT(at, kept.size());
    const CKeptField& shown = kept[at++];
    EXPECT_EQ(shown.label, QString::fromUtf8(field.label));
    using Value = typename std::decay_t<decltype(field)>::Value;
    // Picks out the week grids by what their type allows: a value that can be indexed twice, like
    // Grille[d][s], is a grid. Numbers, texts and dates, and lists indexed only once, take the
    // other branch.
    if constexpr (requires { stored.*field.member == Value(); std::declval<Value>()[0][0]; }) {
      ASSERT_TRUE(shown.week.has_value()) << field.label;
      for (int d = 0; d < kDays; ++d)
        for (int s = 0; s < kSlots; ++s)
          EXPECT_EQ((*shown.week)[static_cast<size_t>(d)][static_cast<size_t>(s)], (stored.*field.member)[static_cast<size_t>(d)][s]);
    } else {
      EXPECT_FALSE(shown.week.has_value()) << field.label;
      EXPECT_EQ(shown.value, ShownValue(stored.*field.member)) << field.label;
    }
  });
  // The loop proves that each labelled field was kept; this proves that nothing more was.
  EXPECT_EQ(at, kept.size());
}

// A line whose kept row does not fit its table's binding shows nothing of it.
TEST(JournalRow, ARowImageThatDoesNotFitItsTableReadsAsNothing) {
  CJournalLine line;
  line.NomTable = "Villes";
  line.Operation = kJournalSuppression;
  // The table and the operation are valid, so the one-byte image is the only thing that can make
  // the reading fail.
  line.Avant = {0x01};
  std::vector<CKeptField> kept;
  EXPECT_FALSE(KeptRowFields(line, kept));
  EXPECT_TRUE(kept.empty());
}

CVille City(const char* name, std::int32_t population) {
  CVille v;
  v.Libelle = name;
  v.NbHabitantsInsee = population;
  return v;
}

// A journal that cannot take a line takes no change either: the store fails
// with the engine's message and the row stays as it was.
TEST(Journal, AChangeWhoseLineCannotBeWrittenIsNotWritten) {
  TestDatabase db;
  MessageRecorder messages;
  CVilleList villes;
  CVille agde = City("Agde", 29000);
  ASSERT_TRUE(villes.Add(agde));
  // The condition holds for any row, so from here on each insert into the journal fails. It is set
  // after Agde was added, which leaves one row and one line to compare with.
  db.RefuseInserts("Journal", "1 = 1", "journal plein");
  CVille sete = City("Sete", 43000);
  EXPECT_FALSE(villes.Add(sete));
  EXPECT_FALSE(villes.Modify(City("Agde", 30000), 0));
  EXPECT_FALSE(villes.Delete(0));
  // One message for each of the three failed calls, made of the database's source, a comma and the
  // engine's text.
  EXPECT_EQ(messages.messages, QStringList(3, db.Source() + ",journal plein"));
  EXPECT_EQ(db.Joined("SELECT Libelle || ' ' || NbHabitantsInsee FROM Villes"), "Agde 29000");
  // Still only the line of Agde's addition, from before the refusal began.
  EXPECT_EQ(db.Count("Journal"), 1);
}

// Saving a row as it was loaded changes nothing: no line.
TEST(Journal, ASaveThatChangesNothingWritesNoLine) {
  TestDatabase db;
  MessageRecorder messages;
  CVilleList villes;
  CVille agde = City("Agde", 29000);
  ASSERT_TRUE(villes.Add(agde));
  ASSERT_TRUE(villes.Modify(villes[0], 0));
  // The outcome is Written even though the values are the same; only the journal tells such a save
  // from a real change.
  EXPECT_EQ(villes.LastOutcome(), CRowOutcome::Written);
  EXPECT_EQ(db.Joined("SELECT Operation FROM Journal"), "ajout");
}

// A database without the journal: every change is written all the same,
// and nothing else appears in it.
TEST(Journal, ADatabaseWithoutTheJournalTakesEveryChangeAndNoLine) {
  TestDatabase db;
  MessageRecorder messages;
  db.Exec("DROP TABLE Journal");
  // Starts as true so that the false expected below can only come from the call.
  bool kept = true;
  ASSERT_TRUE(DatabaseKeepsJournal(kept));
  EXPECT_FALSE(kept);
  CVilleList villes;
  CVille agde = City("Agde", 29000);
  ASSERT_TRUE(villes.Add(agde));
  ASSERT_TRUE(villes.Modify(City("Agde", 30000), 0));
  ASSERT_TRUE(villes.Delete(0));
  const CFilePath file = CFilePath::FromNative(db.Folder() + "/t.txt");
  {
    FILE* f = std::fopen(file.c_str(), "w");
    std::fputs("1\n2\n1\n\n 1/ 9/2025\n", f);  // the city added below, after the one deleted above
    // The week is seven lines of 48 values. The tab goes before each value but the first, so no
    // line begins or ends with one.
    for (int d = 0; d < 7; ++d) {
      for (int s = 0; s < 48; ++s) std::fputs(s ? "\t10" : "10", f);
      std::fputs("\n", f);
    }
    std::fputs("335\n", f);
    std::fclose(f);
  }
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'); INSERT INTO Villes (Libelle) VALUES ('Agde')");
  EXPECT_TRUE(ImportTariffFiles({file}));
  EXPECT_EQ(messages.messages, QStringList{"Import des Tarifs Terminé"});
  EXPECT_EQ(db.Count("Tarifs"), 1);
  // PostgreSQL folds unquoted names to lower case, while SQLite keeps the name as it was written,
  // hence the two spellings.
  EXPECT_EQ(db.Query("SELECT count(*) FROM " + std::string(db.OnServer() ? "pg_tables WHERE tablename = 'journal'"
                                                                           : "sqlite_schema WHERE name = 'Journal'")),
            "0");
}

// An imported file's line: its name, and how many periods it added and then replaced.
TEST(Journal, AnImportedFileWritesWhatItAddedAndReplaced) {
  TestDatabase db;
  MessageRecorder messages;
  AddReferences(db);
  const CFilePath file = CFilePath::FromNative(db.Folder() + "/tarifs.txt");
  {
    FILE* f = std::fopen(file.c_str(), "w");
    // The head of the file: station 1, city 1, two periods. Each period then has a blank line, its
    // date, the week and a closing value.
    std::fputs("1\n1\n2\n", f);
    for (const char* date : {" 1/ 9/2025", " 1/10/2025"}) {
      std::fprintf(f, "\n%s\n", date);
      for (int d = 0; d < 7; ++d) {
        for (int s = 0; s < 48; ++s) std::fputs(s ? "\t10" : "10", f);
        std::fputs("\n", f);
      }
      std::fputs("335\n", f);
    }
    std::fclose(f);
  }
  ASSERT_TRUE(ImportTariffFiles({file}));
  // The same file again: both dates are now in the table, so the second import replaces the
  // periods where the first added them.
  ASSERT_TRUE(ImportTariffFiles({file}));
  const std::vector<CJournalLine> lines = Lines();
  // One line for each file imported, not one for each period.
  ASSERT_EQ(lines.size(), 2u);
  for (const CJournalLine& line : lines) {
    EXPECT_EQ(line.Operation.ToUtf8(), kJournalImport);
    EXPECT_EQ(line.NomTable.ToUtf8(), "Tarifs");
    EXPECT_EQ(line.Libelle.ToUtf8(), file.Native());
    EXPECT_FALSE(line.HasRowBefore());
  }
  // French uses the singular after zero, so "0 période remplacée" stands beside "2 périodes
  // ajoutées".
  EXPECT_EQ(lines[0].Detail.ToUtf8(), "2 périodes ajoutées, 0 période remplacée");
  EXPECT_EQ(lines[1].Detail.ToUtf8(), "0 période ajoutée, 2 périodes remplacées");
}

// On a server a line says who and when as the server knows them, whatever
// the writer sent.
TEST(JournalOnServer, LinesCarryTheServersLoginAndTimeWhateverTheWriterSays) {
  TestDatabase db(/*createFile=*/true, TestEngine::Server);
  db.Exec("INSERT INTO Journal (Quand, Qui, NomTable, Operation) VALUES ('1999-01-01 00:00:00', 'quelqu''un', 'Villes', "
          "'ajout')");
  EXPECT_EQ(db.Query("SELECT Qui = session_user::text FROM Journal"), "t");
  // Quand holds UTC without a zone, so now() is brought to the same form before subtracting. A
  // minute's tolerance covers the time between the insert and this query, and still rules out the
  // 1999 date that was sent.
  EXPECT_EQ(db.Query("SELECT abs(extract(epoch FROM Quand - (now() AT TIME ZONE 'UTC'))) < 60 FROM Journal"), "t");
}

// A station deleted by mistake comes back with its number: the periods that
// refer to it are its own again.
TEST(JournalRestore, ADeletedStationComesBackWithItsNumberAndItsPeriods) {
  TestDatabase db;
  MessageRecorder messages;
  AddReferences(db);
  CStationList stations;
  CStation onde;
  onde.Libelle = "Onde Bleue";
  ASSERT_TRUE(stations.Add(onde));
  // The period below names station 2 outright, so the test stops here if the number is another.
  ASSERT_EQ(onde.NrUnique, 2);
  CTarifList periods;
  CTarif tarif = TarifsCase::New();
  tarif.NrStation = 2;
  ASSERT_TRUE(periods.Add(tarif));
  // Until now the list held only the station added through it. Once loaded it has Radio Alizé at 0
  // and Onde Bleue at 1, the position deleted next.
  ASSERT_TRUE(stations.Load());
  ASSERT_TRUE(stations.Delete(1));
  ASSERT_EQ(db.Count("Stations"), 1);

  std::vector<CJournalEntry> entries;
  // The filter is by table alone, so the station's addition matches too. The deletion is
  // entries[0] because the newest line comes first.
  CJournalFilter deletions;
  deletions.table = "Stations";
  ASSERT_TRUE(ReadJournal(deletions, 0, 10, entries));
  ASSERT_FALSE(entries.empty());
  ASSERT_EQ(entries[0].line.Operation.ToUtf8(), kJournalSuppression);
  std::optional<CJournalLine> line;
  ASSERT_TRUE(ReadJournalLine(entries[0].line.NrUnique, line));
  ASSERT_TRUE(line);
  EXPECT_EQ(RestoreJournalLine(*line), CRestoreOutcome::Restored);
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_EQ(db.Joined("SELECT NrUnique || ' ' || Libelle FROM Stations ORDER BY NrUnique"), "1 Radio Alizé,2 Onde Bleue");
  // The period stayed in its table while the station was gone; having the same number again is
  // what joins the two.
  ASSERT_TRUE(periods.Load(2, 1));
  EXPECT_EQ(periods.GetSize(), 1);
  // The restore is a change of its own, in the journal too.
  ASSERT_TRUE(ReadJournal(deletions, 0, 10, entries));
  EXPECT_EQ(entries[0].line.Operation.ToUtf8(), kJournalAjout);
  EXPECT_EQ(entries[0].line.Detail.ToUtf8(), "rétablit la ligne " + std::to_string(line->NrUnique));
  // Once back, it cannot come back a second time.
  EXPECT_EQ(RestoreJournalLine(*line), CRestoreOutcome::KeyTaken);
  EXPECT_EQ(db.Count("Stations"), 2);
}

// A modification put back gives the row its former values; one whose row is
// gone, or a deletion whose key another row took, writes nothing.
TEST(JournalRestore, AModificationIsUndoneAndWhatCannotComeBackIsRefused) {
  TestDatabase db;
  MessageRecorder messages;
  AddReferences(db);
  CTarifList periods;
  ASSERT_TRUE(periods.Add(TarifsCase::New()));
  ASSERT_TRUE(periods.Load(1, 1));
  CTarif changed = periods[0];
  TarifsCase::Change(changed);
  ASSERT_TRUE(periods.Modify(changed, 0));
  CJournalFilter modifications;
  // The key narrows the journal to this one period, whose newest line at this point is the
  // modification.
  modifications.key = "1/1/2025-09-01";
  modifications.table = "Tarifs";
  std::vector<CJournalEntry> entries;
  ASSERT_TRUE(ReadJournal(modifications, 0, 10, entries));
  std::optional<CJournalLine> modification;
  ASSERT_TRUE(ReadJournalLine(entries[0].line.NrUnique, modification));
  // A value no count can give, so the 0 below must have been written by the call.
  std::int64_t later = -1;
  ASSERT_TRUE(CountLaterLines(*modification, later));
  EXPECT_EQ(later, 0);

  EXPECT_EQ(RestoreJournalLine(*modification), CRestoreOutcome::Restored);
  ASSERT_TRUE(periods.Load(1, 1));
  EXPECT_TRUE(periods[0].Grille == TarifsCase::New().Grille);
  ASSERT_TRUE(CountLaterLines(*modification, later));
  // The restore wrote a line of its own under the same key, and that is the one counted here.
  EXPECT_EQ(later, 1);
  ASSERT_TRUE(ReadJournal(modifications, 0, 10, entries));
  // The restored line's number comes first, then the usual change text: the two cells that Change
  // altered have gone back.
  EXPECT_EQ(entries[0].line.Detail.ToUtf8(),
            "rétablit la ligne " + std::to_string(modification->NrUnique) + " ; Prix : 2 valeurs changées");

  ASSERT_TRUE(periods.Delete(0));
  EXPECT_EQ(RestoreJournalLine(*modification), CRestoreOutcome::Gone);
  // The refused restore wrote no line, so the newest one, which a page of one returns, is the
  // deletion.
  ASSERT_TRUE(ReadJournal(modifications, 0, 1, entries));
  std::optional<CJournalLine> deletion;
  ASSERT_TRUE(ReadJournalLine(entries[0].line.NrUnique, deletion));
  ASSERT_TRUE(periods.Add(TarifsCase::New()));  // the date taken again
  EXPECT_EQ(RestoreJournalLine(*deletion), CRestoreOutcome::KeyTaken);
  EXPECT_EQ(db.Count("Tarifs"), 1);
  EXPECT_EQ(RestoreRefusal(CRestoreOutcome::KeyTaken, *deletion),
            "« Radio Alizé / Agde / 01/09/2025 » ne peut pas revenir : une autre ligne porte maintenant sa clé.");
  EXPECT_TRUE(messages.messages.isEmpty());
}

// Newest first, a page at a time, by table, by dates and by a text.
TEST(JournalQuery, ChoosesLinesByTableDatesAndTextNewestFirstAPageAtATime) {
  TestDatabase db;
  MessageRecorder messages;
  // Ten of the thirty numbers divide by 3, which gives ten Montpellier and twenty Agde. With the
  // station added afterwards, the journal has 31 lines.
  for (int i = 1; i <= 30; ++i) {
    CVilleList villes;
    CVille v = City(i % 3 == 0 ? "Montpellier" : "Agde", i);
    ASSERT_TRUE(villes.Add(v));
  }
  CStationList stations;
  CStation s;
  s.Libelle = "Onde Bleue";
  ASSERT_TRUE(stations.Add(s));

  std::vector<CJournalEntry> page;
  ASSERT_TRUE(ReadJournal({}, 0, 12, page));
  ASSERT_EQ(page.size(), 12u);
  EXPECT_EQ(page[0].line.NomTable.ToUtf8(), "Stations");
  for (size_t i = 1; i < page.size(); ++i) EXPECT_LT(page[i].line.NrUnique, page[i - 1].line.NrUnique);
  std::vector<CJournalEntry> next;
  // The number of the last line shown marks where the next page begins, and that line is not
  // repeated: 12 lines, then the 19 older ones.
  ASSERT_TRUE(ReadJournal({}, page.back().line.NrUnique, 100, next));
  EXPECT_EQ(page.size() + next.size(), 31u);

  CJournalFilter cities;
  cities.table = "Villes";
  // Part of the name in lower case is enough: it matches the ten "Montpellier" lines whatever the
  // case.
  cities.text = "montp";
  ASSERT_TRUE(ReadJournal(cities, 0, 100, page));
  EXPECT_EQ(page.size(), 10u);
  // A start one hour ahead leaves out lines written a moment ago. The bounds are in UTC, as the
  // journal's times are.
  cities.from = QDateTime::currentDateTimeUtc().addSecs(3600);
  ASSERT_TRUE(ReadJournal(cities, 0, 100, page));
  EXPECT_TRUE(page.empty());
  cities.from = QDateTime::currentDateTimeUtc().addSecs(-3600);
  cities.until = QDateTime::currentDateTimeUtc().addSecs(3600);
  ASSERT_TRUE(ReadJournal(cities, 0, 100, page));
  EXPECT_EQ(page.size(), 10u);
  EXPECT_TRUE(messages.messages.isEmpty());
}

}  // namespace
