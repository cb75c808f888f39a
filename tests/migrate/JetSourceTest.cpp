// Reading the rate database kept in a Jet 4 file: every table, row, number and
// counter of data/legacy/README.md, and a plain message for every file that
// cannot be read.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "db/Schema.h"
#include "tests/migrate/LegacyFixture.h"
#include "tools/migrate/JetSource.h"

using namespace migrate;

namespace {

// Read once, at the first call, and shared by the tests that follow in the same process. If the
// reading throws, the static stays unset and the next call reads the file again.
const RateDatabase& Fixture() {
  static const RateDatabase database = ReadJetDatabase(LegacyFixturePath());
  return database;
}

// The reference points into the static database, so it stays valid after the call. An unknown name
// throws, which fails the calling test rather than comparing against an empty table.
const TableData& FixtureTable(const std::string& name) {
  for (const TableData& table : Fixture().tables)
    if (table.layout->name == name) return table;
  throw std::logic_error("no table " + name);
}

using Rows = std::vector<Row>;

// A Jet file came before the journal of changes: it gives one without lines.
TEST(JetSourceTest, ReadsTheNineTablesInOrderThenAnEmptyJournal) {
  std::vector<std::string> names;
  for (const TableData& table : Fixture().tables) names.push_back(table.layout->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Villes", "Stations", "Cibles", "Tarifs", "Grp", "Formats", "RemiseSpot",
                                             "RemiseFinanciere", "StationVilleInfo", "Journal"}));
  // The journal is the last of the names expected above, hence back().
  EXPECT_TRUE(Fixture().tables.back().rows.empty());
}

// Texts arrive as UTF-8 from the file's UTF-16; number 4 (a deleted city) is
// absent, and the stored counter (6) is kept, not recomputed.
TEST(JetSourceTest, ReferenceTablesKeepTheirNumbersTextsAndCounters) {
  // Row order counts as well as content. Number 4 is skipped and not closed up: Nîmes stays 5 and
  // Œuilly 6.
  EXPECT_EQ(FixtureTable("Villes").rows, (Rows{{1, std::string("Évreux"), 27229, 49360},
                                        {2, std::string("Saint-Étienne"), 42218, 173136},
                                        {3, std::string("Besançon"), 25056, 118489},
                                        {5, std::string("Nîmes"), 30189, 151839},
                                        {6, std::string("Œuilly"), 2565, 293}}));
  EXPECT_EQ(FixtureTable("Stations").rows,
            (Rows{{1, std::string("Radio Alpha")}, {2, std::string("Radio Bêta")}, {3, std::string("Ondes Sud")}}));
  EXPECT_EQ(FixtureTable("Cibles").rows, (Rows{{1, std::string("Ménagères 15-49")}, {2, std::string("Hommes 25-59")}}));

  for (const auto& [name, counter] : {std::pair<std::string, int>{"Villes", 6}, {"Stations", 3}, {"Cibles", 2}}) {
    EXPECT_EQ(FixtureTable(name).lastNumberGiven, counter) << name;
    // In these three tables the stored counter equals the highest number present (6, 3 and 2), so
    // the value alone could not show where it came from; the origin does.
    EXPECT_EQ(FixtureTable(name).counterOrigin, CounterOrigin::storedCounter) << name;
    EXPECT_EQ(FixtureTable(name).nullNumbers, 0u) << name;
  }
}

TEST(JetSourceTest, TariffsKeepTheirGridsDatesAndTheFeeBitPattern) {
  // The fee is held in a signed 16-bit value, where 40000 wraps to 40000 - 65536 = -25536.
  const std::int16_t fee40000 = -25536;
  // The fees are spelled std::int16_t because a value compares equal only if it holds the same
  // type: a plain int 335 would not match.
  EXPECT_EQ(FixtureTable("Tarifs").rows,
            (Rows{{TarifGrid(1000), Day(2001, 9, 1), Day(2002, 8, 31), std::int16_t{335}, 1, 1},
                  {TarifGrid(2000), Day(2001, 9, 1), Day(2002, 8, 31), fee40000, 2, 2},
                  {TarifGrid(3000), Day(2035, 3, 15), Day(2036, 3, 14), std::int16_t{0}, 3, 3},
                  {TarifGrid(4000), Day(2035, 3, 15), Day(2035, 12, 31), std::int16_t{150}, 1, 5}}));
  const Row& first = FixtureTable("Tarifs").rows.at(0);
  const Bytes& grid = std::get<Bytes>(first.at(0));
  // Stops the test here if the grid has another size, since the iterators below would run outside
  // a shorter one.
  ASSERT_EQ(grid.size(), 1344u);
  // Four-byte little-endian numbers: E8 03 00 00 is 0x03E8 = 1000, the base given to TarifGrid,
  // and the next is 1001. The 1344 bytes hold 336 of them.
  EXPECT_EQ(Hex(Bytes(grid.begin(), grid.begin() + 8)), "E8030000E9030000");
  EXPECT_EQ(Hex(Bytes(grid.end() - 4, grid.end())), "6F060000");  // 1647
  // Read back as unsigned, the same 16 bits give the fee of 40000 again.
  EXPECT_EQ(static_cast<std::uint16_t>(std::get<std::int16_t>(FixtureTable("Tarifs").rows.at(1).at(3))), 40000);
}

TEST(JetSourceTest, GrpGridsAreReadWholeFromTheirLongValuePages) {
  // The second grid starts at 40000, above the 32767 a signed 16-bit number can hold, so it also
  // shows that high values keep their bits.
  EXPECT_EQ(FixtureTable("Grp").rows, (Rows{{1, 1, 1, Day(2001, 9, 1), GrpGrid(500)},
                                     {2, 6, 3, Day(2035, 3, 15), GrpGrid(40000)}}));
  const Bytes& high = std::get<Bytes>(FixtureTable("Grp").rows.at(1).at(4));
  // Two bytes a number here, low byte first: 40 9C is 0x9C40 = 40000 and 41 9C is 40001.
  EXPECT_EQ(Hex(Bytes(high.begin(), high.begin() + 4)), "409C419C");
}

// The lists are stored in the row itself; their Windows-1252 names stay bytes.
TEST(JetSourceTest, InlineListsAreKeptByteForByte) {
  // The first row is written out in bytes, so it does not depend on FormatList. In the second, the
  // literal is split after \xE9 because a hex escape takes every hex digit that follows, and the c
  // of "cial" is one.
  EXPECT_EQ(FixtureTable("Formats").rows,
            (Rows{{1, Day(2001, 9, 1), HexBytes("02 00 00 00 41 00 00 00 C8 42 42 32 30 00 00 00 97 42")},
                  {2, Day(2035, 3, 15), FormatList({{"30s", 100.0f}, {"\xC9t\xE9", 87.5f}, {"Sp\xE9" "cial 45", 133.25f}})}}));
  // 4 bytes of count, then each name with its end byte and a 4-byte float: 4 + 8 + 8 + 15 = 35.
  // Recoded as UTF-8, the three accented letters would make it 38.
  EXPECT_EQ(std::get<Bytes>(FixtureTable("Formats").rows.at(1).at(2)).size(), 35u);
  EXPECT_EQ(FixtureTable("RemiseSpot").rows,
            (Rows{{Day(2001, 9, 1), HexBytes("02 00 00 00 0A 00 00 00 00 00 A0 40 32 00 00 00 00 00 48 41")},
                  {Day(2035, 3, 15), TierList({{5, 2.5f}, {20, 7.75f}, {100, 15.0f}})}}));
  EXPECT_EQ(FixtureTable("RemiseFinanciere").rows,
            (Rows{{Day(2001, 9, 1), TierList({{10000, 2.0f}, {50000, 4.5f}, {100000, 6.25f}})}}));
}

TEST(JetSourceTest, ContactsKeepTheirTexts) {
  EXPECT_EQ(FixtureTable("StationVilleInfo").rows,
            (Rows{{1, 1, std::string("contact@radio-alpha.example"), std::string("02 32 00 00 01")},
                  {3, 5, std::string("pub@ondes-sud.example"), std::string("04 66 00 00 02")}}));
}

// Each file kestrane-migrate cannot take as its source gets a sentence that
// says why, naming the file, the table or the column.
TEST(JetSourceTest, AnUnusableSourceGetsAClearMessage) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  // The unnamed stream is destroyed at the end of its statement, so the bytes are written and the
  // file closed before the path is returned.
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    return folder + "/" + name;
  };
  std::string jet3Header;
  {
    std::ifstream in(LegacyFixturePath(), std::ios::binary);
    jet3Header.resize(4096);
    in.read(jet3Header.data(), 4096);
    jet3Header[0x14] = 0;  // version byte of a Jet 3 file
  }
  const std::string kestraneFile = folder + "/kestrane.mdb";
  CreateDatabaseFile(kestraneFile);
  const std::string noCibles = folder + "/sans-cibles.mdb";
  // The new name has the same length, so nothing else in the file moves. The count of 1 makes sure
  // that the name was there to be changed.
  ASSERT_EQ(CopyFixtureReplacing(noCibles, Utf16("Cibles"), Utf16("Ciblez")), 1);
  const std::string noLibelle = folder + "/sans-libelle.mdb";
  // All three occurrences are renamed, yet the message expected below names Villes, the first
  // table in reading order.
  ASSERT_EQ(CopyFixtureReplacing(noLibelle, Utf16("Libelle"), Utf16("Libellx")), 3);
  // The same first page with 1 as its version byte, so that this file is not turned down as Jet 3:
  // it is a single page with nothing after it.
  const std::string truncated = write("tronque.mdb", jet3Header.substr(0, 0x14) + '\x01' + jet3Header.substr(0x15));

  // Each message is a part to be found in the whole sentence. The Jet 3 case leaves out the path,
  // and the truncated one asks only that the file be named.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {folder + "/absent.mdb", "Impossible de lire « " + folder + "/absent.mdb » : le fichier n'existe pas."},
      {folder, "Impossible de lire « " + folder + " » : c'est un dossier."},
      {write("vide.mdb", ""), "« " + folder + "/vide.mdb » n'est pas une base Jet"},
      {write("texte.mdb", "NrUnique;Libelle\n1;Évreux\n"), "« " + folder + "/texte.mdb » n'est pas une base Jet"},
      {kestraneFile, "« " + kestraneFile + " » n'est pas une base Jet"},
      {write("jet3.mdb", jet3Header), "est une base Jet d'une autre version que Jet 4"},
      {truncated, "« " + truncated + " »"},
      {noCibles, "« " + noCibles + " » : la table « Cibles » manque."},
      {noLibelle, "« " + noLibelle + " » : la colonne « Libelle » manque dans la table « Villes »."},
  };
  for (const auto& [path, message] : cases) {
    try {
      ReadJetDatabase(path);
      // Reached only when the reading did not throw. An exception of another type is not caught
      // below: it ends the test as a failure, and the remaining cases do not run.
      ADD_FAILURE() << path << " was read";
    } catch (const MigrationError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
