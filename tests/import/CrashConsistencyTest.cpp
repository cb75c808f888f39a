// However an import is stopped, even by kill -9, the database stays intact
// and holds the periods of the input's beginning, in input order: never a
// hole, never a period out of place. And Kestrane can use it at once: a kill
// in the middle of a group leaves the engine's journal beside the file, which
// the next read must roll back (on a server, the server undoes the killed
// session's open transaction).
//
// Each import runs once to the end to give the reference rows and the time it
// takes; then it is killed at moments drawn from a seeded generator over that
// time. A failure names the seed and the moment: KESTRANE_KILL_SEED=<seed>
// replays the same moments.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

#include "model/Grp.h"
#include "model/Tarif.h"
#include "tests/import/ImportFixture.h"

namespace {

class KilledImportTest;

struct KilledImport {
  const char* name;
  const char* table;
  int kills;
  // Writes the input and the reference lists it needs; returns the tool's arguments.
  std::function<QStringList(KilledImportTest& test)> prepare;
};

void PrintTo(const KilledImport& import, std::ostream* os) { *os << import.name; }

unsigned KillSeed() {
  const char* fromEnvironment = std::getenv("KESTRANE_KILL_SEED");
  return fromEnvironment ? static_cast<unsigned>(std::strtoul(fromEnvironment, nullptr, 10)) : 20011209u;
}

class KilledImportTest : public ImportTest, public ::testing::WithParamInterface<KilledImport> {
 public:
  // What the inputs are made with.
  using ImportTest::AddStations;
  using ImportTest::AddVilles;
  using ImportTest::WriteFile;
  void AddCible(const std::string& name) { db.Exec("INSERT INTO Cibles (Libelle) VALUES ('" + name + "')"); }

 protected:
  // The table's rows in the order they were written: key, start of the grid, its length.
  std::vector<std::string> RowsInOrder() {
    const std::string table = GetParam().table;
    const std::string keys = table == "Grp" ? "NrStation || '/' || NrVille || '/' || NrCible" : "NrStation || '/' || NrVille";
    const std::string from = " FROM " + table + " ORDER BY rowid";
    const std::vector<std::string> starts = Split(db.Joined("SELECT " + keys + " || '/' || DateDebut" + from, ";"), ';');
    const std::vector<std::string> grids = Split(db.Hex("SELECT substr(\"binary\", 1, 16)" + from), ',');
    const std::vector<std::string> lengths = Split(db.Joined("SELECT length(\"binary\")" + from, ";"), ';');
    std::vector<std::string> rows;
    for (size_t i = 0; i < starts.size() && i < grids.size() && i < lengths.size(); ++i)
      rows.push_back(starts[i] + '/' + grids[i] + '/' + lengths[i]);
    return rows;
  }

  std::unique_ptr<QProcess> Start(const QStringList& arguments) const {
    return StartTool(KESTRANE_IMPORT_TOOL, arguments);
  }
};

// A tariff file of one station and city, period i dated i days after
// 1 January 2001 and carrying base price i.
QStringList LargeTariffFile(KilledImportTest& test) {
  constexpr int kPeriods = 10000;
  test.AddStations(1);
  test.AddVilles(1);
  test.WriteFile("grand.txt", DailyPeriods(QDate(2001, 1, 1), kPeriods));
  return {"tarifs", "grand.txt"};
}

// A global grid of 3 stations × 3,000 cities × 4 dates, each in its own period.
QStringList LargeGlobalGrid(KilledImportTest& test) {
  test.AddStations(3);
  test.AddVilles(3000);
  GridCsv grid;
  grid.slotCount = "48";
  grid.slotLines.assign(48, "AAAAABBBBBBABBBABABAB");
  grid.dates = {"01/09/2001;Basse", "08/09/2001;Haute", "15/09/2001;Basse", "22/09/2001;Haute"};
  grid.cities.clear();
  for (int c = 1; c <= 3000; ++c)
    grid.cities.push_back(std::to_string(c) + ";Ville " + std::to_string(c) + ";" + std::to_string(10 + c) + ";" +
                          std::to_string(20 + c) + ";" + std::to_string(30 + c));
  test.WriteFile("grille.csv", grid.Text());
  return {"grille-euro", "grille.csv"};
}

// A delivery of GRP files: 3,000 files, one per city, of 4 periods each,
// given in that order; they go through one connection in groups that span
// many files.
QStringList ManyGrpFiles(KilledImportTest& test) {
  constexpr int kFiles = 3000, kPeriods = 4;
  test.AddStations(1);
  test.AddVilles(kFiles);
  test.AddCible("Ensemble 13 ans et +");
  QStringList arguments{"grps"};
  for (int f = 0; f < kFiles; ++f) {
    std::string text = "1\n" + std::to_string(f + 1) + "\n1\n" + std::to_string(kPeriods) + "\n";
    for (int p = 0; p < kPeriods; ++p) {
      const QDate start = QDate(2001, 1, 1).addMonths(3 * p);
      text += PeriodText(QString::asprintf("%2d/%2d/%4d", start.day(), start.month(), start.year()).toStdString(), f, nullptr);
    }
    const QString name = QString::asprintf("g%04d.txt", f);
    test.WriteFile(name.toStdString(), text);
    arguments << name;
  }
  return arguments;
}

// What an editor reads on opening the table the import writes.
bool LoadAsAnEditor(const std::string& table) {
  if (table == "Grp") return CGrpList().Load(1, 1, 1);
  return CTarifList().Load(1, 1);
}

TEST_P(KilledImportTest, LeavesAnIntactPrefixOfThePeriodsInInputOrder) {
  const KilledImport& import = GetParam();
  const QStringList arguments = import.prepare(*this);

  // The whole import, once: the reference rows and how long it takes.
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QProcess> whole = Start(arguments);
  ASSERT_TRUE(whole->waitForFinished(120000));
  ASSERT_EQ(whole->exitCode(), 0) << whole->readAllStandardError().toStdString();
  const qint64 duration = clock.elapsed();
  const std::vector<std::string> reference = RowsInOrder();
  ASSERT_GT(reference.size(), 1000u);

  const unsigned seed = KillSeed();
  std::mt19937 moments(seed);
  std::uniform_int_distribution<qint64> moment(0, duration);
  // On a server a killed session's transaction is undone by the server
  // itself, with nothing of the program's to put right at the next open: a
  // few moments show the prefix there; the file's own recovery takes them all.
  const int kills = db.OnServer() ? std::min(import.kills, 3) : import.kills;
  for (int kill = 0; kill < kills; ++kill) {
    const qint64 atMs = moment(moments);
    SCOPED_TRACE(testing::Message() << "KESTRANE_KILL_SEED=" << seed << ", kill " << kill << " after " << atMs << " ms of "
                                    << duration);
    db.Exec(std::string("DELETE FROM ") + import.table);
    std::unique_ptr<QProcess> tool = Start(arguments);
    QThread::msleep(static_cast<unsigned long>(atMs));
    tool->kill();  // SIGKILL
    tool->waitForFinished();

    // First what an editor does on opening, before anything else touches the file.
    ASSERT_TRUE(LoadAsAnEditor(import.table)) << recorder.messages.join('\n').toStdString();
    if (!db.OnServer()) {
      EXPECT_EQ(db.Query("PRAGMA integrity_check"), "ok");
    }
    const std::vector<std::string> rows = RowsInOrder();
    ASSERT_LE(rows.size(), reference.size());
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), reference.begin())) << rows.size() << " rows are not the input's first ones";
  }

  // Then the import again: it replaces the prefix in place and adds the rest.
  std::unique_ptr<QProcess> again = Start(arguments);
  ASSERT_TRUE(again->waitForFinished(120000));
  EXPECT_EQ(again->exitCode(), 0);
  EXPECT_EQ(RowsInOrder(), reference);
  EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
}

const KilledImport kKilledImports[] = {
    {"Tariffs", "Tarifs", 3, LargeTariffFile},
    {"GlobalGrid", "Tarifs", 10, LargeGlobalGrid},
    {"GrpFiles", "Grp", 10, ManyGrpFiles},
};

INSTANTIATE_TEST_SUITE_P(Imports, KilledImportTest, ::testing::ValuesIn(kKilledImports),
                         [](const ::testing::TestParamInfo<KilledImport>& killed) { return std::string(killed.param.name); });

}  // namespace
