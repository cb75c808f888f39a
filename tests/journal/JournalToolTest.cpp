// kestrane-journal prints the journal oldest first, as text (local times) or
// as CSV (UTF-8 with a byte-order mark, semicolons, a header, quoting, UTC
// times), chosen by day and table; it refuses an unknown table, a date that
// is not a day and a database without the journal, each with its message.
#include <gtest/gtest.h>

#include <QProcess>
#include <string>

#include "model/JournalQuery.h"
#include "tests/support/TestDatabase.h"

namespace {

struct ToolRun {
  int status;
  QByteArray out;
  QString err;
};

// The tool on the test's database, in a zone with summer time.
ToolRun Journal(const TestDatabase& db, const QStringList& arguments) {
  QProcess tool;
  QProcessEnvironment environment = db.ProgramEnvironment();
  environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Paris"));
  tool.setProcessEnvironment(environment);
  tool.setWorkingDirectory(QString::fromStdString(db.Folder()));
  tool.start(QStringLiteral(KESTRANE_JOURNAL_TOOL), arguments);
  EXPECT_TRUE(tool.waitForFinished(60000));
  return {tool.exitCode(), tool.readAllStandardOutput(), QString::fromLocal8Bit(tool.readAllStandardError())};
}

// A line as another program wrote it, when and by whom it says (a server
// stamps the lines it is given: the fixture sets them afterwards).
void AddLine(const TestDatabase& db, const std::string& utc, const std::string& who, const std::string& values,
             bool keptRow = false) {
  db.Exec("INSERT INTO Journal (Quand, Qui, NomTable, Cle, Libelle, Operation, Detail) VALUES ('" + utc + "', '" + who +
          "', " + values + ")");
  db.Exec("UPDATE Journal SET Quand = '" + utc + "', Qui = '" + who + "'" +
          (keptRow ? ", Avant = " + db.BytesLiteral("01") : std::string()) +
          " WHERE NrUnique = (SELECT max(NrUnique) FROM Journal)");
}

class JournalTool : public ::testing::Test {
 protected:
  void SetUp() override {
    AddLine(db, "2025-03-09 22:30:00", "alice",
            "'Villes', '1', 'Montpellier', 'modification', 'Habitants INSEE : de 1 à 2'", /*keptRow=*/true);
    AddLine(db, "2025-03-09 23:30:00", "bob", "'Stations', '2', 'Onde; \"Bleue\"', 'suppression', ''", true);
    AddLine(db, "2025-07-01 22:00:00", "alice",
            "'Tarifs', '1/2/2025-07-01', 'Radio Alizé / Agde / 01/07/2025', 'modification', 'Prix : 2 valeurs changées'");
  }
  TestDatabase db;
};

const char* const kText1 =
    "1 09/03/2025 23:30:00 alice modification Villes « Montpellier » : Habitants INSEE : de 1 à 2 (version d'avant "
    "gardée)\n";
const char* const kText2 = "2 10/03/2025 00:30:00 bob suppression Stations « Onde; \"Bleue\" » (version d'avant gardée)\n";
const char* const kText3 =
    "3 02/07/2025 00:00:00 alice modification Tarifs « Radio Alizé / Agde / 01/07/2025 » : Prix : 2 valeurs changées\n";
const char* const kHeader = "\xEF\xBB\xBFLigne;Quand (UTC);Qui;Table;Clé;Nom;Opération;Détail;Version gardée\r\n";
const char* const kCsv1 = "1;2025-03-09 22:30:00;alice;Villes;1;Montpellier;modification;Habitants INSEE : de 1 à 2;oui\r\n";
const char* const kCsv2 = "2;2025-03-09 23:30:00;bob;Stations;2;\"Onde; \"\"Bleue\"\"\";suppression;;oui\r\n";
const char* const kCsv3 =
    "3;2025-07-01 22:00:00;alice;Tarifs;1/2/2025-07-01;Radio Alizé / Agde / 01/07/2025;modification;Prix : 2 valeurs "
    "changées;non\r\n";

TEST_F(JournalTool, PrintsTheLinesChosenOldestFirstAsTextOrCsv) {
  const auto join = [](std::initializer_list<const char*> parts) {
    std::string all;
    for (const char* p : parts) all += p;
    return all;
  };
  const struct {
    QStringList arguments;
    std::string out;
  } cases[] = {
      {{}, join({kText1, kText2, kText3})},
      {{"--depuis", "10/03/2025"}, join({kText2, kText3})},  // Paris's 10 March began at 23:00 UTC
      {{"--depuis", "02/07/2025"}, kText3},
      {{"--depuis", "03/07/2025"}, ""},
      {{"--table", "stations"}, kText2},
      {{"--csv"}, join({kHeader, kCsv1, kCsv2, kCsv3})},
      {{"--table", "Villes", "--csv"}, join({kHeader, kCsv1})},
      {{"--csv", "--depuis", "02/07/2025", "--table", "Tarifs"}, join({kHeader, kCsv3})},
      {{"--csv", "--table", "Grp"}, kHeader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ToolRun run = Journal(db, c.arguments);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), c.out);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  }
}

TEST_F(JournalTool, RefusesWhatItCannotPrintSayingWhy) {
  const struct {
    QStringList arguments;
    int status;
    const char* says;
  } cases[] = {
      {{"--table", "Journal"}, 2, "table inconnue : Journal (tables : Villes, Stations, Cibles, Tarifs, Grp"},
      {{"--depuis", "31/02/2025"}, 2, "date incorrecte : 31/02/2025"},
      {{"--depuis", "2025-03-10"}, 2, "date incorrecte : 2025-03-10"},
      {{"--depuis"}, 2, "Usage : kestrane-journal"},
      {{"--tableau", "Villes"}, 2, "Usage : kestrane-journal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ToolRun run = Journal(db, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
  }
  const ToolRun help = Journal(db, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.contains("Usage: kestrane-journal")) << "the English half";
  const ToolRun version = Journal(db, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.startsWith("kestrane-journal ")) << version.out.toStdString();

  db.Exec("DROP TABLE Journal");
  const ToolRun without = Journal(db, {"--csv"});
  EXPECT_EQ(without.status, 1);
  EXPECT_EQ(without.err, "kestrane-journal: " + JournalMissingText() + "\n");
  EXPECT_TRUE(without.out.isEmpty());
}

// Read a page at a time, a long journal comes out whole, in order.
TEST_F(JournalTool, PrintsALongJournalWholeInOrder) {
  db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
          "INSERT INTO Journal (Quand, Qui, NomTable, Cle, Libelle, Operation, Detail) "
          "SELECT '2025-08-01 00:00:00', 'alice', 'Villes', CAST(i AS TEXT), 'Ville', 'ajout', '' FROM n");
  const ToolRun run = Journal(db, {"--table", "Villes"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QList<QByteArray> lines = run.out.split('\n');
  ASSERT_EQ(lines.size(), 1202);  // the first line, 1200 more, and nothing after the last line end
  EXPECT_TRUE(lines.last().isEmpty());
  for (qsizetype i = 1; i < 1201; ++i) ASSERT_TRUE(lines[i].startsWith(QByteArray::number(i + 3) + ' ')) << i;
}

}  // namespace
