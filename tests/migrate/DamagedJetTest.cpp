// A Jet file that does not hold together — cut short, a long value whose
// pages loop or run past its length, a text that cannot be carried exactly —
// is refused with a sentence naming what is wrong and where, and leaves no
// DEST behind.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "tests/migrate/LegacyFixture.h"
#include "tests/migrate/MigrateTool.h"

namespace {

constexpr long kPage = 4096;

std::string FixtureBytes() {
  std::ifstream in(LegacyFixturePath(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every page boundary of the file, and places inside pages: in the catalog,
// in a page of Villes rows, in the last data page (StationVilleInfo, page 65)
// and one byte into a page past it.
TEST(DamagedJetTest, AFileCutShortIsRefusedAndLeavesNoDestination) {
  const std::string whole = FixtureBytes();
  ASSERT_EQ(whole.size() % kPage, 0u);
  std::vector<long> cuts;
  for (long page = 1; page * kPage < static_cast<long>(whole.size()); ++page) cuts.push_back(page * kPage);
  for (long inside : {2 * kPage + 100, 48 * kPage + 2000, 65 * kPage + 100, 65 * kPage + 4095, 66 * kPage + 1})
    cuts.push_back(inside);

  for (long cut : cuts) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string source = folder + "/ancienne.mdb";
    std::ofstream(source, std::ios::binary) << whole.substr(0, static_cast<size_t>(cut));
    const ToolResult result = RunMigrateTool(source, folder + "/neuve.mdb");
    EXPECT_EQ(result.status, 1) << cut;
    EXPECT_EQ(result.out, "") << cut;
    // One sentence of the tool, naming the file; nothing of libmdb's own.
    EXPECT_TRUE(result.err.startsWith(QString::fromStdString("kestrane-migrate: Le catalogue de la base Jet « " + source +
                                                             " »")) ||
                result.err.startsWith(QString::fromStdString("kestrane-migrate: « " + source + " » : ")))
        << cut << ": " << result.err.toStdString();
    EXPECT_EQ(result.err.count('\n'), 1) << cut << ": " << result.err.toStdString();
    EXPECT_EQ(FilesIn(folder), QStringList{"ancienne.mdb"}) << cut;
  }
}

// Where the cut falls among rows, the message names the table and the row;
// a file whose size is no whole number of pages is refused all the same.
TEST(DamagedJetTest, ACutAmongRowsNamesTheTableAndTheRow) {
  const std::string whole = FixtureBytes();
  const std::string lastRowsUnreadable =
      "la table « StationVilleInfo » annonce 2 lignes mais la ligne 1 est illisible : le fichier est tronqué ou abîmé.";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {whole.substr(0, 65 * kPage + 100), "la ligne 1 de la table « StationVilleInfo » est sur la page 65, que la fin "
                                          "du fichier coupe : le fichier est tronqué."},
      {whole.substr(0, 48 * kPage + 2000), "la ligne 1 de la table « Villes » est sur la page 48, que la fin du "
                                           "fichier coupe : le fichier est tronqué."},
      {whole.substr(0, 65 * kPage), lastRowsUnreadable},
      {whole.substr(0, 66 * kPage + 1), lastRowsUnreadable},  // page 66 maps the pages of StationVilleInfo
      {whole + std::string(100, '\0'), "la taille du fichier (274532 octets) n'est pas un nombre entier de pages de "
                                       "4096 octets : le fichier est tronqué ou abîmé."},
  };
  for (const auto& [bytes, message] : cases) {
    QTemporaryDir dir;
    const std::string source = dir.path().toStdString() + "/ancienne.mdb";
    std::ofstream(source, std::ios::binary) << bytes;
    const ToolResult result = RunMigrateTool(source, dir.path().toStdString() + "/neuve.mdb");
    EXPECT_EQ(result.err.toStdString(), "kestrane-migrate: « " + source + " » : " + message + "\n") << bytes.size();
  }
}

// Values changed in place in a copy of the fixture. Tarifs row 4 keeps its
// grid (base 4000, starting A0 0F 00 00) alone in row 0 of page 55 (0x37);
// its 12-byte header says so: 1344 bytes, flag 0x40 "one page", row 0x3700.
// Cleared, that flag makes the grid a chain whose first 4 bytes name the
// next row. Villes row 3 is Besançon in UTF-16LE.
TEST(DamagedJetTest, AValueThatCannotBeReadExactlyIsRefusedNamingTableRowAndColumn) {
  const std::string singlePage = HexText("40 05 00 40 00 37 00 00 00 00 00 00");
  const std::string chained = HexText("40 05 00 00 00 37 00 00 00 00 00 00");
  const std::string gridStart = HexText("A0 0F 00 00 A1 0F 00 00");
  const std::string besancon = HexText("6E 00 E7 00 6F 00 6E 00");  // "nçon"
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> changes;
    std::string message;
  };
  const std::string binary = "la valeur de « Binary » à la ligne 4 de la table « Tarifs » est illisible : ";
  const std::string libelle = "le texte de « Libelle » à la ligne 3 de la table « Villes » ne peut être repris tel quel : ";
  const std::vector<Case> cases = {
      {"a chain that comes back to itself",
       {{singlePage, chained}, {gridStart, HexText("00 37 00 00 A1 0F 00 00")}},
       binary + "sa chaîne de pages revient sur la page 55."},
      {"a chain that goes on to another grid's row (page 52, row 0)",
       {{singlePage, chained}, {gridStart, HexText("00 34 00 00 A1 0F 00 00")}},
       binary + "ses pages portent plus que les 1344 octets annoncés."},
      {"a chain that goes on past the end of the file",
       {{singlePage, chained}, {gridStart, HexText("00 FF 00 00 A1 0F 00 00")}},
       binary + "la page 255 est au-delà de la fin du fichier."},
      {"a chain that ends short of the declared length",
       {{singlePage, chained}, {gridStart, HexText("00 00 00 00 A1 0F 00 00")}},
       binary + "1340 octets lus pour 1344 annoncés."},
      {"a header pointing past the end of the file",
       {{singlePage, HexText("40 05 00 40 00 00 01 00 00 00 00 00")}},
       binary + "la page 256 est au-delà de la fin du fichier."},
      {"a NUL inside a text", {{besancon, HexText("6E 00 00 00 6F 00 6E 00")}},
       libelle + "le texte contient un caractère nul (caractère 6)."},
      {"a lone surrogate", {{besancon, HexText("6E 00 00 D8 6F 00 6E 00")}},
       libelle + "le texte contient une moitié de paire de substitution (U+D800) (caractère 6)."},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string source = folder + "/ancienne.mdb";
    ASSERT_EQ(CopyFixtureReplacing(source, "", ""), 0);
    for (const auto& [from, to] : c.changes) ASSERT_EQ(ReplaceInFile(source, from, to), 1) << c.name;
    const ToolResult result = RunMigrateTool(source, folder + "/neuve.mdb");
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.err.toStdString(), "kestrane-migrate: « " + source + " » : " + c.message + "\n") << c.name;
    EXPECT_EQ(FilesIn(folder), QStringList{"ancienne.mdb"}) << c.name;
  }
}

}  // namespace
