/*
 * Exercises the tariff periods of table Tarifs, from the bytes of one stored grid up to the list
 * of one station and city pair. The tests write periods through CTarifList or insert raw rows by
 * SQL, then compare the table's content with what Load returns. Load replaces the list with the
 * rows of its pair sorted by start date, while Add, Modify and Delete work on the list in memory
 * and on the table together. Modify and Delete therefore depend on the date still held by the
 * entry at the given position.
 */
#include <gtest/gtest.h>

#include "model/Tarif.h"
#include "tests/support/TestDatabase.h"

namespace {

// A base other than 0 gives each slot its own value, base + 100 * day + slot, because a day has
// fewer than 100 slots: base 1000 puts 1205 at day 2, slot 5. Base 0 leaves the whole grid at 0.
// DateFin keeps the default of a new period.
CTarif Period(int station, int ville, const COleDateTime& debut, std::uint32_t base = 0, int fee = 335) {
  CTarif t;
  t.NrStation = station;
  t.NrVille = ville;
  t.DateDebut = debut;
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) t.Grille[d][s] = base ? base + 100 * d + s : 0;
  t.FraisAntenne = fee;
  return t;
}

std::vector<COleDateTime> Starts(const CTarifList& list) {
  std::vector<COleDateTime> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(list[i].DateDebut);
  return out;
}

}  // namespace

TEST(CTarif, NewPeriodIsTodayWithAnEmptyGrid) {
  const CTarif t;
  EXPECT_EQ(t.DateDebut, COleDateTime::Today());
  EXPECT_EQ(t.DateFin, COleDateTime::Today());
  EXPECT_EQ(t.FraisAntenne, 0);
  EXPECT_EQ(t.Grille[6][47], 0u);
}

TEST(CTarif, StoredGridIs1344LittleEndianBytesMondayFirst) {
  TestDatabase t;
  CTarif p = Period(1, 1, COleDateTime(2001, 9, 1, 15, 30, 0));
  p.Grille[1][2] = 300;            // Tuesday 06:00
  p.Grille[6][47] = 0xDEADBEEF;    // Sunday 04:30 next morning, full 32 bits
  CTarifList list;
  ASSERT_TRUE(list.Add(p));
  const std::vector<unsigned char> stored = t.Bytes("SELECT \"binary\" FROM Tarifs");
  ASSERT_EQ(stored.size(), 1344u);
  // Slot 2 of day 1 is value 1 * 48 + 2 = 50, at byte 50 * 4 = 200; 300 is 0x012C, so its low byte
  // 2C comes first.
  EXPECT_EQ(std::vector<unsigned char>(stored.begin() + 200, stored.begin() + 204),
            (std::vector<unsigned char>{0x2C, 0x01, 0x00, 0x00}));
  // The last slot fills the last 4 bytes, and its high bit is set, so a signed or 16-bit path
  // would change it.
  EXPECT_EQ(std::vector<unsigned char>(stored.end() - 4, stored.end()),
            (std::vector<unsigned char>{0xEF, 0xBE, 0xAD, 0xDE}));
  EXPECT_EQ(t.Query("SELECT DateDebut FROM Tarifs"), "2001-09-01 00:00:00");  // date part only
  ASSERT_TRUE(list.Load(1, 1));
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list[0].Grille[1][2], 300u);
  EXPECT_EQ(list[0].Grille[6][47], 0xDEADBEEFu);
}

TEST(CTarif, ReadsTheFirst1344BytesAndShortValuesAsZeros) {
  TestDatabase t;
  // 1350 bytes: values 1000 + i, then 6 stray bytes; and a row of 6 bytes.
  std::string hex;
  char buf[16];
  for (int i = 0; i < kDays * kSlots; ++i) {
    // Writes the low byte, the high byte and two zero bytes, which is enough as the largest value
    // is 1000 + 335 = 1335. The first one, 0x03E8, gives E8030000.
    std::snprintf(buf, sizeof buf, "%02X%02X0000", (1000 + i) % 256, (1000 + i) / 256);
    hex += buf;
  }
  // The INSERT names no columns, so its values must follow the column order of the table, grid
  // first.
  t.Exec("INSERT INTO Tarifs VALUES (" + t.BytesLiteral(hex + "FFFFFFFFFFFF") +
         ", '2001-09-01 00:00:00', '2001-09-01 00:00:00', 335, 1, 1)");
  t.Exec("INSERT INTO Tarifs VALUES (" + t.BytesLiteral("E8030000E903") +
         ", '2002-09-01 00:00:00', '2002-09-01 00:00:00', 0, 1, 1)");
  CTarifList list;
  ASSERT_TRUE(list.Load(1, 1));
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0].Grille[0][0], 1000u);
  EXPECT_EQ(list[0].Grille[6][47], 1335u);
  EXPECT_EQ(list[1].Grille[0][0], 1000u);
  EXPECT_EQ(list[1].Grille[0][1], 0u);  // 2 bytes of a value are not a value
  // Written back, the grid is exactly 1344 bytes again.
  ASSERT_TRUE(list.Modify(list[0], 0));
  // The date limit picks the long row of 2001 and leaves out the short one of 2002.
  EXPECT_EQ(t.Query("SELECT length(\"binary\") FROM Tarifs WHERE DateDebut < '2002-01-01 00:00:00'"), "1344");
}

TEST(CTarif, FeeIsStoredAsItsLow16Bits) {
  TestDatabase t;
  struct Case {
    int fee, readBack;
  };
  // The low 16 bits are read back as a signed number, so fees from 32768 to 65535 come back 65536
  // lower: 40000 gives -25536. Above that the value wraps: 70000 - 65536 = 4464.
  const Case cases[] = {{0, 0}, {335, 335}, {32767, 32767}, {32768, -32768}, {40000, -25536}, {65535, -1}, {65536, 0}, {-5, -5}, {70000, 4464}};
  CTarifList list;
  int day = 1;
  // Each case gets its own day of September 2001, in rising order, so the sort by date in Load
  // keeps entry i matched with case i.
  for (const Case& c : cases) ASSERT_TRUE(list.Add(Period(1, 1, COleDateTime(2001, 9, day++), 0, c.fee)));
  ASSERT_TRUE(list.Load(1, 1));
  ASSERT_EQ(list.GetSize(), static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(list[static_cast<int>(i)].FraisAntenne, cases[i].readBack) << cases[i].fee;
}

TEST(CTarifList, LoadsOnePairSortedAndAddedPeriodsStandLastUntilTheNextLoad) {
  TestDatabase t;
  CTarifList writer;
  ASSERT_TRUE(writer.Add(Period(1, 1, COleDateTime(2003, 1, 1))));
  ASSERT_TRUE(writer.Add(Period(1, 1, COleDateTime(2001, 9, 1))));
  // These two rows differ in station or in city and carry the earliest date, so they would show up
  // first in the list if Load let them through.
  ASSERT_TRUE(writer.Add(Period(2, 1, COleDateTime(2000, 1, 1))));
  ASSERT_TRUE(writer.Add(Period(1, 2, COleDateTime(2000, 1, 1))));

  CTarifList list;
  ASSERT_TRUE(list.Load(1, 1));
  EXPECT_EQ(Starts(list), (std::vector<COleDateTime>{COleDateTime(2001, 9, 1), COleDateTime(2003, 1, 1)}));
  ASSERT_TRUE(list.Add(Period(1, 1, COleDateTime(1999, 5, 1))));
  EXPECT_EQ(Starts(list).back(), COleDateTime(1999, 5, 1));
  ASSERT_TRUE(list.Load(1, 1));
  EXPECT_EQ(Starts(list).front(), COleDateTime(1999, 5, 1));

  CTarifList none;
  // A pair without rows is not an error: Load returns true and the list is empty.
  ASSERT_TRUE(none.Load(9, 9));
  EXPECT_EQ(none.GetSize(), 0);
}

TEST(CTarifList, AStartDateChangeFindsTheRowByItsOldDateAndKeepsItsPlace) {
  TestDatabase t;
  CTarifList list;
  ASSERT_TRUE(list.Add(Period(1, 1, COleDateTime(2035, 3, 15), 1000)));
  ASSERT_TRUE(list.Add(Period(1, 1, COleDateTime(2036, 3, 15), 2000)));
  ASSERT_TRUE(list.Load(1, 1));
  // The change is made on a copy because list[0] must still hold 2035-03-15, the date by which
  // Modify finds the row.
  CTarif moved = list[0];
  moved.DateDebut = COleDateTime(2040, 1, 1);
  moved.Grille[0][0] = 42;
  ASSERT_TRUE(list.Modify(moved, 0));
  EXPECT_EQ(list[0].DateDebut, COleDateTime(2040, 1, 1));
  // The changed row still comes first by rowid, so it was updated in place and not deleted and
  // inserted again.
  EXPECT_EQ(t.Joined("SELECT DateDebut FROM Tarifs ORDER BY rowid"), "2040-01-01 00:00:00,2036-03-15 00:00:00");
  // A year after 2029 is found again (a two-digit year would have read 19xx).
  ASSERT_TRUE(list.Delete(1));
  EXPECT_EQ(t.Count("Tarifs"), 1);
  ASSERT_TRUE(list.Delete(0));
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(t.Count("Tarifs"), 0);
  // On an empty table both succeed without touching anything; the Delete
  // drops the entry, whose row is gone.
  CTarifList stale;
  // Pushing straight into m_array skips Add, so the list holds an entry that has no row in the
  // table.
  stale.m_array.push_back(Period(1, 1, COleDateTime(2001, 1, 1)));
  EXPECT_TRUE(stale.Modify(Period(1, 1, COleDateTime(2002, 1, 1)), 0));
  EXPECT_EQ(stale[0].DateDebut, COleDateTime(2001, 1, 1));
  EXPECT_TRUE(stale.Delete(0));
  EXPECT_EQ(stale.GetSize(), 0);
}
