// The disk fills up during an import. The database file stays intact and
// holds the periods that fit, from the file's first on, although the failure
// came at a commit of all of them at once; the user sees the engine's message
// and the file's failure, and the tool exits with status 1.
//
// Two ways to fill the disk: a limit on the size of the files the tool may
// write (the engine reports a write error), and a small file system of its
// own that really runs out of room (the engine reports a full disk).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDate>
#include <QProcess>
#include <filesystem>

#include "tests/import/ImportFixture.h"

namespace {

constexpr int kPeriods = 800;
constexpr std::uintmax_t kRoomLeft = 200 * 1024;  // about a hundred periods

struct ToolRun {
  QString input;  // the transfer file as the tool is given it
  int status = -1;
  QString err;
};

// The tool may write files up to the database's size plus kRoomLeft.
ToolRun WithFileSizeLimit(const TestDatabase& db) {
  const rlim_t limit = static_cast<rlim_t>(std::filesystem::file_size(db.Path()) + kRoomLeft);
  QProcess tool;
  tool.setWorkingDirectory(QString::fromStdString(db.Folder()));
  tool.setChildProcessModifier([limit] {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing the tool
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
  });
  tool.start(KESTRANE_IMPORT_TOOL, {"tarifs", "grand.txt"});
  EXPECT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
  return {"grand.txt", tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

// In a mount namespace of its own, the database is copied onto a new tmpfs
// with kRoomLeft to spare, the tool runs there, and the database (with a
// journal, if one is left) is copied back over the test's. Root can mount in
// a namespace; another user needs a user namespace for it.
const char* const kFullDiskScript = R"(set -e
mkdir disk
mount -t tmpfs -o size="$2" kestrane-full disk
cp ondavera.mdb disk/
cd disk
set +e
"$1" tarifs ../grand.txt
status=$?
cp ondavera.mdb* ..
exit $status
)";

QStringList NamespaceCommand() {
  if (geteuid() == 0) return {"--mount", "--propagation", "private"};
  return {"--user", "--map-root-user", "--mount", "--propagation", "private"};
}

ToolRun OnAFullFileSystem(const TestDatabase& db) {
  const std::uintmax_t size = (std::filesystem::file_size(db.Path()) + kRoomLeft) / 1024;
  QProcess tool;
  tool.setWorkingDirectory(QString::fromStdString(db.Folder()));
  tool.start("unshare", NamespaceCommand() + QStringList{"/bin/sh", "-c", kFullDiskScript, "sh", KESTRANE_IMPORT_TOOL,
                                                         QString::number(size) + "k"});
  EXPECT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
  return {"../grand.txt", tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

// Whether this user can make a mount namespace: not without user namespaces,
// nor as root where mounting is not allowed (a container without the right
// to mount, a chroot, whose root is no mount point).
bool CanMountPrivately() {
  QProcess probe;
  probe.start("unshare", NamespaceCommand() + QStringList{"true"});
  return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

struct FullDisk {
  const char* name;
  ToolRun (*run)(const TestDatabase& db);
  const char* message;
};
void PrintTo(const FullDisk& way, std::ostream* os) { *os << way.name; }

constexpr FullDisk kWays[] = {
    {"FileSizeLimit", WithFileSizeLimit, "SQLite,disk I/O error"},
    {"FullFileSystem", OnAFullFileSystem, "SQLite,database or disk is full"},
};

class FullDiskTest : public ImportTest, public ::testing::WithParamInterface<FullDisk> {};

TEST_P(FullDiskTest, KeepsThePeriodsThatFit) {
  if (GetParam().run == OnAFullFileSystem && !CanMountPrivately())
    GTEST_SKIP() << "this user cannot mount a file system in a namespace of its own";
  const QDate first(2001, 1, 1);
  AddStations(1);
  AddVilles(1);
  WriteFile("grand.txt", DailyPeriods(first, kPeriods));

  const ToolRun run = GetParam().run(db);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, GetParam().message + QString("\nError de chargement du fichier ") + run.input +
                         "\nImport des Tarifs Terminé\n");
  EXPECT_EQ(db.Query("PRAGMA integrity_check"), "ok");
  const long long rows = Rows();
  EXPECT_GT(rows, 50);
  EXPECT_LT(rows, kPeriods);
  const std::string last = first.addDays(static_cast<int>(rows) - 1).toString("yyyy-MM-dd").toStdString();
  EXPECT_EQ(db.Query("SELECT count(DISTINCT DateDebut) || ' ' || min(DateDebut) || ' ' || max(DateDebut) FROM Tarifs"),
            std::to_string(rows) + " 2001-01-01 00:00:00 " + last + " 00:00:00");
  EXPECT_EQ(Price(1, 1, last, 0, 0), rows - 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, FullDiskTest, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<FullDisk>& way) { return way.param.name; });

}  // namespace
