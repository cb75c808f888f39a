// kestrane-migrate as a process: the legacy database comes over whole, one
// command, and every failure is a sentence and exit status 1 with no DEST.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "db/Schema.h"
#include "tests/migrate/LegacyFixture.h"
#include "tests/migrate/MigrateTool.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/TestDatabase.h"

namespace {

TEST(MigrateToolTest, TheLegacyDatabaseComesOverWhole) {
  // No file is made at the path, since the tool refuses a DEST that exists.
  TestDatabase dest(false);
  const ToolResult result = RunMigrateTool({QString::fromStdString(LegacyFixturePath()), QString::fromStdString(dest.Path())});
  EXPECT_EQ(result.err, "");
  // The inner brackets put a std::string on the right of each +, as two C strings cannot be added.
  // The whole output is compared, so an extra line fails as well.
  EXPECT_EQ(result.out,
            QString::fromStdString(kLegacyTableLines + (kLegacyJournalLine + ("Base créée et vérifiée : " + dest.Path() + "\n"))));
  EXPECT_EQ(result.status, 0);
  // The new database must be alone in its folder: no work file may stay beside it.
  EXPECT_EQ(FilesIn(dest.Folder()), QStringList{"ondavera.mdb"});

  // What the program finds in the new file.
  EXPECT_EQ(dest.Query("SELECT group_concat(NrUnique || ' ' || Libelle, ', ') FROM Villes"),
            "1 Évreux, 2 Saint-Étienne, 3 Besançon, 5 Nîmes, 6 Œuilly");
  // The negative fee must keep its sign; read as an unsigned 16-bit number it would come out as
  // 40000.
  EXPECT_EQ(dest.Query("SELECT group_concat(FraisAntenne) FROM Tarifs"), "335,-25536,0,150");
  EXPECT_EQ(dest.Query("SELECT DateDebut || ' ' || DateFin FROM Tarifs WHERE NrVille = 5"),
            "2035-03-15 00:00:00 2035-12-31 00:00:00");
  // Compared byte for byte, in the layout FormatList builds: the count, then a name, its zero and
  // a float per format.
  EXPECT_EQ(dest.Query("SELECT hex(Data) FROM Formats WHERE NrStation = 1"), "0200000041000000C8424232300000009742");
  EXPECT_EQ(dest.Query("SELECT length(Binary) || ' ' || hex(substr(Binary, 1, 4)) FROM Grp WHERE NrCible = 2"),
            "672 409C419C");
  // Both inserts leave NrUnique out, so the file gives the numbers itself. They must be the 7 and
  // 3 announced in kLegacyTableLines.
  dest.Exec("INSERT INTO Villes (Libelle) VALUES ('Lyon'); INSERT INTO Cibles (Libelle) VALUES ('Tous')");
  EXPECT_EQ(dest.Query("SELECT NrUnique FROM Villes WHERE Libelle = 'Lyon'"), "7");  // 4 stays unused
  EXPECT_EQ(dest.Query("SELECT NrUnique FROM Cibles WHERE Libelle = 'Tous'"), "3");
}

// All cases share one folder and one DEST name, so a file left by one failure would show in the
// listing after it and get in the way of the next case.
TEST(MigrateToolTest, AFailureIsASentenceAndLeavesNoDestination) {
  TestDatabase place(false);
  const std::string folder = place.Folder();
  const std::string text = folder + "/notes.txt";
  std::ofstream(text) << "Ceci n'est pas une base.\n";
  // Database files that are not rate databases: a table gone, a column gone.
  const std::string noVilles = folder + "/sans-villes.db", noFax = folder + "/sans-fax.db";
  CreateDatabaseFile(noVilles);
  RawDatabase(noVilles).Exec("DROP TABLE Villes");
  CreateDatabaseFile(noFax);
  RawDatabase(noFax).Exec("ALTER TABLE StationVilleInfo DROP COLUMN Fax");
  // Taken once the inputs exist, so that whatever differs later was left by the tool.
  const QStringList before = FilesIn(folder);
  const std::string dest = folder + "/neuve.mdb";
  struct Case {
    std::string source, dest, message;
  };
  // The last case spells one file in two ways, so comparing the path texts would not notice it.
  // Its source also lacks a column, yet the message expected is the one about SOURCE and DEST:
  // that check has to come before the columns are looked at.
  const std::vector<Case> cases = {
      {folder + "/absent.mdb", dest, "Impossible de lire « " + folder + "/absent.mdb » : le fichier n'existe pas."},
      {text, dest, "« " + text + " » n'est ni une base Jet ni une base Kestrane : kestrane-migrate lit les bases de "
                                 "tarifs au format Jet 4 (.mdb) et les bases Kestrane."},
      {noVilles, dest, "« " + noVilles + " » n'est pas une base Kestrane : la table « Villes » manque."},
      {noFax, dest, "« " + noFax + " » n'est pas une base Kestrane : la colonne « Fax » manque dans la table "
                                   "« StationVilleInfo »."},
      {noFax, folder + "/./sans-fax.db", "« " + folder + "/./sans-fax.db » est à la fois SOURCE et DEST : une base ne "
                                                          "se recopie pas sur elle-même, rien n'est écrasé."},
  };
  for (const Case& c : cases) {
    const ToolResult result = RunMigrateTool({QString::fromStdString(c.source), QString::fromStdString(c.dest)});
    EXPECT_EQ(result.status, 1) << c.source;
    // The whole of standard error is compared, so the sentence must stand alone, with no library
    // message around it.
    EXPECT_EQ(result.err, QString::fromStdString("kestrane-migrate: " + c.message + "\n"));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(FilesIn(folder), before);
  }
  // An existing DEST is refused before anything is read, and stays as it was.
  const ToolResult existing = RunMigrateTool({QString::fromStdString(LegacyFixturePath()), QString::fromStdString(text)});
  // The source here is the good fixture, so DEST alone can cause the refusal.
  EXPECT_EQ(existing.status, 1);
  EXPECT_EQ(existing.err, QString::fromStdString("kestrane-migrate: « " + text + " » existe déjà : rien n'est écrasé.\n"));
  // Reading the text back shows that DEST was not truncated before the refusal.
  std::ifstream kept(text);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "Ceci n'est pas une base.\n");
}

// A wrong command line exits with 2, which scripts can tell from the 1 of a failed migration.
TEST(MigrateToolTest, UsageHelpAndVersion) {
  for (const QStringList& wrong : {QStringList{}, QStringList{"a.mdb"}, QStringList{"a.mdb", "b.mdb", "c.mdb"},
                                   QStringList{"--force", "a.mdb"}}) {
    // None, one and three arguments are refused, and so is an unknown option that brings the count
    // to two: "--force" must not pass for a SOURCE.
    const ToolResult result = RunMigrateTool(wrong);
    EXPECT_EQ(result.status, 2) << wrong.join(' ').toStdString();
    EXPECT_TRUE(result.err.startsWith("Usage : kestrane-migrate SOURCE DEST\n"));
  }
  const ToolResult help = RunMigrateTool({"--help"});
  EXPECT_EQ(help.status, 0);
  // The space before the colon tells the French usage line from the English one, and help must
  // print both.
  EXPECT_TRUE(help.out.contains("Usage : kestrane-migrate SOURCE DEST") && help.out.contains("Usage: kestrane-migrate SOURCE DEST"));
  const ToolResult version = RunMigrateTool({"--version"});
  EXPECT_EQ(version.status, 0);
  // KESTRANE_VERSION is a string literal joined to its neighbours at compile time, so the test
  // follows the build's version.
  EXPECT_EQ(version.out, "kestrane-migrate " KESTRANE_VERSION "\n");
}

}  // namespace
