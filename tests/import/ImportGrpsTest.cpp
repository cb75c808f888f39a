// Loading GRP files: one station, city and target per file, dated week grids
// of 16-bit values, and runs of many files through one connection.

#include <gtest/gtest.h>

#include <map>

#include "import/ImportCommands.h"
#include "import/ImportGrps.h"
#include "import/ImportMessages.h"
#include "tests/import/ImportFixture.h"

namespace {

const std::string kGrpHeader = "1\r\n2\r\n1\r\n";  // station 1, city 2, target 1

class GrpFileTest : public ImportTest {
 protected:
  void SetUp() override {
    AddStations(2);
    AddVilles(3);
    AddCibles(2);
  }
  void AddCibles(int count) {
    for (int i = 1; i <= count; ++i) db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Cible " + std::to_string(i) + "')");
  }
  bool Import(const std::string& content) { return CImportGrps().ImportGrpFile(WriteFile("g.txt", content)); }
  // The value of day d, slot s of the row of city ville and that start date,
  // as stored (unsigned 16 bits); -1 without such a row.
  long long Value(int ville, const std::string& isoDate, int day, int slot) const {
    const std::string hex = db.Hex("SELECT substr(\"binary\", " + std::to_string(1 + 96 * day + 2 * slot) +
                                   ", 2) FROM Grp WHERE NrStation = 1 AND NrVille = " + std::to_string(ville) +
                                   " AND NrCible = 1 AND DateDebut = '" + isoDate + " 00:00:00'");
    if (hex.size() != 4) return -1;
    return std::stoll(hex.substr(2, 2) + hex.substr(0, 2), nullptr, 16);
  }
  long long GrpRows() const { return db.Count("Grp"); }
  // "<NrVille>:<date>" of every row, in the order they were written.
  std::string WrittenOrder() const {
    QString order = QString::fromStdString(db.Joined("SELECT NrVille || ':' || DateDebut FROM Grp ORDER BY rowid", " "));
    return order.remove(" 00:00:00").toStdString();
  }
  // A GRP file of city ville with one period per date, values from base on.
  CFilePath GrpFile(const std::string& name, int ville, const std::vector<std::string>& dates, long long base = 100) {
    std::string text = "1\n" + std::to_string(ville) + "\n1\n" + std::to_string(dates.size()) + "\n";
    for (const std::string& date : dates) text += PeriodText(date, base, nullptr);
    return WriteFile(name, text);
  }
};

// The date follows the seventh day line directly: there is no fee line.
TEST_F(GrpFileTest, PeriodsFollowEachOtherWithoutEmptyLines) {
  const std::string file = kGrpHeader + "2\n\n" + PeriodText("01/09/2001 10:30", 1000, nullptr) + PeriodText(" 1/ 3/2002", 7000, nullptr);
  ASSERT_TRUE(Import(file));
  EXPECT_TRUE(recorder.messages.isEmpty());
  EXPECT_EQ(GrpRows(), 2);
  EXPECT_EQ(Value(2, "2001-09-01", 0, 0), 1000);
  EXPECT_EQ(Value(2, "2001-09-01", 2, 1), 1201);  // Wednesday 05:30
  EXPECT_EQ(Value(2, "2001-09-01", 6, 47), 1647);
  EXPECT_EQ(Value(2, "2002-03-01", 6, 47), 7647);
  EXPECT_EQ(db.Joined("SELECT length(\"binary\") FROM Grp"), "672,672");
}

TEST_F(GrpFileTest, EachValueIsStoredAsItsLow16Bits) {
  std::string day = "65536\t65836\t32768\t65535\t-1\t70000";
  for (int s = 6; s < 48; ++s) day += "\t" + std::to_string(s);
  std::string file = kGrpHeader + "1\n01/09/2001\n";
  for (int d = 0; d < 7; ++d) file += day + "\n";
  ASSERT_TRUE(Import(file));
  const long long expected[] = {0, 300, 32768, 65535, 65535, 4464};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(Value(2, "2001-09-01", 3, s), expected[s]) << s;
  EXPECT_EQ(Value(2, "2001-09-01", 6, 47), 47);
}

// A period whose station, city, target and start date are stored replaces
// that row where it stands; the same date for another target is another row.
TEST_F(GrpFileTest, AStoredKeyIsOverwrittenInPlace) {
  const std::string zeros = db.BytesLiteral(std::string(2 * 672, '0'));
  db.Exec("INSERT INTO Grp VALUES (1, 2, 1, '2001-09-01 00:00:00', " + zeros + ")");
  db.Exec("INSERT INTO Grp VALUES (2, 2, 1, '2001-09-01 00:00:00', " + zeros + ")");
  const std::string before = db.Query("SELECT rowid FROM Grp WHERE NrCible = 1");
  ASSERT_TRUE(Import(kGrpHeader + "1\n" + PeriodText("1/9/2001", 500, nullptr)));
  EXPECT_EQ(GrpRows(), 2);
  EXPECT_EQ(db.Query("SELECT rowid FROM Grp WHERE NrCible = 1"), before);
  EXPECT_EQ(Value(2, "2001-09-01", 1, 1), 601);
  EXPECT_EQ(db.Hex("SELECT \"binary\" FROM Grp WHERE NrCible = 2"), std::string(2 * 672, '0'));
}

struct FailureCase {
  const char* name;
  std::string content;
  QString message;
  long long rows;  // periods written before the failure
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class GrpFileFailure : public GrpFileTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GrpFileFailure, ShowsItsMessageAndKeepsWhatWasWrittenBefore) {
  EXPECT_FALSE(Import(GetParam().content));
  EXPECT_EQ(recorder.messages, QStringList{GetParam().message});
  EXPECT_EQ(GrpRows(), GetParam().rows);
}

const FailureCase kFailureCases[] = {
        FailureCase{"Empty", "", kEndOfFile, 0},
        FailureCase{"NoCity", "1\n", kEndOfFile, 0},
        FailureCase{"NoTarget", "1\n2\n", kEndOfFile, 0},
        FailureCase{"NoCount", kGrpHeader, kEndOfFile, 0},
        FailureCase{"UnknownStation", "9\n2\n1\n1\n" + PeriodText("01/09/2001", 1, nullptr),
                    QStringLiteral("Numero de la station invalide, import abandonné!"), 0},
        FailureCase{"UnknownCity", "1\n9\n1\n1\n" + PeriodText("01/09/2001", 1, nullptr),
                    QStringLiteral("Numero de la Ville invalide, import abandonné!"), 0},
        FailureCase{"UnknownTarget", "1\n2\n9\n1\n" + PeriodText("01/09/2001", 1, nullptr),
                    QStringLiteral("Numero de la Cible invalide, import abandonné!"), 0},
        FailureCase{"NoDate", kGrpHeader + "2\n" + PeriodText("01/09/2001", 1, nullptr) + "\n\n", kEndOfFile, 1},
        FailureCase{"BadSecondDate", kGrpHeader + "3\n" + PeriodText("01/09/2001", 1, nullptr) + PeriodText("31/02/2002", 2, nullptr),
                    QStringLiteral("Date invalide, import abandonné!"), 1},
        FailureCase{"ShortThirdWeek", kGrpHeader + "3\n" + PeriodText("01/09/2001", 1, nullptr) +
                                          PeriodText("01/10/2001", 2, nullptr) + "01/11/2001\n" + DayLine(1) + "\n",
                    kEndOfFile, 2}};

INSTANTIATE_TEST_SUITE_P(Files, GrpFileFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GrpFileTest, ACountOfZeroOrLessWritesNothingAndSucceeds) {
  for (const char* count : {"0", "-3"}) {
    EXPECT_TRUE(Import(kGrpHeader + count + "\n" + PeriodText("01/09/2001", 1, nullptr))) << count;
    EXPECT_EQ(GrpRows(), 0) << count;
  }
  EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(GrpFileTest, AFileThatCannotBeOpenedFails) {
  EXPECT_FALSE(CImportGrps().ImportGrpFile(InFolder("absent.txt")));
  EXPECT_EQ(recorder.messages, QStringList{"Ouverture du fichier impossible!"});
}

// Without any target, the file fails at the target check, after the
// station's and the city's.
TEST_F(GrpFileTest, AnEmptyTargetTableFailsAtTheTarget) {
  db.Exec("DELETE FROM Cibles");
  EXPECT_FALSE(Import(kGrpHeader + "1\n" + PeriodText("01/09/2001", 1, nullptr)));
  EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("Numero de la Cible invalide, import abandonné!")});
  EXPECT_EQ(GrpRows(), 0);
}

TEST_F(GrpFileTest, WriteGrpOnItsOwnReplacesOrAddsAndCommitsAtOnce) {
  CImportGrps importer;
  CGrp grp;
  grp.NrStation = 1;
  grp.NrVille = 2;
  grp.NrCible = 1;
  grp.DateDebut = COleDateTime(2001, 9, 1);
  grp.Grille[0][0] = 7;
  ASSERT_TRUE(importer.WriteGrp(grp));
  EXPECT_EQ(Value(2, "2001-09-01", 0, 0), 7);  // read by another connection: committed
  grp.Grille[0][0] = 8;
  ASSERT_TRUE(importer.WriteGrp(grp));
  EXPECT_EQ(GrpRows(), 1);
  EXPECT_EQ(Value(2, "2001-09-01", 0, 0), 8);
}

// A run of files: a failed file keeps the periods it wrote before its
// failure, the next files still load, each failure is followed by its file's
// name, and the rows stand in file order.
TEST_F(GrpFileTest, ARunOfFilesGoesOnAfterAFailedFile) {
  const CFilePath a = GrpFile("a.txt", 1, {"01/01/2024", "01/07/2024"});
  const CFilePath unknown = WriteFile("b.txt", "1\n2\n9\n1\n" + PeriodText("01/01/2024", 1, nullptr));
  const CFilePath badDate = WriteFile("c.txt", "1\n3\n1\n3\n" + PeriodText("01/01/2024", 1, nullptr) +
                                                 PeriodText("01/07/2024", 1, nullptr) + PeriodText("32/12/2024", 1, nullptr));
  const CFilePath d = GrpFile("d.txt", 2, {"01/01/2024"});
  EXPECT_FALSE(ImportGrpFiles({a, unknown, badDate, d}));
  EXPECT_EQ(recorder.messages, (QStringList{QStringLiteral("Numero de la Cible invalide, import abandonné!"),
                                            "Error de chargement du fichier " + unknown.ToQString(),
                                            QStringLiteral("Date invalide, import abandonné!"),
                                            "Error de chargement du fichier " + badDate.ToQString(),
                                            QStringLiteral("Import des Grps Terminé")}));
  EXPECT_EQ(WrittenOrder(), "1:2024-01-01 1:2024-07-01 3:2024-01-01 3:2024-07-01 2:2024-01-01");

  recorder.messages.clear();
  EXPECT_TRUE(ImportGrpFiles({d}));
  EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("Import des Grps Terminé")});
  EXPECT_EQ(GrpRows(), 5);
}

// Read ahead, a run of files gives what its files give one by one: every
// failing file of the table above, each followed by a good file, then a file
// that cannot be opened, bring the same messages in the same order and the
// same rows as when each file is imported on its own.
TEST_F(GrpFileTest, ARunReadAheadGivesWhatItsFilesGiveOneByOne) {
  std::vector<CFilePath> run;
  int good = 0;
  for (const FailureCase& c : kFailureCases) {
    run.push_back(WriteFile(std::string(c.name) + ".txt", c.content));
    ++good;
    run.push_back(GrpFile("good" + std::to_string(good) + ".txt", 1 + good % 3, {"01/0" + std::to_string(1 + good % 9) + "/2024"}, good));
  }
  run.push_back(InFolder("absent.txt"));
  const auto rows = [this] {
    return db.Joined("SELECT NrStation || ':' || NrVille || ':' || NrCible || ':' || DateDebut FROM Grp ORDER BY rowid", " ") +
           " / " + db.Hex("SELECT \"binary\" FROM Grp ORDER BY rowid");
  };
  QStringList oneByOne;
  for (const CFilePath& path : run) {
    recorder.messages.clear();
    const bool loaded = CImportGrps().ImportGrpFile(path);
    oneByOne << recorder.messages;
    if (!loaded) oneByOne << import_msg::FileFailed(path).ToQString();
  }
  oneByOne << QStringLiteral("Import des Grps Terminé");
  const std::string rowsOneByOne = rows();
  ASSERT_GT(GrpRows(), 10);
  db.Exec("DELETE FROM Grp");

  recorder.messages.clear();
  EXPECT_FALSE(ImportGrpFiles(run));
  EXPECT_EQ(recorder.messages, oneByOne);
  EXPECT_EQ(rows(), rowsOneByOne);
}

// A file named out of the order told is read when it comes, and so are the
// files after it.
TEST_F(GrpFileTest, AFileOutOfTheOrderToldIsReadWhenItComes) {
  const CFilePath a = GrpFile("a.txt", 1, {"01/01/2024"}), b = GrpFile("b.txt", 3, {"01/02/2024", "01/03/2024"});
  CImportGrps importer;
  importer.ReadAhead({a, b});
  EXPECT_TRUE(importer.ImportGrpFile(b));
  EXPECT_TRUE(importer.ImportGrpFile(a));
  EXPECT_TRUE(importer.ImportGrpFile(b));
  EXPECT_TRUE(importer.Finish());
  EXPECT_EQ(WrittenOrder(), "3:2024-02-01 3:2024-03-01 1:2024-01-01");
  EXPECT_TRUE(recorder.messages.isEmpty());
}

// Every message comes once the periods before it are on disk: while the
// user reads it, another program sees them and can use the database.
TEST_F(GrpFileTest, AFailureIsShownOnceWhatCameBeforeIsCommitted) {
  const CFilePath a = GrpFile("a.txt", 1, {"01/01/2024", "01/07/2024"});
  const CFilePath bad = WriteFile("b.txt", "1\n2\n9\n0\n");
  std::vector<std::string> seen;
  ScopedMessageSink sink([&](const QString& text) {
    seen.push_back(text.toStdString() + " / " + std::to_string(GrpRows()));
    db.Exec("UPDATE Stations SET Libelle = Libelle");  // the database is free
  });
  EXPECT_FALSE(ImportGrpFiles({a, bad}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "Numero de la Cible invalide, import abandonné! / 2");
}

// The database refuses some rows of a run of files: exactly the files that
// hold one are reported, each keeps its periods before the refused one, and
// every other file is stored whole, in file order. On the server the refusal
// is told some rows after the refused one (writes are sent on without waiting
// for each answer), by when rows of the next files have been sent too.
class GrpRefusalTest : public GrpFileTest {
 protected:
  void SetUp() override {
    GrpFileTest::SetUp();
    AddVilles(117);  // cities 1 to 120
  }
  void ImportRefusingSomeRows(bool wholeTransaction);
};

void GrpRefusalTest::ImportRefusingSomeRows(bool wholeTransaction) {
  const std::vector<std::string> dates = {"01/01/2024", "01/04/2024", "01/07/2024"};
  const std::vector<std::string> isoDates = {"2024-01-01", "2024-04-01", "2024-07-01"};
  // How many periods each refused city keeps: those before its refused one.
  const std::map<int, int> refused = {{20, 1}, {61, 0}, {62, 2}, {100, 1}};
  std::string condition;
  for (const auto& [ville, kept] : refused)
    condition += std::string(condition.empty() ? "" : " OR ") + "(NEW.NrVille = " + std::to_string(ville) +
                 " AND NEW.DateDebut = '" + isoDates[static_cast<size_t>(kept)] + " 00:00:00')";
  db.RefuseInserts("Grp", condition, "ligne refusee", wholeTransaction);
  std::vector<CFilePath> files;
  QStringList failed;
  std::string expected;
  for (int ville = 1; ville <= 120; ++ville) {
    files.push_back(GrpFile("g" + std::to_string(ville) + ".txt", ville, dates));
    const auto refusal = refused.find(ville);
    const int kept = refusal == refused.end() ? 3 : refusal->second;
    for (int p = 0; p < kept; ++p)
      expected += (expected.empty() ? "" : " ") + std::to_string(ville) + ":" + isoDates[static_cast<size_t>(p)];
    if (refusal != refused.end()) failed << "Error de chargement du fichier " + files.back().ToQString();
  }
  EXPECT_FALSE(ImportGrpFiles(files));
  QStringList reported, others;
  for (const QString& message : recorder.messages) (message.startsWith("Error de chargement") ? reported : others) << message;
  EXPECT_EQ(reported, failed);
  ASSERT_GE(others.size(), 2);
  EXPECT_EQ(others.takeLast(), QStringLiteral("Import des Grps Terminé"));
  for (const QString& message : others) EXPECT_EQ(message, db.Source() + ",ligne refusee");
  EXPECT_EQ(WrittenOrder(), expected);
}

TEST_F(GrpRefusalTest, RefusedRowsFailTheirFilesAloneAndEveryOtherFileIsStored) {
  ImportRefusingSomeRows(/*wholeTransaction=*/false);
}

// The same when a refusal undoes the whole open transaction, as a full disk
// does (on the server every failure does).
TEST_F(GrpRefusalTest, RefusalsThatUndoTheirTransactionFailTheirFilesAlone) {
  ImportRefusingSomeRows(/*wholeTransaction=*/true);
}

}  // namespace
