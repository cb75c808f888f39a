// Files as French spreadsheets save them: dates and numbers stored exactly as
// their characters say or refused with the line and the value, a byte-order
// mark skipped, UTF-8 read as UTF-8; and the converted grid written whole
// beside the CSV, never through a symbolic link, never under a reader's feet.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>

#include "import/GlobalTariffCsv.h"
#include "import/ImportCommands.h"
#include "import/ImportGrps.h"
#include "import/ImportTarifs.h"
#include "import/TextLines.h"
#include "tests/import/ImportFixture.h"

namespace {

const std::string kBom = "\xEF\xBB\xBF";

QString NotANumber(int line, const QString& cell) {
  return QString("Valeur incorrecte ligne %1, import abandonné! / %2").arg(line).arg(cell);
}

class SpreadsheetFilesTest : public ImportTest {
 protected:
  void SetUp() override {
    AddStations(3);
    AddVilles(2);
    db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Ensemble')");
  }
  // A grid of one period "Saison" on one date, city 1 priced by its line.
  static GridCsv OneDateGrid(const std::string& date, const std::string& cityLine = "1;Ville 1;10;20;30") {
    GridCsv grid;
    grid.formats = {};
    grid.periods = {"Saison;1"};
    grid.dates = {date + ";Saison"};
    grid.cities = {cityLine};
    return grid;
  }
  // The line number (from 1) of text in the grid's CSV.
  static int LineOf(const GridCsv& grid, const std::string& text) {
    const std::vector<std::string> lines = grid.Lines();
    return static_cast<int>(std::find(lines.begin(), lines.end(), text) - lines.begin()) + 1;
  }
  // Imports the grid from an empty table; the messages shown.
  QStringList ImportGrid(const std::string& csvText) {
    db.Exec("DELETE FROM Tarifs");
    recorder.messages.clear();
    ImportGlobalTariffGrid(WriteFile("grille.csv", csvText), nullptr);
    return recorder.messages;
  }
  std::string ConvertedFile() const { return db.Folder() + "/grille.txt"; }
  // Monday's first value of the one row of table, as stored.
  long long FirstValue(const struct TransferKind& kind) const;
};

TEST_F(SpreadsheetFilesTest, CsvDatesAreStoredAsTheirCharactersSayOrRefused) {
  struct Case {
    std::string date;
    std::string stored;  // empty: refused with "Ligne date incorrecte / " and the line
  } cases[] = {
      {"01/09/2025", "2025-09-01"}, {" 1/ 9/2025", "2025-09-01"}, {"1/9/2025", "2025-09-01"},
      {"31/12/1999", "1999-12-31"}, {"2025-09-01", ""},           {"2025/09/01", ""},
      {"01/09/20255", ""},          {"01/09/25", ""},             {"O1/09/2025", ""},
      {"01/09/2O25", ""},           {"32/09/2025", ""},           {"00/09/2025", ""},
      {"01/13/2025", ""},           {"01/00/2025", ""},           {"01/09/2025 ", ""},
      {"+1/09/2025", ""},           {"01-09-2025", ""},           {"001/09/2025", ""},
      {"01/09/0999", ""},           {"01/09/1000", "1000-09-01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const QStringList messages = ImportGrid(OneDateGrid(c.date).Text());
    if (c.stored.empty()) {
      EXPECT_EQ(messages, QStringList({QString::fromStdString("Ligne date incorrecte / " + c.date + ";Saison"), kConversionFailed}));
      EXPECT_EQ(Rows(), 0);
    } else {
      EXPECT_EQ(messages, QStringList{kGlobalGridEnd});
      EXPECT_EQ(db.Joined("SELECT DISTINCT DateDebut FROM Tarifs"), c.stored + " 00:00:00");
      EXPECT_EQ(Rows(), 3);
    }
  }
}

// A base price in whole Euros, stored in hundredths; the Windows-1252 and
// UTF-8 blanks are read in files of that encoding.
TEST_F(SpreadsheetFilesTest, CsvPricesAndCoefficientsAreReadAsSpelledOrRefused) {
  struct Case {
    std::string cityCell, periodCoefficient;
    long long stored;  // -1: the file is refused, naming the cell and its line
    std::string refusedCell;
  } cases[] = {
      {"12", "1", 1200, ""},
      {"1 200", "1", 120000, ""},
      {"1\xA0" "200", "1", 120000, ""},
      {"1\xC2\xA0" "200", "1", 120000, ""},
      {"1\xE2\x80\xAF" "200", "1", 120000, ""},
      {"\"12\"", "1", 1200, ""},
      {"", "1", 0, ""},
      {"\"\"", "1", 0, ""},
      {"12", "\"1,5\"", 1800, ""},
      {"12", "1 000", 1200000, ""},
      {"-40", "1", -1, "-40"},
      {"+12", "1", -1, "+12"},
      {"1.200", "1", -1, "1.200"},
      {"1,5", "1", -1, "1,5"},
      {"1e3", "1", -1, "1e3"},
      {"12 €", "1", -1, "12 €"},
      {"12", "1,5x", -1, "1,5x"},
      {"12", "", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.cityCell + "] [" + c.periodCoefficient + "]");
    GridCsv grid = OneDateGrid("01/09/2001", "1;Ville 1;" + c.cityCell + ";20;30");
    grid.periods = {"Saison;" + c.periodCoefficient};
    const QStringList messages = ImportGrid(grid.Text());
    if (c.stored >= 0) {
      EXPECT_EQ(messages, QStringList{kGlobalGridEnd});
      EXPECT_EQ(Price(1, 1, "2001-09-01", 3, 17), c.stored);
    } else {
      const bool inPeriod = c.refusedCell == c.periodCoefficient;
      const int line = LineOf(grid, inPeriod ? grid.periods[0] : grid.cities[0]);
      EXPECT_EQ(messages, QStringList({NotANumber(line, QString::fromStdString(c.refusedCell)), kConversionFailed}));
      EXPECT_EQ(Rows(), 0);
    }
  }
}

// Counts are a spreadsheet row's first cell, the others empty.
TEST_F(SpreadsheetFilesTest, CsvCountsAreTheirRowsFirstCell) {
  GridCsv grid;
  std::vector<std::string> lines = grid.Lines();
  for (std::string& line : lines)
    if (line == "2") line = "\"2\";;;";
  EXPECT_EQ(ImportGrid(Join(lines, lines.size())), QStringList{kGlobalGridEnd});
  EXPECT_EQ(Rows(), 12);
  lines = grid.Lines();
  lines[static_cast<size_t>(LineOf(grid, "2") - 1)] = "2.0;;";
  EXPECT_EQ(ImportGrid(Join(lines, lines.size())), QStringList({NotANumber(2, "2.0"), kConversionFailed}));
}

// The three kinds of transfer file, each with its header lines before the
// first period and whether its values are prices.
struct TransferKind {
  const char* name;
  std::string header;
  std::function<bool(const CFilePath&)> import;
  const char* table;
  bool prices;
};

std::vector<TransferKind> TransferKinds() {
  return {
      {"tariff", "1\r\n1\r\n1\r\n", [](const CFilePath& p) { return CImportTarifs().ImportTransferFile(p); }, "Tarifs", true},
      {"global", "1\r\n1\r\n1\r\n1\r\n",
       [](const CFilePath& p) { return CImportTarifs().ImportGlobalTransferFile(p, nullptr); }, "Tarifs", true},
      {"grp", "1\r\n1\r\n1\r\n1\r\n", [](const CFilePath& p) { return CImportGrps().ImportGrpFile(p); }, "Grp", false},
  };
}

long long SpreadsheetFilesTest::FirstValue(const TransferKind& kind) const {
  if (kind.prices) return Price(1, 1, "2001-09-01", 0, 0);
  const std::string hex = db.Hex("SELECT substr(\"binary\", 1, 2) FROM Grp");  // 16 bits, low byte first
  return hex.size() == 4 ? std::stoll(hex.substr(2, 2) + hex.substr(0, 2), nullptr, 16) : -1;
}

// Monday's first cell as a file writes it: read as one number, or the file
// refused with the cell and its line (the one after the date).
TEST_F(SpreadsheetFilesTest, TransferFileCellsAreReadAsSpelledOrRefusedWithTheirLine) {
  struct Case {
    std::string cell;
    long long stored;           // -1: refused
    long long storedInGrp = -2;  // when a GRP file stores it otherwise
  } cases[] = {
      {"1 200", 1200},   {"1\xA0" "200", 1200}, {"1\xE2\x80\xAF" "200", 1200}, {"\"1200\"", 1200},
      {"1.200", -1},     {"1e3", -1},           {"12x", -1},                   {"", -1},
      {"-40", -1, 65496}, {"+5", -1, 5},        {"Besançon", -1},              {"Besan\xe7on", -1},
  };
  for (const TransferKind& kind : TransferKinds()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + " [" + c.cell + "]");
      db.Exec(std::string("DELETE FROM ") + kind.table);
      recorder.messages.clear();
      const std::string firstDay = DayLine(1);
      std::string file = kind.header + "01/09/2001\r\n" + c.cell + firstDay.substr(firstDay.find('\t')) + "\r\n";
      for (int d = 1; d < 7; ++d) file += DayLine(1) + "\r\n";
      if (kind.prices) file += "\r\n";  // the fee line
      const bool ok = kind.import(WriteFile("f.txt", file));
      const long long stored = !kind.prices && c.storedInGrp != -2 ? c.storedInGrp : c.stored;
      EXPECT_EQ(ok, stored >= 0);
      if (stored >= 0) {
        EXPECT_EQ(db.Count(kind.table), 1);
        EXPECT_EQ(FirstValue(kind), stored);
        continue;
      }
      const int dateLine = static_cast<int>(std::count(kind.header.begin(), kind.header.end(), '\n')) + 1;
      const QString shown = c.cell == "Besan\xe7on" ? QString("Besançon") : QString::fromStdString(c.cell);
      EXPECT_EQ(recorder.messages, QStringList{NotANumber(dateLine + 1, shown)});
      EXPECT_EQ(db.Count(kind.table), 0);
    }
  }
}

// A negative price, which a grid could only hold as its 32-bit pattern
// (4294967256), refuses its file: nothing of it is stored, while the next
// file loads.
TEST_F(SpreadsheetFilesTest, ANegativePriceRefusesItsTariffFile) {
  for (const char* where : {"day", "fee"}) {
    SCOPED_TRACE(where);
    db.Exec("DELETE FROM Tarifs");
    recorder.messages.clear();
    std::string period = PeriodText("01/09/2001", 100, std::string(where) == "fee" ? "-40" : "");
    if (std::string(where) == "day") period.replace(period.find("\t106\t"), 5, "\t-40\t");
    const CFilePath bad = WriteFile("negatif.txt", "1\r\n1\r\n2\r\n" + period + PeriodText("01/10/2001", 1));
    const CFilePath good = WriteFile("bon.txt", "1\r\n2\r\n1\r\n" + PeriodText("01/09/2001", 5));
    EXPECT_FALSE(ImportTariffFiles({bad, good}));
    const int line = std::string(where) == "fee" ? 12 : 5;
    EXPECT_EQ(recorder.messages, QStringList({NotANumber(line, "-40"), "Error de chargement du fichier " + bad.ToQString(),
                                              "Import des Tarifs Terminé"}));
    EXPECT_EQ(db.Joined("SELECT NrVille FROM Tarifs"), "2");
  }
}

// A byte-order mark before the first line, and UTF-8 text, in every kind of file.
TEST_F(SpreadsheetFilesTest, AByteOrderMarkIsSkippedInEveryKindOfFile) {
  for (const TransferKind& kind : TransferKinds()) {
    SCOPED_TRACE(kind.name);
    db.Exec(std::string("DELETE FROM ") + kind.table);
    recorder.messages.clear();
    const std::string file = kBom + kind.header + PeriodText("01/09/2001", 7, kind.prices ? "" : nullptr);
    EXPECT_TRUE(kind.import(WriteFile("f.txt", file)));
    EXPECT_EQ(db.Count(kind.table), 1);
  }
  EXPECT_EQ(ImportGrid(kBom + GridCsv().Text()), QStringList{kGlobalGridEnd});
  EXPECT_EQ(Rows(), 12);
}

// A city's name in a message, whichever way the CSV writes it.
TEST_F(SpreadsheetFilesTest, CsvTextIsReadInTheEncodingTheFileIsIn) {
  const QString expected = "Numero de la Ville invalide, import global abandonné! / 9;Besançon;10";
  for (const std::string& prefix : {std::string(), kBom}) {
    for (const std::string& city : {std::string("9;Besançon;10"), std::string("9;Besan\xe7on;10")}) {
      if (!prefix.empty() && city.find('\xe7') != std::string::npos) continue;  // a mark says UTF-8
      SCOPED_TRACE(std::to_string(prefix.size()) + " " + city);
      GridCsv grid;
      grid.cities = {"1;Ville 1;10", city};
      EXPECT_EQ(ImportGrid(prefix + grid.Text()), QStringList({expected, kConversionFailed}));
    }
  }
}

// A link left under the converted file's name: the link is replaced by the
// file, and what it pointed at stays as it was; no temporary file remains.
TEST_F(SpreadsheetFilesTest, ASymbolicLinkUnderTheConvertedNameIsReplacedNotFollowed) {
  const CFilePath target = WriteFile("ailleurs.txt", "intact");
  ASSERT_EQ(symlink("ailleurs.txt", ConvertedFile().c_str()), 0);
  EXPECT_EQ(ImportGrid(GridCsv().Text()), QStringList{kGlobalGridEnd});
  EXPECT_EQ(Rows(), 12);
  EXPECT_EQ(ReadFile(target), "intact");
  struct stat info {};
  ASSERT_EQ(lstat(ConvertedFile().c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(ReadFile(InFolder("grille.txt")).substr(0, 2), "6\n");
  EXPECT_EQ(QDir(QString::fromStdString(db.Folder())).entryList({"grille.txt?*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A folder under the converted file's name is no file to replace: the
// conversion fails, nothing is loaded, the folder stays whole and no
// temporary file remains. A file under the name is replaced.
TEST_F(SpreadsheetFilesTest, OnlyAFileUnderTheConvertedNameIsReplaced) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(ConvertedFile() + "/dedans")));
  const QStringList messages = ImportGrid(GridCsv().Text());
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Impossible de créer le fichier de transfert "))) << messages[0].toStdString();
  EXPECT_EQ(messages[1], kConversionFailed);
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(QDir(QString::fromStdString(ConvertedFile() + "/dedans")).exists());
  const QDir folder(QString::fromStdString(db.Folder()));
  EXPECT_EQ(folder.entryList({"grille.txt?*"}, QDir::AllEntries | QDir::Hidden), QStringList());

  ASSERT_TRUE(QDir(QString::fromStdString(ConvertedFile())).removeRecursively());
  WriteFile("grille.txt", "ancien");
  EXPECT_EQ(ImportGrid(GridCsv().Text()), QStringList{kGlobalGridEnd});
  EXPECT_EQ(ReadFile(InFolder("grille.txt")).substr(0, 2), "6\n");
  EXPECT_EQ(folder.entryList({"grille.txt?*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// An import reading the converted file keeps reading what it opened, whole,
// while the same grid is converted again into another file under that name.
// The file is megabytes long, so the reader has only its first block in
// memory when the second conversion comes.
TEST_F(SpreadsheetFilesTest, AReaderOfTheConvertedFileIsNotDisturbedByAnotherConversion) {
  AddVilles(298);
  GridCsv large;
  large.cities.clear();
  for (int v = 1; v <= 300; ++v) large.cities.push_back(std::to_string(v) + ";Ville;" + std::to_string(v) + ";2;3");
  const CFilePath csv = WriteFile("grille.csv", large.Text());
  CFilePath out;
  ASSERT_TRUE(ConvertGlobalTariffCsv(csv, out, nullptr));
  const std::string first = ReadFile(out);
  ASSERT_GT(first.size(), 4u * (1 << 18));
  CLineReader reader;
  ASSERT_TRUE(reader.Open(out));
  std::string_view line;
  ASSERT_TRUE(reader.ReadLine(line));
  std::string read = std::string(line) + "\n";

  GridCsv other;
  other.cities = {"1;Ville 1;99"};
  WriteFile("grille.csv", other.Text());
  ASSERT_TRUE(ConvertGlobalTariffCsv(csv, out, nullptr));
  ASSERT_NE(ReadFile(out), first);

  while (reader.ReadLine(line)) read += std::string(line) + "\n";
  EXPECT_EQ(read, first);
}

}  // namespace
