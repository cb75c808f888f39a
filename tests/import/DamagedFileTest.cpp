// Files that are not what they should be: copies cut short, lines too long to
// be ours, names that the interface's code page cannot write. None of them
// loads silently, and what was written before the damage stays.

#include <gtest/gtest.h>

#include <algorithm>

#include "import/GlobalTariffCsv.h"
#include "import/ImportCommands.h"
#include "import/ImportGrps.h"
#include "import/ImportTarifs.h"
#include "import/TextLines.h"
#include "tests/import/ImportFixture.h"

namespace {

const QString kTooLong = "Ligne trop longue (plus de 16 Mo), import abandonné!";

// A line just beyond the reader's limit: no file of ours has one.
std::string TooLongLine() { return std::string(CLineReader::kMaxLineBytes + 1, '7'); }

// The text up to and without its last line end: a copy that stopped there.
std::string WithoutLastLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

struct Case {
  const char* what;
  std::string file;
  bool ok;
  QStringList messages;
  long long rows;
};

class DamagedFileTest : public ImportTest {
 protected:
  void SetUp() override {
    AddStations(1);
    AddVilles(1);
    db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Ensemble')");
  }
  // Runs import on each case's file, from an empty table.
  template <class Import>
  void Check(const std::vector<Case>& cases, const char* table, Import import) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      db.Exec(std::string("DELETE FROM ") + table);
      recorder.messages.clear();
      EXPECT_EQ(import(WriteFile("f.txt", c.file)), c.ok);
      EXPECT_EQ(recorder.messages, c.messages);
      EXPECT_EQ(db.Count(table), c.rows);
    }
  }
};

// A day line is cut where the copy stopped: the file ends inside it, without
// the line end, before its 48 values. That is an end of file: the day does not
// load with zeros in place of the lost prices, and the import fails.
TEST_F(DamagedFileTest, ATariffFileCutInsideADayLineIsAnEndOfFile) {
  const std::string first = PeriodText("01/09/2001", 100, "400");
  const std::string whole = "1\n1\n2\n" + first + PeriodText("01/10/2001", 200, nullptr);
  const size_t sunday = whole.rfind(DayLine(200 + 600));  // the last day line
  std::string sixDays = "01/10/2001\n";
  for (int d = 0; d < 6; ++d) sixDays += DayLine(1) + "\n";
  const std::string shortDay = "1\t2\t3\n";
  Check(
      {
          {"cut inside the last day line", whole.substr(0, whole.size() - 40), false, {kEndOfFile}, 1},
          {"cut right after a tab", whole.substr(0, whole.rfind('\t') + 1), false, {kEndOfFile}, 1},
          {"cut inside the first value of a day", whole.substr(0, sunday + 1), false, {kEndOfFile}, 1},
          {"the whole file without its last line end", WithoutLastLineEnd(whole), true, {}, 2},
          {"a short day line that has its line end", "1\n1\n1\n01/10/2001\n" + shortDay + sixDays.substr(11), true, {}, 1},
          {"a fee line too long to read", "1\n1\n1\n" + PeriodText("01/09/2001", 1, nullptr) + TooLongLine() + "\n", false,
           {kTooLong}, 0},
          {"a day line too long to read", "1\n1\n2\n" + first + "01/10/2001\n" + TooLongLine(), false, {kTooLong}, 1},
          {"a station line too long to read", TooLongLine() + "\n1\n0\n", false, {kTooLong}, 0},
          {"a short last day line that has its line end", "1\n1\n1\n" + sixDays + shortDay, true, {}, 1},
      },
      "Tarifs", [](const CFilePath& path) { return CImportTarifs().ImportTransferFile(path); });
  // The last case's short line, which has its line end, loads: the missing prices are 0.
  EXPECT_EQ(Price(1, 1, "2001-10-01", 6, 2), 3);
  EXPECT_EQ(Price(1, 1, "2001-10-01", 6, 3), 0);
}

TEST_F(DamagedFileTest, AGrpFileCutInsideADayLineIsAnEndOfFile) {
  const std::string whole = "1\n1\n1\n2\n" + PeriodText("01/09/2001", 100, nullptr) + PeriodText("01/10/2001", 200, nullptr);
  Check(
      {
          {"cut inside the last day line", whole.substr(0, whole.size() - 40), false, {kEndOfFile}, 1},
          {"cut right after a tab", whole.substr(0, whole.rfind('\t') + 1), false, {kEndOfFile}, 1},
          {"the whole file without its last line end", WithoutLastLineEnd(whole), true, {}, 2},
          {"a short last day line that has its line end", whole.substr(0, whole.size() - 40) + "\n", true, {}, 2},
          {"a line too long to read", "1\n1\n1\n1\n01/09/2001\n" + TooLongLine() + "\n", false, {kTooLong}, 0},
          {"a target line too long to read", "1\n1\n" + TooLongLine(), false, {kTooLong}, 0},
      },
      "Grp", [](const CFilePath& path) { return CImportGrps().ImportGrpFile(path); });
}

TEST_F(DamagedFileTest, AGlobalTransferFileCutInsideADayLineIsAnEndOfFile) {
  const std::string whole = "2\n1\n1\n1\n" + PeriodText("01/09/2001", 100, "") + "1\n1\n1\n" + PeriodText("01/10/2001", 200, "");
  Check(
      {
          {"cut inside the last day line", whole.substr(0, whole.size() - 40), false, {kEndOfFile}, 1},
          {"the whole file without its last line end", WithoutLastLineEnd(whole), true,
           {"FIN TRANSFERT FICHIER GLOBAL TARIF EN EUROS"}, 2},
          {"a count line too long to read", TooLongLine(), false, {kTooLong}, 0},
      },
      "Tarifs", [](const CFilePath& path) { return CImportTarifs().ImportGlobalTransferFile(path, nullptr); });
}

// The converter fails the zone with the long line's message instead of the
// zone's, then the import gives its usual closing message; no transfer file.
TEST_F(DamagedFileTest, AGridWithALineTooLongToReadIsNotConverted) {
  const std::vector<std::string> grid = GridCsv().Lines();
  const auto lineOf = [&grid](const std::string& text) { return std::find(grid.begin(), grid.end(), text) - grid.begin(); };
  struct Zone {
    const char* what;
    std::ptrdiff_t line;
    std::string text;
  } zones[] = {
      {"header", 0, "Tarifs Ondavera;" + TooLongLine()},
      {"a format", lineOf("A;1,5"), TooLongLine()},
      {"a separator line, which has no message of its own", lineOf("Villes;"), TooLongLine()},
      {"a city", lineOf("2;Ville 2;12;0;5"), "2;Ville 2;" + TooLongLine()},
  };
  for (const Zone& zone : zones) {
    SCOPED_TRACE(zone.what);
    std::vector<std::string> lines = grid;
    lines.at(static_cast<size_t>(zone.line)) = zone.text;
    recorder.messages.clear();
    EXPECT_FALSE(ImportGlobalTariffGrid(WriteFile("grille.csv", Join(lines, lines.size())), nullptr));
    EXPECT_EQ(recorder.messages,
              QStringList({kTooLong, "Problème de création fichier transfert tarif, vérifier votre fichier"}));
    EXPECT_EQ(ReadFile(InFolder("grille.txt")), "<missing>");
    EXPECT_EQ(Rows(), 0);
  }
}

// Names that Windows-1252 cannot write open all the same; in a message the
// characters it cannot show become '?'.
TEST_F(DamagedFileTest, FilesWhoseNamesTheCodePageCannotWriteAreImported) {
  const std::string period = PeriodText("01/09/2001", 1, nullptr);
  const CFilePath tarif = WriteFile("tarif_ł.txt", "1\n1\n1\n" + period);
  const CFilePath grp = WriteFile("料金.txt", "1\n1\n1\n1\n" + period);
  const CFilePath latin1 = WriteFile("tarif_\xe9t\xe9.txt", "1\n1\n1\n" + period);  // not even UTF-8
  const CFilePath bad = WriteFile("tarif_été_ł.txt", "1\n9\n0\n");
  EXPECT_FALSE(ImportTariffFiles({tarif, latin1, bad}));
  EXPECT_TRUE(ImportGrpFiles({grp}));
  EXPECT_EQ(recorder.messages,
            QStringList({"Numero de la Ville invalide, import abandonné! / NrVille = 9",
                         "Error de chargement du fichier " + QString::fromStdString(db.Folder()) + "/tarif_été_?.txt",
                         "Import des Tarifs Terminé", "Import des Grps Terminé"}));
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(db.Count("Grp"), 1);

  GridCsv csv;  // stations 1 to 3, cities 1 and 2
  AddStations(2);
  AddVilles(1);
  recorder.messages.clear();
  EXPECT_TRUE(ImportGlobalTariffGrid(WriteFile("grille_€_ł.csv", csv.Text()), nullptr));
  EXPECT_EQ(recorder.messages, QStringList("FIN TRANSFERT FICHIER GLOBAL TARIF EN EUROS"));
  EXPECT_NE(ReadFile(InFolder("grille_€_ł.txt")), "<missing>");  // beside the grid, under its own name
}

}  // namespace
