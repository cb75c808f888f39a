// Two operators on one database, each with a store of their own as their
// editor has: a save never undoes the other's save, a deletion never removes
// a row the other changed, and a start date is never given twice.
#include <gtest/gtest.h>

#include "model/Cible.h"
#include "model/Format.h"
#include "model/Grp.h"
#include "model/InfoStationVille.h"
#include "model/References.h"
#include "model/Remise.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"
#include "tests/support/TestDatabase.h"

namespace {

const COleDateTime kSept2025(2025, 9, 1);

// What the typed test needs of each store: how to make its one row, load
// it, and two changes to different fields, as two operators would make.
template <class TStore>
struct Operator;

template <>
struct Operator<CVilleList> {
  static CVilleList Make() { return {}; }
  static void Seed(CVilleList& s) {
    CVille v;
    v.Libelle = "Agde";
    v.NbHabitantsInsee = 28000;
    ASSERT_TRUE(s.Add(v));
  }
  static bool Load(CVilleList& s) { return s.Load(); }
  static void ChangeA(CVille& v) { v.NbHabitantsInsee = 29500; }
  static void ChangeB(CVille& v) { v.Libelle = "Agde-Plage"; }
};

template <>
struct Operator<CStationList> {
  static CStationList Make() { return {}; }
  static void Seed(CStationList& s) {
    CStation st;
    st.Libelle = "Radio Alizé";
    ASSERT_TRUE(s.Add(st));
  }
  static bool Load(CStationList& s) { return s.Load(); }
  // A station has one field: both operators rename it.
  static void ChangeA(CStation& st) { st.Libelle = "Alizé FM"; }
  static void ChangeB(CStation& st) { st.Libelle = "Radio Alizé 2"; }
};

template <>
struct Operator<CTarifList> {
  static CTarifList Make() { return {}; }
  static void Seed(CTarifList& s) {
    CTarif t;
    t.NrStation = 1;
    t.NrVille = 2;
    t.DateDebut = kSept2025;
    t.FraisAntenne = 335;
    for (int d = 0; d < kDays; ++d)
      for (int slot = 0; slot < kSlots; ++slot) t.Grille[static_cast<size_t>(d)][slot] = 2500;
    ASSERT_TRUE(s.Add(t));
  }
  static bool Load(CTarifList& s) { return s.Load(1, 2); }
  static void ChangeA(CTarif& t) { t.Grille[0][0] = 2600; }    // Monday 05:00
  static void ChangeB(CTarif& t) { t.Grille[2][24] = 6000; }   // Wednesday 17:00
};

template <>
struct Operator<CGrpList> {
  static CGrpList Make() { return {}; }
  static void Seed(CGrpList& s) {
    CGrp g;
    g.NrStation = 1;
    g.NrVille = 2;
    g.NrCible = 3;
    g.DateDebut = kSept2025;
    ASSERT_TRUE(s.Add(g));
  }
  static bool Load(CGrpList& s) { return s.Load(1, 2, 3); }
  static void ChangeA(CGrp& g) { g.Grille[6][47] = 120; }
  static void ChangeB(CGrp& g) { g.DateDebut = COleDateTime(2025, 9, 8); }
};

template <>
struct Operator<CFormatListStore> {
  static CFormatListStore Make() { return {}; }
  static void Seed(CFormatListStore& s) {
    CFormatList l;
    l.NrStation = 1;
    l.DateDebut = kSept2025;
    l.Formats = {{"30s", 100}};
    ASSERT_TRUE(s.Add(l));
  }
  static bool Load(CFormatListStore& s) { return s.Load(1); }
  static void ChangeA(CFormatList& l) { l.Formats.push_back({"20s", 80}); }
  static void ChangeB(CFormatList& l) { l.DateDebut = COleDateTime(2026, 1, 5); }
};

template <>
struct Operator<CRemiseList> {
  static CRemiseList Make() { return CRemiseList(CRemiseList::Table::RemiseFinanciere); }
  static void Seed(CRemiseList& s) {
    CRemise r;
    r.DateDebut = kSept2025;
    r.Paliers = {{5, 10}};
    ASSERT_TRUE(s.Add(r));
  }
  static bool Load(CRemiseList& s) { return s.Load(); }
  static void ChangeA(CRemise& r) { r.Paliers.push_back({12.5f, 50}); }
  static void ChangeB(CRemise& r) { r.DateDebut = COleDateTime(2026, 1, 5); }
};

template <>
struct Operator<CInfoStationVilleList> {
  static CInfoStationVilleList Make() { return {}; }
  static void Seed(CInfoStationVilleList& s) {
    CInfoStationVille c;
    c.NrStation = 1;
    c.NrVille = 2;
    c.Fax = "01 99 00 00 01";
    c.AdrMail = "ventes@example.fr";
    ASSERT_TRUE(s.Add(c));
  }
  static bool Load(CInfoStationVilleList& s) { return s.Load(); }
  static void ChangeA(CInfoStationVille& c) { c.Fax = "01 99 00 00 02"; }
  static void ChangeB(CInfoStationVille& c) { c.AdrMail = "pub@example.fr"; }
};

template <class TStore>
class TwoOperators : public ::testing::Test {
 protected:
  using Op = Operator<TStore>;
  using TRecord = std::decay_t<decltype(std::declval<TStore&>().GetAt(0))>;

  void SetUp() override {
    TStore seed = Op::Make();
    Op::Seed(seed);
    ASSERT_TRUE(Op::Load(a));
    ASSERT_TRUE(Op::Load(b));
    ASSERT_EQ(a.GetSize(), 1);
    ASSERT_EQ(b.GetSize(), 1);
    loaded = b[0];
  }
  TRecord Stored() {
    TStore now = Op::Make();
    EXPECT_TRUE(Op::Load(now));
    EXPECT_EQ(now.GetSize(), 1);
    return now.GetSize() > 0 ? now[0] : TRecord();
  }
  // A saves a change of its own.
  void ASaves() {
    TRecord mine = a[0];
    Op::ChangeA(mine);
    ASSERT_TRUE(a.Modify(mine, 0));
    ASSERT_EQ(a.LastOutcome(), CRowOutcome::Written);
  }

  TestDatabase t;
  MessageRecorder messages;
  TStore a = Op::Make();
  TStore b = Op::Make();
  TRecord loaded;  // B's row as B's editor loaded it
};

using Stores = ::testing::Types<CVilleList, CStationList, CTarifList, CGrpList, CFormatListStore, CRemiseList,
                                CInfoStationVilleList>;
TYPED_TEST_SUITE(TwoOperators, Stores);

// B saves over A's save: nothing is written, A's values stay, and B's store
// now holds the stored version. B's edits carried over onto it and saved
// again keep both changes (where both changed one value, B's, as B chose).
TYPED_TEST(TwoOperators, TheSecondSaveFindsTheRowChangedAndWritesNothing) {
  this->ASaves();
  const auto afterA = this->Stored();
  auto mine = this->b[0];
  TestFixture::Op::ChangeB(mine);
  ASSERT_TRUE(this->b.Modify(mine, 0));
  EXPECT_EQ(this->b.LastOutcome(), CRowOutcome::ChangedMeanwhile);
  EXPECT_TRUE(SameRow(this->Stored(), afterA));
  EXPECT_TRUE(SameRow(this->b[0], afterA));

  const auto carried = MergeEdits(this->loaded, mine, this->b[0]);
  ASSERT_TRUE(this->b.Modify(carried, 0));
  EXPECT_EQ(this->b.LastOutcome(), CRowOutcome::Written);
  auto both = afterA;
  TestFixture::Op::ChangeB(both);
  EXPECT_TRUE(SameRow(this->Stored(), both));
  EXPECT_TRUE(this->messages.messages.isEmpty()) << this->messages.messages.join('\n').toStdString();
}

// B deletes what A changed meanwhile: the row stays as A saved it.
TYPED_TEST(TwoOperators, ADeletionOfARowChangedMeanwhileDeletesNothing) {
  this->ASaves();
  ASSERT_TRUE(this->b.Delete(0));
  EXPECT_EQ(this->b.LastOutcome(), CRowOutcome::ChangedMeanwhile);
  EXPECT_EQ(this->b.GetSize(), 1);
  EXPECT_TRUE(SameRow(this->Stored(), this->a[0]));
  // Now that B has seen the stored version, B's deletion goes through.
  ASSERT_TRUE(this->b.Delete(0));
  EXPECT_EQ(this->b.LastOutcome(), CRowOutcome::Written);
  EXPECT_EQ(this->b.GetSize(), 0);
}

// One operator saving again and again never meets their own save: the
// entry is the row as stored after each write.
TYPED_TEST(TwoOperators, OneOperatorSavingTwiceNeverConflicts) {
  for (int round = 0; round < 2; ++round) {
    auto mine = this->a[0];
    round == 0 ? TestFixture::Op::ChangeA(mine) : TestFixture::Op::ChangeB(mine);
    ASSERT_TRUE(this->a.Modify(mine, 0));
    EXPECT_EQ(this->a.LastOutcome(), CRowOutcome::Written) << "round " << round;
  }
}

// A period as the editor starts it (now, with its time of day) and a fee
// beyond 16 bits are stored otherwise than they were given: the entry takes
// the stored values, so the next save finds its row unchanged.
TEST(WriteConflict, AnEntryHoldsItsRowAsStored) {
  TestDatabase t;
  CTarif p;
  p.NrStation = 1;
  p.NrVille = 1;
  p.DateDebut = COleDateTime(2025, 9, 1, 15, 42, 7);
  p.FraisAntenne = 40000;
  CTarifList list;
  ASSERT_TRUE(list.Add(p));
  EXPECT_EQ(list[0].DateDebut, kSept2025);
  EXPECT_EQ(list[0].FraisAntenne, 40000 - 65536);
  CTarif changed = list[0];
  changed.Grille[3][3] = 77;
  ASSERT_TRUE(list.Modify(changed, 0));
  EXPECT_EQ(list.LastOutcome(), CRowOutcome::Written);
}

// The imports replace rows as their file says; an editor that loaded the
// row before then gets the conflict, not a silent undo of the import.
TEST(WriteConflict, ASaveAfterAnImportReplacedTheRowFindsItChanged) {
  TestDatabase t;
  MessageRecorder messages;
  CTarif p;
  p.NrStation = 1;
  p.NrVille = 1;
  p.DateDebut = kSept2025;
  p.Grille[0][0] = 1000;
  CTarifList editor;
  ASSERT_TRUE(editor.Add(p));
  {
    CTarifWriter import;
    CTarif imported = p;
    imported.Grille[0][0] = 1500;
    ASSERT_TRUE(import.Write(imported));
    ASSERT_TRUE(import.Finish());
  }
  CTarif mine = editor[0];
  mine.Grille[1][0] = 9;
  ASSERT_TRUE(editor.Modify(mine, 0));
  EXPECT_EQ(editor.LastOutcome(), CRowOutcome::ChangedMeanwhile);
  EXPECT_EQ(editor[0].Grille[0][0], 1500u);
  EXPECT_EQ(t.Count("Tarifs"), 1);
}

// Two periods another program wrote on one date: each is modified and
// deleted as the row the user sees, never as the first one found.
TEST(WriteConflict, PeriodsSharingADateAreEachTheirOwnRow) {
  TestDatabase t;
  CTarif p;
  p.NrStation = 1;
  p.NrVille = 1;
  p.DateDebut = kSept2025;
  p.FraisAntenne = 335;
  p.Grille[0][0] = 111;
  {
    CTarifList writer;
    ASSERT_TRUE(writer.Add(p));
  }
  const std::string first = t.Hex("SELECT \"binary\" FROM Tarifs");
  // The same period with 222 (0xDE) as its first price, on the same date.
  t.Exec("INSERT INTO Tarifs (\"binary\", DateDebut, DateFin, FraisAntenne, NrStation, NrVille) VALUES (" +
         t.BytesLiteral(t.Hex("SELECT \"binary\" FROM Tarifs").replace(0, 2, "DE")) +
         ", '2025-09-01 00:00:00', '2025-09-01 00:00:00', 335, 1, 1)");
  CTarifList list;
  ASSERT_TRUE(list.Load(1, 1));
  ASSERT_EQ(list.GetSize(), 2);
  const int second = list[0].Grille[0][0] == 222 ? 0 : 1;
  CTarif changed = list[second];
  changed.Grille[0][1] = 5;
  ASSERT_TRUE(list.Modify(changed, second));
  EXPECT_EQ(list.LastOutcome(), CRowOutcome::Written);
  EXPECT_EQ(t.Joined("SELECT FraisAntenne FROM Tarifs ORDER BY rowid"), "335,335");
  EXPECT_EQ(t.Hex("SELECT \"binary\" FROM Tarifs ORDER BY rowid LIMIT 1"), first);  // the first row untouched
  ASSERT_TRUE(list.Delete(1 - second));
  EXPECT_EQ(list.LastOutcome(), CRowOutcome::Written);
  ASSERT_EQ(t.Count("Tarifs"), 1);
  CTarifList after;
  ASSERT_TRUE(after.Load(1, 1));
  EXPECT_EQ(after[0].Grille[0][0], 222u);
  EXPECT_EQ(after[0].Grille[0][1], 5u);
}

// A start date tells a key's periods apart: adding one on a date the key
// has (even one another operator just added), or moving one there, writes
// nothing; the same date for another key is no clash.
TEST(WriteConflict, AStartDateIsNeverGivenTwice) {
  TestDatabase t;
  CTarif p;
  p.NrStation = 1;
  p.NrVille = 1;
  p.DateDebut = kSept2025;
  CTarifList mine;
  ASSERT_TRUE(mine.Load(1, 1));
  {
    CTarifList other;
    ASSERT_TRUE(other.Add(p));
  }
  ASSERT_TRUE(mine.Add(p));
  EXPECT_EQ(mine.LastOutcome(), CRowOutcome::KeyTaken);
  EXPECT_EQ(mine.GetSize(), 0);
  EXPECT_EQ(t.Count("Tarifs"), 1);

  CTarif later = p;
  later.DateDebut = COleDateTime(2026, 1, 5);
  ASSERT_TRUE(mine.Add(later));
  ASSERT_EQ(mine.LastOutcome(), CRowOutcome::Written);
  CTarif moved = mine[0];
  moved.DateDebut = kSept2025;
  ASSERT_TRUE(mine.Modify(moved, 0));
  EXPECT_EQ(mine.LastOutcome(), CRowOutcome::KeyTaken);
  EXPECT_EQ(mine[0].DateDebut, COleDateTime(2026, 1, 5));

  CTarif elsewhere = p;
  elsewhere.NrVille = 2;
  ASSERT_TRUE(mine.Add(elsewhere));
  EXPECT_EQ(mine.LastOutcome(), CRowOutcome::Written);
  EXPECT_EQ(t.Count("Tarifs"), 3);
}

// What refers to a station, a city and a target, each counted in its table.
TEST(References, CountEveryRowThatHoldsTheNumber) {
  TestDatabase t;
  MessageRecorder messages;
  t.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM');"
         "INSERT INTO Villes (Libelle) VALUES ('Agde'), ('Sète');"
         "INSERT INTO Cibles (Libelle) VALUES ('Tous');");
  const std::string grid = t.BytesLiteral("00");
  for (const char* row : {"1, 1, '2025-01-01 00:00:00'", "1, 1, '2025-02-01 00:00:00'", "1, 2, '2025-01-01 00:00:00'",
                          "2, 1, '2025-01-01 00:00:00'"}) {
    t.Exec(std::string("INSERT INTO Tarifs (\"binary\", NrStation, NrVille, DateDebut, DateFin, FraisAntenne) VALUES (") +
           grid + ", " + row + ", '2025-01-01 00:00:00', 0)");
    t.Exec(std::string("INSERT INTO Grp (\"binary\", NrStation, NrVille, DateDebut, NrCible) VALUES (") + grid + ", " +
           row + ", 1)");
  }
  t.Exec("INSERT INTO Formats (NrStation, DateDebut, Data) VALUES (1, '2025-01-01 00:00:00', " + grid + ");"
         "INSERT INTO StationVilleInfo (NrStation, NrVille, AdrMail, Fax) VALUES (1, 2, 'a@example.fr', '');");
  CStation alize;
  alize.NrUnique = 1;
  CVille agde;
  agde.NrUnique = 1;
  CCible tous;
  tous.NrUnique = 1;
  CVille nowhere;
  nowhere.NrUnique = 9;
  CReferences r;
  ASSERT_TRUE(CountReferences(alize, r));
  EXPECT_EQ(std::vector<std::int64_t>({r.tarifs, r.grps, r.formats, r.contacts}), std::vector<std::int64_t>({3, 3, 1, 1}));
  ASSERT_TRUE(CountReferences(agde, r));
  EXPECT_EQ(std::vector<std::int64_t>({r.tarifs, r.grps, r.formats, r.contacts}), std::vector<std::int64_t>({3, 3, 0, 0}));
  ASSERT_TRUE(CountReferences(tous, r));
  EXPECT_EQ(std::vector<std::int64_t>({r.tarifs, r.grps, r.formats, r.contacts}), std::vector<std::int64_t>({0, 4, 0, 0}));
  ASSERT_TRUE(CountReferences(nowhere, r));
  EXPECT_FALSE(r.Any());
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

}  // namespace
