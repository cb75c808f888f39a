/*
 * Checks how discount schedules, each a start date with a list of tiers, survive the trip through
 * two database tables. Most tests add schedules through a CRemiseList bound to one table, then
 * read the rows back both through Load and as raw SQL, so the in-memory view and the stored bytes
 * are checked separately. Hand-made byte values go straight to UnpackPaliers, without a database.
 * The last test writes through the batch writer instead and reads its result with a CRemiseList.
 */
#include <gtest/gtest.h>

#include "model/Remise.h"
#include "tests/model/PackedBytes.h"
#include "tests/support/TestDatabase.h"

namespace {

using Table = CRemiseList::Table;

// In the braces of a tier the coefficient comes first and the palier second, the reverse of the
// packed bytes: {5.0f, 10} is palier 10 at 5 %.
CRemise Schedule(const COleDateTime& debut, std::vector<CPalier> paliers = {}) {
  CRemise r;
  r.DateDebut = debut;
  r.Paliers = std::move(paliers);
  return r;
}

// Drops the coefficients, so a test can compare the order of the tiers alone.
std::vector<int> Paliers(const std::vector<CPalier>& paliers) {
  std::vector<int> out;
  for (const CPalier& p : paliers) out.push_back(p.Palier);
  return out;
}

const char* TableName(Table table) { return table == Table::RemiseSpot ? "RemiseSpot" : "RemiseFinanciere"; }

}  // namespace

TEST(CRemise, NewScheduleIsNowWithoutTiers) {
  // Two clock readings bracket the construction; equality is allowed because the clock may not
  // advance between them.
  const COleDateTime before = COleDateTime::GetCurrentTime();
  const CRemise r;
  EXPECT_GE(r.DateDebut, before);
  EXPECT_LE(r.DateDebut, COleDateTime::GetCurrentTime());
  EXPECT_TRUE(r.Paliers.empty());
  const CPalier p;
  EXPECT_EQ(p.Palier, 0);
  EXPECT_EQ(p.Coefficient, 0.0f);
}

// Palier 10 at 5 % and 50 at 12.5 %: the 20 bytes of the stored example, the
// same in both tables; stored in the order 50, 10, 20, tiers come back by palier.
TEST(CRemiseList, BothTablesStoreTheExampleByteForByte) {
  TestDatabase t;
  for (Table table : {Table::RemiseSpot, Table::RemiseFinanciere}) {
    CRemiseList store(table);
    EXPECT_EQ(store.GetTable(), table);
    // The time 18:05 is given on purpose: the stored date below comes back at midnight.
    ASSERT_TRUE(store.Add(Schedule(COleDateTime(2001, 9, 1, 18, 5, 0), {{5.0f, 10}, {12.5f, 50}})));
    ASSERT_TRUE(store.Add(Schedule(COleDateTime(2002, 9, 1), {{30.0f, 50}, {5.0f, 10}, {-1.0f, 20}})));
    const std::string name = TableName(table);
    // Little-endian: count 2, then 0A000000 (10) with 0000A040 (5.0f), and 32000000 (50) with
    // 00004841 (12.5f); 4 + 2 * 8 = 20 bytes.
    EXPECT_EQ(t.Hex("SELECT Data FROM " + name + " WHERE " + TestDatabase::InYear("DateDebut", 2001)),
              "020000000A0000000000A0403200000000004841")
        << name;
    EXPECT_EQ(t.Query("SELECT DateDebut FROM " + name + " WHERE " + TestDatabase::InYear("DateDebut", 2001)),
              "2001-09-01 00:00:00");
    ASSERT_TRUE(store.Load());
    ASSERT_EQ(store.GetSize(), 2);
    EXPECT_EQ(Paliers(store[0].Paliers), (std::vector<int>{10, 50}));
    EXPECT_EQ(store[0].Paliers[1].Coefficient, 12.5f);
    EXPECT_EQ(Paliers(store[1].Paliers), (std::vector<int>{10, 20, 50}));
    // The coefficient must move with its palier: -1 was given last, with palier 20, and is now in
    // the middle.
    EXPECT_EQ(store[1].Paliers[1].Coefficient, -1.0f);
  }
  EXPECT_EQ(t.Hex("SELECT Data FROM RemiseSpot ORDER BY rowid"),
            t.Hex("SELECT Data FROM RemiseFinanciere ORDER BY rowid"));
}

// Paliers compare as signed integers; no tiers is the 4 zero bytes.
TEST(CRemiseList, NegativePaliersSortFirstAndNoTiersIsFourZeros) {
  TestDatabase t;
  CRemiseList store(Table::RemiseSpot);
  ASSERT_TRUE(store.Add(Schedule(COleDateTime(2001, 1, 1))));
  // The extremes catch a wrong comparison: as unsigned values INT32_MIN and -3 would sort after
  // 0x7FFFFFFF, and subtracting paliers would overflow.
  ASSERT_TRUE(store.Add(Schedule(COleDateTime(2002, 1, 1), {{1, 7}, {2, -3}, {3, 0x7FFFFFFF}, {4, INT32_MIN}})));
  EXPECT_EQ(t.Hex("SELECT Data FROM RemiseSpot WHERE " + TestDatabase::InYear("DateDebut", 2001)), "00000000");
  ASSERT_TRUE(store.Load());
  EXPECT_TRUE(store[0].Paliers.empty());
  EXPECT_EQ(Paliers(store[1].Paliers), (std::vector<int>{INT32_MIN, -3, 7, 0x7FFFFFFF}));
}

// Values this program did not write: each reads as decided, never past its
// end, whatever its count says.
TEST(CRemise, DamagedValuesKeepTheWholeTiersBeforeTheDamage) {
  struct Case {
    const char* what;
    CByteArray data;
    std::vector<int> paliers;
  };
  // A tier takes 8 bytes, and one with fewer is dropped: 7 are left in "last tier cut short", 4 in
  // "huge count". The negative count, -2, gives no tiers although a whole one follows it.
  const Case cases[] = {
      {"empty", {}, {}},
      {"shorter than the count", Bytes({2, 0}), {}},
      {"negative count", Bytes({0xFE, 0xFF, 0xFF, 0xFF, 10, 0, 0, 0, 0, 0, 0xA0, 0x40}), {}},
      {"count larger than the tiers", Bytes({3, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0xA0, 0x40}), {10}},
      {"last tier cut short", Bytes({2, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0xA0, 0x40, 50, 0, 0, 0, 0, 0, 0x48}), {10}},
      {"huge count", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 10, 0, 0, 0, 0, 0, 0xA0, 0x40, 50, 0, 0, 0}), {10}},
      {"bytes after the last tier", Bytes({1, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0xA0, 0x40, 0xAA}), {10}},
  };
  for (const Case& c : cases) {
    // Starts with a tier already in the vector, so a reading that appended instead of replacing
    // would show.
    std::vector<CPalier> paliers{{1, 1}};
    EXPECT_EQ(UnpackPaliers(c.data, paliers), CPackedReading::Damaged) << c.what;
    EXPECT_EQ(Paliers(paliers), c.paliers) << c.what;
    if (!paliers.empty()) {
      EXPECT_EQ(paliers[0].Coefficient, 5.0f) << c.what;
    }
  }
  // Four zero bytes are a proper empty list, unlike the value of no bytes above, which is Damaged.
  std::vector<CPalier> paliers;
  EXPECT_EQ(UnpackPaliers(Bytes({0, 0, 0, 0}), paliers), CPackedReading::Exact);
}

// One store per table: a schedule added to one is not seen in the other, and
// the same date may exist in both.
TEST(CRemiseList, EachStoreKeepsToItsTable) {
  TestDatabase t;
  CRemiseList spot(Table::RemiseSpot);
  CRemiseList volumes(Table::RemiseFinanciere);
  ASSERT_TRUE(spot.Add(Schedule(COleDateTime(2024, 1, 1), {{5, 10}})));
  ASSERT_TRUE(volumes.Add(Schedule(COleDateTime(2024, 1, 1), {{2, 10000}})));
  ASSERT_TRUE(volumes.Load());
  ASSERT_EQ(volumes.GetSize(), 1);
  EXPECT_EQ(volumes[0].Paliers.at(0).Palier, 10000);
  // No Load is needed first: Add has already put the entry at index 0.
  ASSERT_TRUE(spot.Delete(0));
  EXPECT_EQ(t.Count("RemiseSpot"), 0);
  EXPECT_EQ(t.Count("RemiseFinanciere"), 1);
}

// Sorted by date at Load, added schedules last until the next Load; Modify
// finds the row by the stored date, the first of two rows sharing it; both
// succeed without a row to act on.
TEST(CRemiseList, DateOrderAndRowsFoundByTheirStoredDate) {
  TestDatabase t;
  // The 2003 row goes in first, so table order differs from date order. The two 2001 rows differ
  // only in their palier, 1 and 2, which tells them apart later.
  t.Exec("INSERT INTO RemiseFinanciere VALUES ('2003-01-01 00:00:00', " + t.BytesLiteral("00000000") + "), "
         "('2001-01-01 00:00:00', " + t.BytesLiteral("010000000100000000000000") + "), "
         "('2001-01-01 00:00:00', " + t.BytesLiteral("010000000200000000000000") + ")");
  CRemiseList store(Table::RemiseFinanciere);
  ASSERT_TRUE(store.Load());
  ASSERT_EQ(store.GetSize(), 3);
  EXPECT_EQ(store[2].DateDebut, COleDateTime(2003, 1, 1));
  ASSERT_TRUE(store.Add(Schedule(COleDateTime(1999, 1, 1))));
  EXPECT_EQ(store[3].DateDebut, COleDateTime(1999, 1, 1));

  const int i = store[0].Paliers.at(0).Palier == 1 ? 0 : 1;  // the row inserted first
  // The new date, 2005, is in no row yet, so the row can only be found by what the entry held
  // before the change.
  ASSERT_TRUE(store.Modify(Schedule(COleDateTime(2005, 5, 5), {{9, 99}}), i));
  EXPECT_EQ(store[i].DateDebut, COleDateTime(2005, 5, 5));
  // Count 1, palier 0x63 = 99, then 9.0f as 00001041.
  EXPECT_EQ(t.Hex("SELECT Data FROM RemiseFinanciere WHERE " + TestDatabase::InYear("DateDebut", 2005)),
            "0100000063000000" "00001041");
  EXPECT_EQ(t.Hex("SELECT Data FROM RemiseFinanciere WHERE " + TestDatabase::InYear("DateDebut", 2001)),
            "010000000200000000000000");

  ASSERT_TRUE(store.Load());
  EXPECT_EQ(store[0].DateDebut, COleDateTime(1999, 1, 1));
  // Empties the table behind the store's back; its four loaded entries stay in memory.
  t.Exec("DELETE FROM RemiseFinanciere");
  EXPECT_TRUE(store.Modify(Schedule(COleDateTime(2010, 1, 1)), 0));
  EXPECT_EQ(store[0].DateDebut, COleDateTime(1999, 1, 1));
  EXPECT_TRUE(store.Delete(0));  // its row is gone: the entry goes too
  // Four entries less the deleted one; the failed match in Modify removed none.
  EXPECT_EQ(store.GetSize(), 3);
}

TEST(CRemiseList, TheBatchWriterReplacesAScheduleOfTheSameDate) {
  TestDatabase t;
  {
    CRemiseSpotWriter writer;
    ASSERT_TRUE(writer.Write(Schedule(COleDateTime(2024, 1, 8), {{5, 10}})));
    ASSERT_TRUE(writer.Write(Schedule(COleDateTime(2024, 1, 8), {{7, 10}})));
    ASSERT_TRUE(writer.Finish());
  }
  EXPECT_EQ(t.Count("RemiseSpot"), 1);
  EXPECT_EQ(t.Count("RemiseFinanciere"), 0);
  CRemiseList store(Table::RemiseSpot);
  ASSERT_TRUE(store.Load());
  // With the count of 1 above, coefficient 7 shows that the second write replaced the first,
  // rather than being skipped or added beside it.
  EXPECT_EQ(store[0].Paliers.at(0).Coefficient, 7.0f);
}
