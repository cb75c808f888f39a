// The global Euro tariff grid: the CSV checked zone by zone, converted into a
// global transfer file beside it, and that file loaded block by block.

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "import/GlobalTariffCsv.h"
#include "import/ImportCommands.h"
#include "tests/import/ImportFixture.h"
#include "import/ImportTarifs.h"

namespace {


std::vector<std::string> SplitFields(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
    parts.push_back(text.substr(start, end - start));
  parts.push_back(text.substr(start));
  return parts;
}

class GlobalGridTest : public ImportTest {
 protected:
  void SetUp() override {
    AddStations(3);
    AddVilles(2);
  }
  // Converts the grid and returns the transfer file's lines (empty on failure).
  std::vector<std::string> Convert(const GridCsv& grid) {
    const CFilePath csv = WriteFile("grille.csv", grid.Text());
    CFilePath out;
    if (!ConvertGlobalTariffCsv(csv, out, nullptr)) return {};
    EXPECT_EQ(out.Native(), db.Folder() + "/grille.txt");
    return SplitFields(ReadFile(out), '\n');
  }
  // The 48 prices of block b, period start p, day d, in a file of `starts` period starts.
  static std::vector<std::string> Day(const std::vector<std::string>& lines, int starts, int b, int p, int d) {
    return SplitFields(lines.at(static_cast<size_t>(1 + b * (4 + 9 * starts) + 4 + 9 * p + 1 + d)), '\t');
  }
};

// Each zone's checks, in file order: the message (some have none), then the
// caller's; nothing is loaded and no transfer file appears.
TEST_F(GlobalGridTest, MalformedCsvStopsWithItsZoneMessage) {
  const std::vector<std::string> valid = GridCsv().Lines();
  auto upTo = [&](size_t n) { return Join(valid, n); };
  auto with = [&](size_t index, const std::string& line) {
    std::vector<std::string> l = valid;
    l[index] = line;
    return Join(l, l.size());
  };
  struct Case {
    std::string csv;
    QString message;  // empty: the conversion has no message of its own
  } cases[] = {
      {upTo(0), "Ouverture du fichier impossible!"},
      {with(0, "tarifs Ondavera"), "Ouverture du fichier impossible!"},
      {upTo(1), "Erreur formats JN/TH"},
      {upTo(3), "Erreur formats JN/TH"},
      {upTo(4), ""},
      {upTo(5), ""},
      {upTo(6), "Manque Nb tranches horaires"},
      {with(6, "0"), "Erreur Nb tranches horaires"},
      {with(6, "49"), "Erreur Nb tranches horaires"},
      {upTo(7), "Manque Durée tranches horaires"},
      {with(7, "29"), "Durée tranche horaire incorrecte"},
      {with(7, "61"), "Durée tranche horaire incorrecte"},
      {upTo(8), "Tranches horaires défectueuses"},
      {upTo(9), ""},
      {upTo(10), "Erreur zone periode"},
      {upTo(12), "Erreur zone periode JN/TH"},
      {upTo(13), ""},
      {upTo(14), "Manque nombre de dates"},
      {with(14, "-1"), "Nombre de dates erroné"},
      {with(14, "701"), "Nombre de dates erroné"},
      {upTo(16), "Manque une date"},
      {with(15, "1/9/01;Bass"), "Ligne date incorrecte"},
      {with(15, "01/09/2001 Basse"), "Ligne date incorrecte"},
      {with(15, ";01/09/2001Basse"), "Ligne date incorrecte"},
      {with(15, "01/09/2001;Inconnue"), "Coefficient période incorrecte / 01/09/2001;Inconnue"},
      {with(11, "Basse;-1"), "Coefficient période incorrecte / 01/09/2001;Basse"},
      {upTo(17), ""},
      {upTo(18), "Manque nombre de ville"},
      {with(18, "0"), "Nombre de villes erroné"},
      {upTo(20), "Manque infos tarif ville n° 2"},
      {with(19, ";Ville 1;10"), "Ligne ville 1 incorrecte"},
      {with(20, "999;Nulle part;1"), "Numero de la Ville invalide, import global abandonné! / 999;Nulle part;1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString() + " <- " + c.csv);
    recorder.messages.clear();
    QFile::remove(QString::fromStdString(db.Folder() + "/grille.txt"));
    EXPECT_FALSE(ImportGlobalTariffGrid(WriteFile("grille.csv", c.csv), nullptr));
    QStringList expected;
    if (!c.message.isEmpty()) expected << c.message;
    expected << kConversionFailed;
    EXPECT_EQ(recorder.messages, expected);
    EXPECT_EQ(ReadFile(InFolder("grille.txt")), "<missing>");
    EXPECT_EQ(Rows(), 0);
  }
}

TEST_F(GlobalGridTest, OnlyALowerCaseCsvExtensionIsConverted) {
  CFilePath out;
  EXPECT_FALSE(ConvertGlobalTariffCsv(WriteFile("grille.CSV", GridCsv().Text()), out, nullptr));
  EXPECT_EQ(recorder.messages, QStringList{"Fichier non csv !!!"});
}

// 12 × 1.5f × 1.1f: single-precision coefficients multiplied in double give
// 1980 (a float product would round to 1979.9999). 1,5 and 1.5 are equal;
// slotLines past the n slot lines have no code and weigh 1.
TEST_F(GlobalGridTest, PricesMultiplyFormatBasePriceAndPeriodCoefficients) {
  GridCsv grid;
  grid.formats = {"A;1,5", "B;1.5", "C;2"};
  grid.slotCount = "40";
  grid.slotLines.assign(40, std::string(21, 'C'));
  grid.slotLines[0] = "AAAAAAABBBBBBBCCCCCCC";
  grid.periods = {"P;1,1"};
  grid.dates = {"01/09/2001;P"};
  grid.cities = {"1;Ville;12;12;12"};
  const auto lines = Convert(grid);
  ASSERT_FALSE(lines.empty());
  for (int station = 0; station < 3; ++station) {
    SCOPED_TRACE(station + 1);
    const auto monday = Day(lines, 1, station, 0, 0);
    const auto sunday = Day(lines, 1, station, 0, 6);
    ASSERT_EQ(monday.size(), 48u);
    EXPECT_EQ(monday[0], station < 2 ? "1980" : "2640");
    EXPECT_EQ(sunday[0], station < 2 ? "1980" : "2640");
    EXPECT_EQ(monday[39], "2640");
    EXPECT_EQ(monday[40], "1320");  // no code: base × 100 × period
    EXPECT_EQ(sunday[47], "1320");
  }
}

// Each day line says its own day's codes, whatever the other days: days
// coded alike slot for slot, one that differs from them in its last slot
// alone, and one that differs in its first.
TEST_F(GlobalGridTest, EachDayLineSaysItsOwnDaysCodes) {
  GridCsv grid;
  grid.formats = {"A;2", "B;3"};
  grid.slotCount = "48";
  grid.slotLines.assign(48, std::string(21, 'A'));
  grid.slotLines[47][1] = 'B';  // station 1, Tuesday, 04:30
  grid.slotLines[0][3] = 'B';   // station 1, Thursday, 05:00
  grid.periods = {"P;1"};
  grid.dates = {"01/09/2001;P"};
  grid.cities = {"1;Ville;10;10;10"};
  const auto lines = Convert(grid);
  ASSERT_FALSE(lines.empty());
  std::vector<std::string> a(48, "2000"), tuesday = a, thursday = a;
  tuesday[47] = "3000";
  thursday[0] = "3000";
  const std::vector<std::string> expected[] = {a, tuesday, a, thursday, a, a, a};
  for (int d = 0; d < 7; ++d) EXPECT_EQ(Day(lines, 1, 0, 0, d), expected[d]) << d;
  for (int d = 0; d < 7; ++d) EXPECT_EQ(Day(lines, 1, 1, 0, d), a) << d;  // station 2: all alike
}

// Slot lines by duration: 30 minutes one half-hour each, 60 minutes two
// (semicolons dropped, lines past the 24th unused), anything else none.
TEST_F(GlobalGridTest, SlotDurationDecidesWhichHalfHoursALineCodes) {
  struct Case {
    std::string duration;
    int lines;
    std::string slot0, slot1, slot2, slot47;
  } cases[] = {
      {"30", 1, "2000", "1000", "1000", "1000"},
      {"60", 24, "2000", "2000", "3000", "3000"},
      {"60", 30, "2000", "2000", "3000", "3000"},
      {"45", 24, "1000", "1000", "1000", "1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration + " minutes, " + std::to_string(c.lines) + " lines");
    GridCsv grid;
    grid.formats = {"A;2", "B;3"};
    grid.duration = c.duration;
    grid.slotCount = std::to_string(c.lines);
    grid.slotLines.assign(static_cast<size_t>(c.lines), "B;B;B;B;B;B;B;" + std::string(14, 'A'));
    grid.slotLines[0] = "A;A;A;A;A;A;A;" + std::string(14, 'B');
    grid.periods = {"P;1"};
    grid.dates = {"01/09/2001;P"};
    grid.cities = {"1;Ville;10;10;10"};
    const auto monday = Day(Convert(grid), 1, 0, 0, 0);
    ASSERT_EQ(monday.size(), 48u);
    EXPECT_EQ(monday[0], c.slot0);
    EXPECT_EQ(monday[1], c.slot1);
    EXPECT_EQ(monday[2], c.slot2);
    EXPECT_EQ(monday[47], c.slot47);
  }
}

// A tariff period starts at the first date and wherever the coefficient
// changes; C has A's coefficient, so it continues A's period.
TEST_F(GlobalGridTest, PeriodStartsWhereTheCoefficientChanges) {
  GridCsv grid;
  grid.periods = {"A;1", "B;1,2", "C;1"};
  grid.dates = {"01/09/2001;A", "02/09/2001;A", "03/09/2001;B", "04/09/2001;B", "05/09/2001;A", "06/09/2001;C"};
  const auto lines = Convert(grid);
  ASSERT_GT(lines.size(), 30u);
  EXPECT_EQ(lines[3], "3");
  EXPECT_EQ(lines[5], " 1/ 9/2001");
  EXPECT_EQ(lines[14], " 3/ 9/2001");
  EXPECT_EQ(lines[23], " 5/ 9/2001");
}

// Lines of megabytes convert as their short equivalents do: a period name is
// matched byte for byte whatever its length (the first of a name counts, and
// names alike but for one byte are told apart), and a slot line's codes after
// the 21 priced ones change nothing.
TEST_F(GlobalGridTest, LongPeriodNamesAndSlotLinesConvertAsShortOnes) {
  const std::string stem(4 << 20, 'x');
  const std::string first = stem + "1", second = stem + "2", alike = "y" + stem.substr(1) + "1";
  GridCsv longLines;
  longLines.slotLines = {"AAAAAAABBBBBBB  A BAB" + std::string(4 << 20, 'A')};
  longLines.periods = {alike + ";3", first + ";1", second + ";1,2", "C;1,5", first + ";9"};
  longLines.dates = {"01/09/2001;" + second, "02/09/2001;" + first, "03/09/2001;C", "04/09/2001;" + alike,
                     "05/09/2001;" + first};
  GridCsv shortLines;
  shortLines.slotLines = {"AAAAAAABBBBBBB  A BAB"};
  shortLines.periods = {"Y;3", "P1;1", "P2;1,2", "C;1,5", "P1;9"};
  shortLines.dates = {"01/09/2001;P2", "02/09/2001;P1", "03/09/2001;C", "04/09/2001;Y", "05/09/2001;P1"};

  const std::vector<std::string> expected = Convert(shortLines);
  ASSERT_GT(expected.size(), 30u);
  EXPECT_EQ(expected[3], "5");  // five period starts: each date changes the coefficient
  const std::vector<std::string> converted = Convert(longLines);
  EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString().substr(0, 200);
  EXPECT_TRUE(converted == expected);  // whole files compared; gtest would print megabytes
  // The 21st code, station 3's Sunday, still counts: B (2) × 30 × 100 × 1.2 in city 1.
  ASSERT_EQ(converted.size(), 296u);  // 6 blocks of 5 period starts, and the empty end
  EXPECT_EQ(Day(converted, 5, 4, 0, 6)[0], "7200");
  EXPECT_EQ(Day(converted, 5, 4, 0, 5)[0], "5400");
}

// 3 × C blocks, station 1's first, cities in CSV order; a city line's price
// cells: missing ones are 0, those after the third are ignored.
TEST_F(GlobalGridTest, BlocksRunStationByStationWithEachCitysBasePrices) {
  db.Exec("INSERT INTO Villes (NrUnique, Libelle) VALUES (75, 'Paris'), (76, 'Lyon'), (77, 'Nice')");
  GridCsv grid;
  grid.formats = {};
  grid.periods = {"P;1"};
  grid.dates = {"01/09/2001;P"};
  grid.cities = {"75;Paris;10", "76;Lyon;1;2;3;4;5", "77;Nice;;7;"};
  const auto lines = Convert(grid);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "9");
  const char* expected[3][3] = {{"1000", "100", "0"}, {"0", "200", "700"}, {"0", "300", "0"}};
  for (int b = 0; b < 9; ++b) {
    const size_t header = static_cast<size_t>(1 + b * 13);
    EXPECT_EQ(lines[header], std::to_string(1 + b / 3));
    EXPECT_EQ(lines[header + 1], std::to_string(75 + b % 3));
    EXPECT_EQ(Day(lines, 1, b, 0, 0)[0], expected[b / 3][b % 3]);
  }
}

TEST_F(GlobalGridTest, LoadsEveryBlockWithProgressAndEndMessage) {
  GridCsv grid;
  grid.dates = {"01/09/2001;Basse", "02/09/2001;Basse", "03/09/2001;Haute", "04/09/2001;Haute"};
  const CFilePath csv = WriteFile("grille.csv", grid.Text());
  for (int run = 0; run < 2; ++run) {  // pressing the button twice rewrites the same rows
    SCOPED_TRACE(run);
    recorder.messages.clear();
    ProgressRecorder progress;
    EXPECT_TRUE(ImportGlobalTariffGrid(csv, &progress));
    EXPECT_EQ(progress.positions, (std::vector<int>{5, 10, 15, 20, 30, 50, 50, 58, 66, 75, 83, 91, 100}));
    EXPECT_EQ(recorder.messages, QStringList{kGlobalGridEnd});
    EXPECT_EQ(Rows(), 12);
  }
  // Ville 2, base 12, station 1, period "Haute" (1,2), format A (1,5), Monday 05:00.
  EXPECT_EQ(Price(1, 2, "2001-09-03", 0, 0), 2160);
  EXPECT_EQ(Column(1, 2, "2001-09-03", "FraisAntenne"), "335");
  EXPECT_EQ(Column(3, 1, "2001-09-01", "DateFin"), TodayIso() + " 00:00:00");
}

TEST_F(GlobalGridTest, MissingStationStopsAfterTheBlocksOfTheStationsBeforeIt) {
  db.Exec("DELETE FROM Stations WHERE NrUnique = 2");
  EXPECT_FALSE(ImportGlobalTariffGrid(WriteFile("grille.csv", GridCsv().Text()), nullptr));
  EXPECT_EQ(recorder.messages, QStringList{"Numero de la station invalide, import abandonné!"});
  EXPECT_EQ(Rows(), 4);  // station 1: 2 cities × 2 periods
  EXPECT_EQ(db.Query("SELECT count(*) FROM Tarifs WHERE NrStation <> 1"), "0");
}

// With no dates every block has 0 periods; the empty line that follows each
// count is skipped, so the grid loads (nothing) to its end.
TEST_F(GlobalGridTest, GridWithoutDatesWritesEmptyBlocksThatLoad) {
  GridCsv grid;
  grid.dates = {};
  const CFilePath csv = WriteFile("grille.csv", grid.Text());
  EXPECT_TRUE(ImportGlobalTariffGrid(csv, nullptr));
  EXPECT_EQ(ReadFile(InFolder("grille.txt")), "6\n1\n1\n0\n\n1\n2\n0\n\n2\n1\n0\n\n2\n2\n0\n\n3\n1\n0\n\n3\n2\n0\n\n");
  EXPECT_EQ(recorder.messages, QStringList{kGlobalGridEnd});
  EXPECT_EQ(Rows(), 0);
}

TEST_F(GlobalGridTest, ImpossibleDateIsWrittenAsIsAndRefusedByTheLoader) {
  GridCsv grid;
  grid.dates = {"31/02/2002;Basse"};
  const CFilePath csv = WriteFile("grille.csv", grid.Text());
  EXPECT_FALSE(ImportGlobalTariffGrid(csv, nullptr));
  EXPECT_EQ(SplitFields(ReadFile(InFolder("grille.txt")), '\n')[5], "31/ 2/2002");
  EXPECT_EQ(recorder.messages, QStringList{"Date invalide, import abandonné!"});
  EXPECT_EQ(Rows(), 0);
}

TEST_F(GlobalGridTest, TransferFileBlockCountsAndTheLastFeeLine) {
  const std::string block2 = "2\n1\n1\n" + PeriodText("01/09/2001", 5, nullptr);  // no fee line at the very end
  struct Case {
    std::string file;
    bool ok;
    std::vector<int> positions;
    QStringList messages;
    long long rows;
  } cases[] = {
      {"0\n", true, {}, {}, 0},
      {"-1\n", true, {100}, {kGlobalGridEnd}, 0},
      {"2\n1\n1\n1\n" + PeriodText("01/09/2001", 1, "500") + block2, true, {50, 75, 100}, {kGlobalGridEnd}, 2},
      {"3\n1\n1\n1\n" + PeriodText("01/09/2001", 1, "500") + block2, false, {50, 66}, {"Invalid fin du fichier!"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.substr(0, 20));
    db.Exec("DELETE FROM Tarifs");
    recorder.messages.clear();
    ProgressRecorder progress;
    EXPECT_EQ(CImportTarifs().ImportGlobalTransferFile(WriteFile("global.txt", c.file), &progress), c.ok);
    EXPECT_EQ(progress.positions, c.positions);
    EXPECT_EQ(recorder.messages, c.messages);
    EXPECT_EQ(Rows(), c.rows);
  }
  EXPECT_EQ(Column(1, 1, "2001-09-01", "FraisAntenne"), "500");
  EXPECT_EQ(Column(2, 1, "2001-09-01", "FraisAntenne"), "335");
}

// A refusal that undoes the whole open group (as a full disk does) in the
// middle of a global file: the periods before it are written again, read
// anew from the file, each whole and in file order, and only then is the
// error shown.
TEST_F(GlobalGridTest, PeriodsBeforeAFailureThatUndidTheirGroupAreReadAgainAndStay) {
  db.RefuseInserts("Tarifs", "NEW.FraisAntenne = 4", "ligne refusee", /*wholeTransaction=*/true);
  std::string file = "2\n1\n1\n2\n" + PeriodText("01/09/2001", 1, "1") + PeriodText("01/10/2001", 2, "2") +
                     "2\n1\n3\n" + PeriodText("01/09/2001", 3, "3") + PeriodText("01/10/2001", 4, "4") +
                     PeriodText("01/11/2001", 5, "5");
  std::string rowsWhenShown;
  ScopedMessageSink sink([&](const QString& text) {
    recorder.messages << text;
    rowsWhenShown = db.Joined("SELECT FraisAntenne FROM Tarifs ORDER BY rowid");
  });
  EXPECT_FALSE(CImportTarifs().ImportGlobalTransferFile(WriteFile("global.txt", file), nullptr));
  EXPECT_EQ(recorder.messages, QStringList{db.Source() + ",ligne refusee"});
  EXPECT_EQ(rowsWhenShown, "1,2,3");
  // The third period's grid, read again: Monday's first slot holds 3, Sunday's 603.
  EXPECT_EQ(Column(2, 1, "2001-09-01", "FraisAntenne"), "3");
  const std::vector<unsigned char> grid =
      db.Bytes("SELECT \"binary\" FROM Tarifs WHERE NrStation = 2 AND FraisAntenne = 3");
  ASSERT_EQ(grid.size(), 1344u);
  EXPECT_EQ(std::vector<unsigned char>(grid.begin(), grid.begin() + 4), (std::vector<unsigned char>{3, 0, 0, 0}));
  EXPECT_EQ(std::vector<unsigned char>(grid.begin() + 192 * 6, grid.begin() + 192 * 6 + 4),
            (std::vector<unsigned char>{0x5B, 0x02, 0, 0}));
}

}  // namespace
