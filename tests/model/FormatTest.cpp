#include <gtest/gtest.h>

#include "model/Format.h"
#include "tests/model/PackedBytes.h"
#include "tests/support/TestDatabase.h"

namespace {

CFormatList List(int station, const COleDateTime& debut, std::vector<CFormat> formats = {}) {
  CFormatList l;
  l.NrStation = station;
  l.DateDebut = debut;
  l.Formats = std::move(formats);
  return l;
}

std::vector<std::string> Names(const CFormatList& list) {
  std::vector<std::string> out;
  for (const CFormat& f : list.Formats) out.push_back(f.Nom.Ansi());
  return out;
}

std::vector<COleDateTime> Starts(const CFormatListStore& store) {
  std::vector<COleDateTime> out;
  for (int i = 0; i < store.GetSize(); ++i) out.push_back(store[i].DateDebut);
  return out;
}

}  // namespace

TEST(CFormatList, NewListIsTodayWithoutFormatsForNoStation) {
  const CFormatList l;
  EXPECT_EQ(l.NrStation, 0);
  EXPECT_EQ(l.DateDebut, COleDateTime::Today());
  EXPECT_TRUE(l.Formats.empty());
}

// "A" 100 and "B20" 75.5: the 18 bytes of the stored example, and back.
TEST(CFormatList, StoresTheExampleByteForByteAndReadsItBack) {
  TestDatabase t;
  CFormatListStore store;
  ASSERT_TRUE(store.Add(List(3, COleDateTime(2001, 9, 1, 15, 30, 0), {{"A", 100.0f}, {"B20", 75.5f}})));
  EXPECT_EQ(t.Hex("SELECT Data FROM Formats"), "0200000041000000C8424232300000009742");
  EXPECT_EQ(t.Query("SELECT DateDebut FROM Formats"), "2001-09-01 00:00:00");  // the time is cleared
  EXPECT_EQ(t.Query("SELECT NrStation FROM Formats"), "3");
  ASSERT_TRUE(store.Load(3));
  ASSERT_EQ(store.GetSize(), 1);
  EXPECT_EQ(Names(store[0]), (std::vector<std::string>{"A", "B20"}));
  EXPECT_EQ(store[0].Formats[1].Coefficient, 75.5f);
  EXPECT_EQ(store[0].DateDebut, COleDateTime(2001, 9, 1));
}

// No formats: 4 zero bytes; an empty name: the terminator alone, then the
// coefficient; a name with accents: its Windows-1252 bytes; 0.1 as the
// nearest single-precision value.
TEST(CFormatList, EdgeValuesOfTheLayout) {
  TestDatabase t;
  CFormatListStore store;
  ASSERT_TRUE(store.Add(List(1, COleDateTime(2001, 1, 1))));
  ASSERT_TRUE(store.Add(List(1, COleDateTime(2002, 1, 1), {{"", 1.0f}})));
  ASSERT_TRUE(store.Add(List(1, COleDateTime(2003, 1, 1), {{"Été", 0.1f}})));
  EXPECT_EQ(t.Hex("SELECT Data FROM Formats WHERE " + TestDatabase::InYear("DateDebut", 2001)), "00000000");
  EXPECT_EQ(t.Hex("SELECT Data FROM Formats WHERE " + TestDatabase::InYear("DateDebut", 2002)), "01000000000000803F");
  EXPECT_EQ(t.Hex("SELECT Data FROM Formats WHERE " + TestDatabase::InYear("DateDebut", 2003)),
            "01000000C974E900CDCCCC3D");
  ASSERT_TRUE(store.Load(1));
  ASSERT_EQ(store.GetSize(), 3);
  EXPECT_TRUE(store[0].Formats.empty());
  ASSERT_EQ(store[1].Formats.size(), 1u);
  EXPECT_EQ(store[1].Formats[0].Nom, CString(""));
  ASSERT_EQ(store[2].Formats.size(), 1u);
  EXPECT_EQ(store[2].Formats[0].Nom, CString("Été"));
  EXPECT_EQ(store[2].Formats[0].Coefficient, 0.1f);
}

// Stored C, A, B and b, B, é, Z: read back by name, byte-wise and
// case-sensitively (upper case first, accented letters after 'z').
TEST(CFormatList, FormatsLoadSortedByNameBytes) {
  TestDatabase t;
  CFormatListStore store;
  ASSERT_TRUE(store.Add(List(1, COleDateTime(2001, 1, 1), {{"C", 3}, {"A", 1}, {"B", 2}})));
  ASSERT_TRUE(store.Add(List(1, COleDateTime(2002, 1, 1), {{"b", 1}, {"é", 2}, {"B", 3}, {"Z", 4}, {"a", 5}})));
  // Written in the list's order; the entry is the list as stored, read back by name.
  EXPECT_EQ(t.Hex("SELECT Data FROM Formats WHERE DateDebut < '2001-06-01 00:00:00'"),
            "03000000" "4300" "00004040" "4100" "0000803F" "4200" "00000040");
  EXPECT_EQ(Names(store[0]), (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_TRUE(store.Load(1));
  EXPECT_EQ(Names(store[0]), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Names(store[1]), (std::vector<std::string>{"B", "Z", "a", "b", "\xE9"}));
  EXPECT_EQ(store[1].Formats[0].Coefficient, 3.0f);  // each name keeps its own coefficient
}

// Values this program did not write: each reads as decided, never past its
// end, whatever its count says.
TEST(CFormatList, DamagedValuesKeepTheWholeEntriesBeforeTheDamage) {
  struct Case {
    const char* what;
    CByteArray data;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"empty", {}, {}},
      {"shorter than the count", Bytes({1, 0, 0}), {}},
      {"negative count", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'A', 0, 0, 0, 0xC8, 0x42}), {}},
      {"name without terminator", Bytes({1, 0, 0, 0, 'A', 'B'}), {}},
      {"second name without terminator", Bytes({2, 0, 0, 0, 'A', 0, 0, 0, 0xC8, 0x42, 'B'}), {"A"}},
      {"coefficient cut short", Bytes({2, 0, 0, 0, 'A', 0, 0, 0, 0xC8, 0x42, 'B', 0, 0, 0}), {"A"}},
      {"count larger than the entries", Bytes({0x10, 0, 0, 0, 'A', 0, 0, 0, 0xC8, 0x42}), {"A"}},
      {"huge count", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'A', 0, 0, 0, 0xC8, 0x42, 'B', 0, 0, 0, 0x80, 0x3F}), {"A", "B"}},
      {"bytes after the last entry", Bytes({1, 0, 0, 0, 'A', 0, 0, 0, 0xC8, 0x42, 'B', 0}), {"A"}},
  };
  for (const Case& c : cases) {
    std::vector<CFormat> formats{{"old", 1}};
    EXPECT_EQ(UnpackFormats(c.data, formats), CPackedReading::Damaged) << c.what;
    std::vector<std::string> names;
    for (const CFormat& f : formats) names.push_back(f.Nom.Ansi());
    EXPECT_EQ(names, c.names) << c.what;
    if (!formats.empty()) {
      EXPECT_EQ(formats[0].Coefficient, 100.0f) << c.what;
    }
  }
  std::vector<CFormat> formats;
  EXPECT_EQ(UnpackFormats(Bytes({0, 0, 0, 0}), formats), CPackedReading::Exact);
}

// A damaged row loads like any other, and a list written back is whole again.
TEST(CFormatList, ADamagedRowLoadsAndIsWrittenBackWhole) {
  TestDatabase t;
  t.Exec("INSERT INTO Formats VALUES (1, '2001-09-01 00:00:00', " + t.BytesLiteral("0500000041000000C84242") + ")");
  t.Exec("INSERT INTO Formats VALUES (1, '2002-09-01 00:00:00', " + t.BytesLiteral("0000") + ")");
  t.Exec("INSERT INTO Formats VALUES (1, '2003-09-01 00:00:00', NULL)");
  CFormatListStore store;
  ASSERT_TRUE(store.Load(1));
  ASSERT_EQ(store.GetSize(), 3);
  EXPECT_EQ(Names(store[0]), (std::vector<std::string>{"A"}));
  EXPECT_TRUE(store[1].Formats.empty());
  EXPECT_TRUE(store[2].Formats.empty());
  ASSERT_TRUE(store.Modify(store[0], 0));
  EXPECT_EQ(t.Hex("SELECT Data FROM Formats WHERE " + TestDatabase::InYear("DateDebut", 2001)), "0100000041000000C842");
}

// One station's lists, by date; an added list stands last until the next
// Load; another station's lists are not read.
TEST(CFormatListStore, LoadsOneStationByDateAndAddedListsStandLast) {
  TestDatabase t;
  CFormatListStore store;
  ASSERT_TRUE(store.Add(List(1, COleDateTime(2003, 1, 1))));
  ASSERT_TRUE(store.Add(List(1, COleDateTime(2001, 9, 1))));
  ASSERT_TRUE(store.Add(List(2, COleDateTime(2000, 1, 1))));
  ASSERT_TRUE(store.Load(1));
  EXPECT_EQ(Starts(store), (std::vector<COleDateTime>{COleDateTime(2001, 9, 1), COleDateTime(2003, 1, 1)}));
  ASSERT_TRUE(store.Add(List(1, COleDateTime(1999, 5, 1))));
  EXPECT_EQ(Starts(store).back(), COleDateTime(1999, 5, 1));
  ASSERT_TRUE(store.Load(1));
  EXPECT_EQ(Starts(store).front(), COleDateTime(1999, 5, 1));
  ASSERT_TRUE(store.Load(7));
  EXPECT_EQ(store.GetSize(), 0);
}

// Modify and Delete find the row by the station and date the entry is
// stored under; a list of the same date at another station is not touched.
TEST(CFormatListStore, ModifyAndDeleteFindTheRowByItsStoredStationAndDate) {
  TestDatabase t;
  CFormatListStore other;
  ASSERT_TRUE(other.Add(List(2, COleDateTime(2035, 3, 15), {{"30s", 90}})));
  CFormatListStore store;
  ASSERT_TRUE(store.Add(List(1, COleDateTime(2035, 3, 15), {{"30s", 100}})));
  ASSERT_TRUE(store.Load(1));
  CFormatList moved = store[0];
  moved.DateDebut = COleDateTime(2036, 1, 1);
  moved.Formats.push_back({"20s", 80});
  ASSERT_TRUE(store.Modify(moved, 0));
  EXPECT_EQ(store.LastOutcome(), CRowOutcome::Written);
  EXPECT_EQ(store[0].DateDebut, COleDateTime(2036, 1, 1));
  EXPECT_EQ(t.Query("SELECT DateDebut FROM Formats WHERE NrStation = 1"), "2036-01-01 00:00:00");
  EXPECT_EQ(t.Hex("SELECT Data FROM Formats WHERE NrStation = 2"), "01000000333073000000B442");
  ASSERT_TRUE(store.Delete(0));
  EXPECT_EQ(store.GetSize(), 0);
  EXPECT_EQ(t.Count("Formats"), 1);

  // A list another program removed meanwhile: both succeed and write
  // nothing; the Delete drops the entry that has no row any more.
  CFormatListStore stale;
  ASSERT_TRUE(stale.Load(2));
  t.Exec("DELETE FROM Formats");
  t.Exec("INSERT INTO Formats VALUES (9, '2001-01-01 00:00:00', " + t.BytesLiteral("00000000") + ")");
  EXPECT_TRUE(stale.Modify(List(2, COleDateTime(2040, 1, 1)), 0));
  EXPECT_EQ(stale.LastOutcome(), CRowOutcome::Gone);
  EXPECT_EQ(stale[0].DateDebut, COleDateTime(2035, 3, 15));
  EXPECT_TRUE(stale.Delete(0));
  EXPECT_EQ(stale.LastOutcome(), CRowOutcome::Gone);
  EXPECT_EQ(stale.GetSize(), 0);
  EXPECT_EQ(t.Count("Formats"), 1);
}

// The demo filler writes through the batch writer: a list of the same
// station and date replaces the stored one.
TEST(CFormatListStore, TheBatchWriterReplacesAListOfTheSameStationAndDate) {
  TestDatabase t;
  {
    CFormatListWriter writer;
    ASSERT_TRUE(writer.Write(List(1, COleDateTime(2024, 1, 8), {{"30s", 100}})));
    ASSERT_TRUE(writer.Write(List(2, COleDateTime(2024, 1, 8), {{"30s", 95}})));
    ASSERT_TRUE(writer.Write(List(1, COleDateTime(2024, 1, 8), {{"30s", 110}})));
    ASSERT_TRUE(writer.Finish());
  }
  CFormatListStore store;
  ASSERT_TRUE(store.Load(1));
  ASSERT_EQ(store.GetSize(), 1);
  EXPECT_EQ(store[0].Formats.at(0).Coefficient, 110.0f);
  EXPECT_EQ(t.Count("Formats"), 2);
}
