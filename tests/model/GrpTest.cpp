// GRP periods in table Grp: the 672-byte stored grid, the list of one
// station, city and target, and the rows the editor's changes find.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Grp.h"
#include "tests/support/TestDatabase.h"

namespace {

CGrp Period(int station, int ville, int cible, const COleDateTime& debut, std::uint16_t base = 0) {
  CGrp g;
  g.NrStation = station;
  g.NrVille = ville;
  g.NrCible = cible;
  g.DateDebut = debut;
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) g.Grille[d][s] = static_cast<std::uint16_t>(base ? base + 100 * d + s : 0);
  return g;
}

std::vector<COleDateTime> Starts(const CGrpList& list) {
  std::vector<COleDateTime> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(list[i].DateDebut);
  return out;
}

// The stored grid as hex, 672 bytes of 16-bit values.
std::string HexGrid(int firstValue) {
  std::string hex;
  char buf[8];
  for (int i = 0; i < kDays * kSlots; ++i) {
    std::snprintf(buf, sizeof buf, "%02X%02X", (firstValue + i) % 256, ((firstValue + i) / 256) % 256);
    hex += buf;
  }
  return hex;
}

}  // namespace

TEST(CGrp, NewPeriodIsTodayWithAnEmptyGrid) {
  const CGrp g;
  EXPECT_EQ(g.DateDebut, COleDateTime::Today());
  EXPECT_EQ(g.NrStation + g.NrVille + g.NrCible, 0);
  for (const auto& day : g.Grille)
    for (int s = 0; s < kSlots; ++s) EXPECT_EQ(day[s], 0u);
}

TEST(CGrp, StoredGridIs672LittleEndianBytesMondayFirst) {
  TestDatabase t;
  CGrp p = Period(1, 2, 3, COleDateTime(2001, 9, 1, 15, 30, 0));
  p.Grille[2][1] = 300;     // Wednesday 05:30
  p.Grille[6][47] = 0xBEEF;  // Sunday 04:30 next morning, the full 16 bits
  CGrpList list;
  ASSERT_TRUE(list.Add(p));
  EXPECT_EQ(t.Query("SELECT length(\"binary\") FROM Grp"), "672");
  EXPECT_EQ(t.Hex("SELECT substr(\"binary\", 195, 2) FROM Grp"), "2C01");  // offset 194
  EXPECT_EQ(t.Hex("SELECT substr(\"binary\", 671, 2) FROM Grp"), "EFBE");
  EXPECT_EQ(t.Query("SELECT NrStation || ' ' || NrVille || ' ' || NrCible || ' ' || DateDebut FROM Grp"),
            "1 2 3 2001-09-01 00:00:00");  // the date part only
  ASSERT_TRUE(list.Load(1, 2, 3));
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list[0].Grille[2][1], 300u);
  EXPECT_EQ(list[0].Grille[6][47], 0xBEEFu);
}

// A tariff-sized value (1344 bytes) reads as its first 672 bytes; a short one
// reads its missing slots as 0 without reading past its end; written back,
// the grid is exactly 672 bytes.
TEST(CGrp, ReadsTheFirst672BytesAndShortValuesAsZeros) {
  TestDatabase t;
  t.Exec("INSERT INTO Grp VALUES (3, 2, 1, '2001-09-01 00:00:00', " + t.BytesLiteral(HexGrid(1000) + HexGrid(5000)) + ")");
  t.Exec("INSERT INTO Grp VALUES (3, 2, 1, '2002-09-01 00:00:00', " + t.BytesLiteral("E803E9") + ")");
  t.Exec("INSERT INTO Grp VALUES (3, 2, 1, '2003-09-01 00:00:00', " + t.BytesLiteral("") + ")");
  CGrpList list;
  ASSERT_TRUE(list.Load(1, 2, 3));
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list[0].Grille[0][0], 1000u);
  EXPECT_EQ(list[0].Grille[6][47], 1335u);
  EXPECT_EQ(list[1].Grille[0][0], 1000u);
  EXPECT_EQ(list[1].Grille[0][1], 0u);  // one byte of a value is not a value
  EXPECT_EQ(list[2].Grille[3][3], 0u);
  ASSERT_TRUE(list.Modify(list[0], 0));
  EXPECT_EQ(t.Query("SELECT length(\"binary\") FROM Grp WHERE " + TestDatabase::InYear("DateDebut", 2001)), "672");
  EXPECT_EQ(t.Hex("SELECT \"binary\" FROM Grp WHERE " + TestDatabase::InYear("DateDebut", 2001)), HexGrid(1000));
}

TEST(CGrpList, LoadsOneKeySortedAndAddedPeriodsStandLastUntilTheNextLoad) {
  TestDatabase t;
  CGrpList writer;
  ASSERT_TRUE(writer.Add(Period(1, 1, 1, COleDateTime(2003, 1, 1))));
  ASSERT_TRUE(writer.Add(Period(1, 1, 1, COleDateTime(2001, 9, 1))));
  // Another station, city or target each: not in the list.
  ASSERT_TRUE(writer.Add(Period(2, 1, 1, COleDateTime(2000, 1, 1))));
  ASSERT_TRUE(writer.Add(Period(1, 2, 1, COleDateTime(2000, 1, 1))));
  ASSERT_TRUE(writer.Add(Period(1, 1, 2, COleDateTime(2000, 1, 1))));

  CGrpList list;
  ASSERT_TRUE(list.Load(1, 1, 1));
  EXPECT_EQ(Starts(list), (std::vector<COleDateTime>{COleDateTime(2001, 9, 1), COleDateTime(2003, 1, 1)}));
  ASSERT_TRUE(list.Add(Period(1, 1, 1, COleDateTime(1999, 5, 1))));
  EXPECT_EQ(Starts(list).back(), COleDateTime(1999, 5, 1));
  ASSERT_TRUE(list.Load(1, 1, 1));
  EXPECT_EQ(Starts(list).front(), COleDateTime(1999, 5, 1));

  CGrpList none;
  ASSERT_TRUE(none.Load(1, 1, 9));
  EXPECT_EQ(none.GetSize(), 0);
}

TEST(CGrpList, AStartDateChangeFindsTheRowByItsOldDateAndKeepsItsPlace) {
  TestDatabase t;
  CGrpList list;
  ASSERT_TRUE(list.Add(Period(1, 1, 4, COleDateTime(2035, 3, 15), 1000)));
  ASSERT_TRUE(list.Add(Period(1, 1, 4, COleDateTime(2036, 3, 15), 2000)));
  ASSERT_TRUE(list.Add(Period(1, 1, 5, COleDateTime(2035, 3, 15), 3000)));  // same date, other target
  ASSERT_TRUE(list.Load(1, 1, 4));
  CGrp moved = list[0];
  moved.DateDebut = COleDateTime(2040, 1, 1);
  moved.Grille[0][0] = 42;
  ASSERT_TRUE(list.Modify(moved, 0));
  EXPECT_EQ(list.LastOutcome(), CRowOutcome::Written);
  EXPECT_EQ(list[0].DateDebut, COleDateTime(2040, 1, 1));
  EXPECT_EQ(t.Joined("SELECT NrCible || ':' || DateDebut FROM Grp ORDER BY rowid"),
            "4:2040-01-01 00:00:00,4:2036-03-15 00:00:00,5:2035-03-15 00:00:00");
  ASSERT_TRUE(list.Delete(1));
  EXPECT_EQ(t.Joined("SELECT NrCible || ':' || DateDebut FROM Grp ORDER BY rowid"),
            "4:2040-01-01 00:00:00,5:2035-03-15 00:00:00");
  EXPECT_EQ(list.GetSize(), 1);
}

// Another program deleted the row: Modify and Delete succeed, write
// nothing, and say that they found no row; the Delete drops the entry.
TEST(CGrpList, ARowDeletedMeanwhileIsNotFound) {
  TestDatabase t;
  CGrpList list;
  ASSERT_TRUE(list.Add(Period(1, 1, 1, COleDateTime(2024, 1, 8), 500)));
  ASSERT_TRUE(list.Add(Period(1, 1, 1, COleDateTime(2024, 9, 2), 600)));
  t.Exec("DELETE FROM Grp WHERE DateDebut < '2024-02-01 00:00:00'");
  CGrp changed = list[0];
  changed.Grille[0][0] = 1;
  EXPECT_TRUE(list.Modify(changed, 0));
  EXPECT_EQ(list.LastOutcome(), CRowOutcome::Gone);
  EXPECT_EQ(list[0].Grille[0][0], 500u);
  EXPECT_EQ(t.Count("Grp"), 1);
  EXPECT_TRUE(list.Delete(0));
  EXPECT_EQ(list.LastOutcome(), CRowOutcome::Gone);
  EXPECT_EQ(list.GetSize(), 1);
  EXPECT_EQ(t.Count("Grp"), 1);
}
