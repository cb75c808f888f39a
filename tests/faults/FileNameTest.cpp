// Names that the engine would read as something other than a file: a URI
// ("file:…", whose query can make the database one in memory) or the name of
// a database that is no file (":memory:", ""). The tools take each as the
// name of a file like any other, or fail; they never report a database
// created, filled or migrated that is nowhere on disk.

#include <gtest/gtest.h>

#include <QProcess>

#include "tests/faults/FileFaults.h"
#include "tests/support/RawDatabase.h"

namespace {

struct Result {
  int status;
  QString out, err;
  bool operator==(const Result&) const = default;
};
void PrintTo(const Result& r, std::ostream* os) {
  *os << r.status << " out: " << r.out.toStdString() << " err: " << r.err.toStdString();
}

Result RunTool(const char* tool, const TestDatabase& folder, const QStringList& arguments) {
  QProcess process;
  process.setWorkingDirectory(QString::fromStdString(folder.Folder()));
  process.start(tool, arguments);
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

long long Count(const TestDatabase& folder, const std::string& name, const std::string& sql) {
  return RawDatabase(folder.Folder() + "/" + name).QueryInt(sql);
}

constexpr const char* kTables = "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'";

class FileNameTest : public ::testing::TestWithParam<const char*> {
 protected:
  TestDatabase folder{/*createFile=*/false};
};

TEST_P(FileNameTest, CreatedbMakesTheFileOfThatName) {
  const QString name = GetParam();
  EXPECT_EQ(RunTool(KESTRANE_CREATEDB, folder, {name}), (Result{0, "Base créée : " + name + "\n", ""}));
  EXPECT_EQ(StateOf(folder).names, std::vector<std::string>{GetParam()});
  EXPECT_EQ(Count(folder, GetParam(), kTables), 10);  // the nine tables and the journal
}

TEST_P(FileNameTest, TheDemoIsWrittenIntoThatFile) {
  const QString name = GetParam();
  EXPECT_EQ(RunTool(KESTRANE_CREATEDB, folder, {"--demo", name}),
            (Result{0, "Base de démonstration créée : " + name + "\n", ""}));
  EXPECT_EQ(StateOf(folder).names, std::vector<std::string>{GetParam()});
  EXPECT_EQ(Count(folder, GetParam(), "SELECT count(*) FROM Villes"), 300);
}

TEST_P(FileNameTest, MigrateWritesThatFile) {
  const Result result = RunTool(KESTRANE_MIGRATE, folder, {KESTRANE_DATA_DIR "/legacy/ondavera-jet4.mdb", GetParam()});
  EXPECT_EQ(result.status, 0) << result.err.toStdString();
  EXPECT_TRUE(result.out.endsWith(QString("Base créée et vérifiée : ") + GetParam() + "\n")) << result.out.toStdString();
  EXPECT_EQ(StateOf(folder).names, std::vector<std::string>{GetParam()});
  EXPECT_EQ(Count(folder, GetParam(), "SELECT count(*) FROM Villes"), 5);
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameTest,
                         ::testing::Values("file:ondavera.mdb?mode=memory", "file:autre.mdb", "FILE:x.mdb?mode=ro",
                                           "file:ondavera.mdb?vfs=unix-none", ":memory:"),
                         [](const ::testing::TestParamInfo<const char*>& name) {
                           return "Name" + std::to_string(name.index);
                         });

// Refused as a usage error, before anything is opened.
TEST(FileName, AnEmptyNameIsNoDatabase) {
  TestDatabase folder(/*createFile=*/false);
  EXPECT_EQ(RunTool(KESTRANE_CREATEDB, folder, {""}), (Result{2, "", "kestrane-createdb : le nom du fichier est vide.\n"}));
  EXPECT_EQ(RunTool(KESTRANE_CREATEDB, folder, {"--demo", ""}), (Result{2, "", "kestrane-createdb : le nom du fichier est vide.\n"}));
  EXPECT_EQ(StateOf(folder).names, std::vector<std::string>{});
}

}  // namespace
