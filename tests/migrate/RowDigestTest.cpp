// Row digests: the documented hash, and no change to any byte of any value
// of the legacy database goes unseen.

#include <gtest/gtest.h>

#include <functional>

#include "tests/migrate/LegacyFixture.h"
#include "tools/migrate/JetSource.h"
#include "tools/migrate/RowDigest.h"

using namespace migrate;

namespace {

TEST(RowDigestTest, HashIsFnv1a64) {
  // With no bytes to process, the hash stays at its starting value.
  EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ULL);
}

TEST(RowDigestTest, SerialisedFormIsStable) {
  const Row row{std::int32_t{5}, std::int16_t{-25536}, std::string("Nî"), DateTime{2001, 9, 1, 0, 0, 0},
                Bytes{0x41, 0x00}, std::monostate{}};
  // Each value starts with a type letter; numbers follow low byte first, so -25536 is 40 9C, and
  // texts and byte arrays carry a 4-byte length. The size, 44, is passed because the literal
  // contains zero bytes and would otherwise end at the first. The break before "d2001" keeps the d
  // from being read as a digit of \xAE.
  EXPECT_EQ(SerializeRow(row), std::string("i\x05\0\0\0" "h\x40\x9C" "t\x03\0\0\0N\xC3\xAE" "d2001-09-01 00:00:00"
                                           "b\x02\0\0\0\x41\0" "n", 5 + 3 + 8 + 20 + 7 + 1));
}

// Every way of changing one value of a row: each byte of a number, a text or
// a byte array altered, each part of a date moved, the value made absent, and
// a text or byte array made one byte longer.
std::vector<Value> ChangesOf(const Value& value) {
  // A value that is already absent would get itself as a change and the digest would rightly stay
  // equal, so the rows tried must hold no absent value.
  std::vector<Value> changes{std::monostate{}};
  auto bytewise = [&](auto number) {
    using T = decltype(number);
    // Flips the lowest bit, the highest bit and then all bits of each byte, so an int16 gives 6
    // changes and an int32 gives 12. For 5, the lowest bit of byte 1 gives 261.
    for (unsigned byte = 0; byte < sizeof(T); ++byte)
      for (unsigned bits : {0x01u, 0x80u, 0xFFu}) changes.emplace_back(static_cast<T>(number ^ static_cast<T>(bits << (8 * byte))));
  };
  auto each = [&](auto sequence) {
    for (size_t i = 0; i < sequence.size(); ++i)
      for (unsigned bits : {0x01u, 0x80u}) {
        auto changed = sequence;
        changed[i] = static_cast<typename decltype(sequence)::value_type>(changed[i] ^ bits);
        changes.emplace_back(changed);
      }
    // The added zero byte would go unseen by a digest that dropped trailing zeros or left out the
    // length.
    sequence.push_back(0);
    changes.emplace_back(sequence);
  };
  if (const auto* n = std::get_if<std::int32_t>(&value)) bytewise(*n);
  if (const auto* h = std::get_if<std::int16_t>(&value)) bytewise(*h);
  if (const auto* text = std::get_if<std::string>(&value)) each(*text);
  if (const auto* bytes = std::get_if<Bytes>(&value)) each(*bytes);
  if (const auto* date = std::get_if<DateTime>(&value))
    for (int DateTime::*part : {&DateTime::year, &DateTime::month, &DateTime::day, &DateTime::hour, &DateTime::minute,
                                &DateTime::second})
      for (int step : {-1, 1}) {
        // The result need not be a real date, such as month 0 or second -1; it only has to differ
        // from the original.
        DateTime changed = *date;
        changed.*part += step;
        changes.emplace_back(changed);
      }
  return changes;
}

TEST(RowDigestTest, AnyChangedByteOfAnyColumnChangesTheDigest) {
  const RateDatabase database = ReadJetDatabase(LegacyFixturePath());
  size_t tried = 0;
  for (const TableData& table : database.tables)
    for (size_t r = 0; r < table.rows.size(); ++r) {
      const std::uint64_t original = RowDigest(table.rows[r]);
      for (size_t c = 0; c < table.rows[r].size(); ++c)
        for (const Value& change : ChangesOf(table.rows[r][c])) {
          // A fresh copy for each change keeps all other columns as they were, so a differing
          // digest is due to this one value.
          Row changed = table.rows[r];
          changed[c] = change;
          ++tried;
          ASSERT_NE(RowDigest(changed), original) << table.layout->name << " row " << r << " column " << c;
        }
    }
  // Guards against a pass without work: if the fixture came back with no rows, the loops would
  // compare nothing and succeed.
  EXPECT_GT(tried, 13440u);  // the grids alone give 4 × 1344 × 2 + 2 × 672 × 2 changes
}

TEST(RowDigestTest, TablesCompareAsSetsOfRowsWithTheirCounter) {
  // This has to be a numbered table, as the last check below needs its counter to be compared.
  const TableLayout& villes = RateTables().front();
  // The counter, 6, is ahead of the highest number, 5, so it cannot be worked out from the rows.
  TableData written{&villes, {{1, std::string("Évreux"), 27229, 49360}, {5, std::string("Nîmes"), 30189, 151839}}, 6,
                    CounterOrigin::storedCounter};

  TableData reordered = written;
  std::swap(reordered.rows[0], reordered.rows[1]);
  EXPECT_TRUE(CompareTables(written, reordered).Matches());

  TableData changed = written;
  changed.rows[1][2] = 30190;
  EXPECT_EQ(CompareTables(written, changed).missingRows, 1u);
  EXPECT_FALSE(CompareTables(written, changed).Matches());

  // Both sides still have two rows, so a count alone would accept this; it is the lost Nîmes row
  // that makes the tables differ.
  TableData duplicated = written;
  duplicated.rows[1] = duplicated.rows[0];
  EXPECT_FALSE(CompareTables(written, duplicated).Matches());

  TableData shorter = written;
  shorter.rows.pop_back();
  EXPECT_EQ(CompareTables(written, shorter).destinationRows, 1u);
  EXPECT_FALSE(CompareTables(written, shorter).Matches());

  // The rows stay identical here, so the counter alone has to reveal the difference.
  TableData counter = written;
  counter.lastNumberGiven = 5;
  EXPECT_FALSE(CompareTables(written, counter).counterMatches);
}

}  // namespace
