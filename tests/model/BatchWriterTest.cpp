// The batch writer of the imports: replace-or-add by key, group commits, and
// a prefix of the input kept whatever stops the writing.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "model/Tarif.h"
#include "tests/support/TestDatabase.h"

namespace {

// Period number i of station 1 in city 2, starting on a day of its own (28
// a month from January 2001), with its number as fee and in the grid, so that
// every row tells which one it is.
CTarif Period(int i) {
  CTarif t;
  t.NrStation = 1;
  t.NrVille = 2;
  const int month = i / 28;
  t.DateDebut = COleDateTime(2001 + month / 12, 1 + month % 12, 1 + i % 28);
  t.Grille[3][10] = static_cast<std::uint32_t>(1000 + i);
  t.FraisAntenne = i;
  return t;
}

// The fees of the Tarifs rows in table order: "0,1,2".
std::string Fees(const TestDatabase& db) { return db.Joined("SELECT FraisAntenne FROM Tarifs ORDER BY rowid"); }

std::string FirstFees(int count, int skip = -1) {
  std::string fees;
  for (int i = 0; i < count; ++i)
    if (i != skip) fees += (fees.empty() ? "" : ",") + std::to_string(i);
  return fees;
}

TEST(CBatchWriter, ReplacesTheFirstRowOfItsKeyInPlaceOrAddsOne) {
  TestDatabase db;
  db.Exec("INSERT INTO Tarifs (DateDebut, FraisAntenne, NrStation, NrVille) VALUES "
          "('2001-09-01 00:00:00', 7, 1, 2), ('2001-09-01 00:00:00', 8, 1, 2), ('2001-09-01 00:00:00', 9, 1, 3), "
          "('2001-10-01 00:00:00', 10, 1, 2), ('2001-11-05 12:00:00', 11, 1, 2)");
  MessageRecorder recorder;
  auto at = [](int ville, int month, int day, int fee) {
    CTarif t;
    t.NrStation = 1;
    t.NrVille = ville;
    t.DateDebut = COleDateTime(2001, month, day);
    t.FraisAntenne = fee;
    return t;
  };
  {
    CTarifWriter writer(CurrentDatabase(), /*rowsPerCommit=*/2);  // the same key again across commits
    for (const CTarif& t : {at(2, 9, 1, 100),    // the first of two rows with that key
                            at(2, 11, 1, 101),   // a new start date: added
                            at(3, 12, 1, 102),   // another list
                            at(2, 11, 1, 103),   // written earlier by this writer: replaced in place
                            at(2, 10, 1, 104),   // in the table before: replaced in place
                            at(2, 11, 5, 105)})  // only a row at noon that day, which the key does not match
      ASSERT_TRUE(writer.Write(t));
    ASSERT_TRUE(writer.Finish());
  }
  EXPECT_TRUE(recorder.messages.isEmpty());
  EXPECT_EQ(db.Joined("SELECT NrVille || ' ' || DateDebut || ' ' || FraisAntenne FROM Tarifs ORDER BY rowid", ", "),
            "2 2001-09-01 00:00:00 100, 2 2001-09-01 00:00:00 8, 3 2001-09-01 00:00:00 9, 2 2001-10-01 00:00:00 104, "
            "2 2001-11-05 12:00:00 11, 2 2001-11-01 00:00:00 103, 3 2001-12-01 00:00:00 102, "
            "2 2001-11-05 00:00:00 105");
  EXPECT_EQ(db.Query("SELECT DateFin || ' ' || length(\"binary\") FROM Tarifs WHERE FraisAntenne = 104"),
            COleDateTime::Today().ToIso() + " 1344");
}

// In a table that was empty when the writer took the file, a list it comes
// back to holds what it wrote there before.
TEST(CBatchWriter, AListReachedAgainInAnEmptyTableStillFindsItsRows) {
  TestDatabase db;
  CTarifWriter writer(CurrentDatabase(), /*rowsPerCommit=*/2);
  CTarif other = Period(1);
  other.NrVille = 3;
  CTarif again = Period(0);
  again.FraisAntenne = 5;
  for (const CTarif& t : {Period(0), other, Period(2), again}) ASSERT_TRUE(writer.Write(t));
  ASSERT_TRUE(writer.Finish());
  EXPECT_EQ(Fees(db), "5,1,2");
}

TEST(CBatchWriter, ReleasesTheFileAtFinishAndWritesAgainAfterwards) {
  TestDatabase db;
  CTarifWriter writer;
  EXPECT_TRUE(writer.Finish());  // nothing written: nothing to do
  ASSERT_TRUE(writer.Write(Period(0)));
  ASSERT_TRUE(writer.Finish());
  EXPECT_EQ(Fees(db), "0");
  ASSERT_TRUE(writer.Write(Period(1)));
  ASSERT_TRUE(writer.Finish());
  EXPECT_EQ(Fees(db), "0,1");
}

// A row refused by the database, at a given place in the groups of four rows.
// On a file, RAISE(ABORT) undoes the failing statement only; RAISE(ROLLBACK)
// undoes the whole open transaction, as a full disk does, so that the rows of
// the group before it must be written again. On the server every failure
// undoes the whole transaction.
struct RefusedRow {
  const char* name;
  bool wholeTransaction;
  int row;
};

void PrintTo(const RefusedRow& row, std::ostream* os) { *os << row.name; }

class BatchWriterFailure : public ::testing::TestWithParam<RefusedRow> {};

TEST_P(BatchWriterFailure, KeepsEveryRowBeforeTheRefusedOneAndNothingAfterIt) {
  const RefusedRow& c = GetParam();
  TestDatabase db;
  // Row 1 replaces a row already there; the rest are new.
  db.Exec("INSERT INTO Tarifs (DateDebut, FraisAntenne, NrStation, NrVille) VALUES ('" +
          Period(1).DateDebut.ToIso() + "', 99, 1, 2)");
  db.RefuseInserts("Tarifs", "NEW.FraisAntenne = " + std::to_string(c.row), "ligne refusee", c.wholeTransaction);
  QStringList messages;
  std::string feesWhenShown;
  ScopedMessageSink sink([&](const QString& text) {
    messages << text;
    feesWhenShown = Fees(db);  // another program's view: committed rows, and the file free
  });
  CTarifWriter writer(CurrentDatabase(), /*rowsPerCommit=*/4);
  int row = 0;
  while (row < 10 && writer.Write(Period(row))) ++row;
  // On the server rows are sent on without waiting for each answer: the
  // refusal may be told at a later row of the same group, at the latest when
  // the group commits. A group there also ends when it has lasted long
  // enough, so it may begin anywhere up to the refused row.
  if (db.OnServer()) {
    EXPECT_GE(row, c.row);
    EXPECT_LE(row, c.row + 3);
  } else {
    EXPECT_EQ(row, c.row);
  }
  EXPECT_TRUE(writer.Finish());
  EXPECT_EQ(messages, QStringList{db.Source() + ",ligne refusee"});
  // Row 1 replaced the row already there, in place; the others follow in order.
  const std::string expected = (c.row > 1 ? "1" : "99") + std::string(c.row > 0 ? "," : "") + FirstFees(c.row, 1);
  EXPECT_EQ(feesWhenShown, expected);
  EXPECT_EQ(Fees(db), expected);
  if (c.row > 3) {  // a replayed row has its grid: Thursday slot 10 holds 1003
    const std::vector<unsigned char> grid = db.Bytes("SELECT \"binary\" FROM Tarifs WHERE FraisAntenne = 3");
    ASSERT_EQ(grid.size(), 1344u);
    EXPECT_EQ(std::vector<unsigned char>(grid.begin() + 192 * 3 + 40, grid.begin() + 192 * 3 + 44),
              (std::vector<unsigned char>{0xEB, 0x03, 0x00, 0x00}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BatchWriterFailure,
    ::testing::Values(RefusedRow{"FirstRowRolledBack", true, 0},
                      RefusedRow{"RolledBackAfterAReplaceInTheFirstGroup", true, 3},
                      RefusedRow{"FirstRowOfTheSecondGroupRolledBack", true, 4},
                      RefusedRow{"LastRowOfTheSecondGroupRolledBack", true, 7},
                      RefusedRow{"StatementAbortedInTheSecondGroup", false, 6}),
    [](const ::testing::TestParamInfo<RefusedRow>& row) { return std::string(row.param.name); });

// On a nearly full disk the file cannot grow past a size. The rows kept must
// be as many as a commit per row keeps: the writer replays the group that
// failed one row per transaction. Each writer runs in a child process whose
// files are limited to that size (the limit applies to the whole process).
struct FullDisk {
  const char* name;
  int rowsPerCommit;
  int rows;
  std::uintmax_t freeBytes;
};

void PrintTo(const FullDisk& disk, std::ostream* os) { *os << disk.name; }

class BatchWriterFullDisk : public ::testing::TestWithParam<FullDisk> {};

// Writes rows into file with the given group size, in a child process whose
// files cannot grow beyond limit bytes. Returns the child's exit status: 0 when
// the writer stopped with exactly one message.
int WriteOnFullDisk(const CString& file, int rowsPerCommit, int rows, std::uintmax_t limit) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing the process
    const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    setrlimit(RLIMIT_FSIZE, &size);
    int shown = 0;
    ScopedMessageSink count([&](const QString&) { ++shown; });
    CTarifWriter writer(file, rowsPerCommit);
    bool failed = false;
    for (int i = 0; i < rows && !failed; ++i) failed = !writer.Write(Period(i));
    failed = !writer.Finish() || failed;
    _exit(failed && shown == 1 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_P(BatchWriterFullDisk, KeepsAsManyRowsAsACommitPerRow) {
  const FullDisk& c = GetParam();
  TestDatabase db(/*createFile=*/true, TestEngine::File);
  std::filesystem::copy_file(db.Path(), db.Folder() + "/per-row.mdb");
  const std::uintmax_t limit = std::filesystem::file_size(db.Path()) + c.freeBytes;

  EXPECT_EQ(WriteOnFullDisk(kDatabaseFile, c.rowsPerCommit, c.rows, limit), 0);
  EXPECT_EQ(WriteOnFullDisk(CString::FromUtf8(db.Folder() + "/per-row.mdb"), 1, c.rows, limit), 0);

  EXPECT_EQ(db.Query("PRAGMA integrity_check"), "ok");
  const long long kept = db.Count("Tarifs");
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, c.rows);
  EXPECT_EQ(Fees(db), FirstFees(static_cast<int>(kept)));
  std::filesystem::rename(db.Folder() + "/per-row.mdb", db.Path());
  EXPECT_EQ(kept, db.Count("Tarifs"));
}

// A full disk is the file's own failure: the server's disk is the server's.
INSTANTIATE_TEST_SUITE_P(
    OnFile, BatchWriterFullDisk,
    ::testing::Values(FullDisk{"CommitOfASmallGroupFails", 100, 300, 100 * 1024},
                      FullDisk{"WriteOfALargeGroupFails", CTarifWriter::kRowsPerCommit, 3000, 256 * 1024}),
    [](const ::testing::TestParamInfo<FullDisk>& disk) { return std::string(disk.param.name); });

// On a server the writer keeps the database from one group to the next
// unless another writer waits: an editor's write then gets its turn at the
// next commit instead of failing, and what it wrote in the writer's list is
// found again, so the writer's row replaces it instead of doubling it.
TEST(CBatchWriterOnServer, AWaitingWriterGetsItsTurnBetweenTwoGroupsAndItsRowIsReplacedNotDoubled) {
  TestDatabase db(/*createFile=*/true, TestEngine::Server);
  MessageRecorder recorder;
  CTarifWriter writer(CurrentDatabase(), /*rowsPerCommit=*/1);
  ASSERT_TRUE(writer.Write(Period(0)));

  CTarif theirs = Period(2);
  theirs.FraisAntenne = 500;
  std::atomic<bool> added = false;
  std::thread editor([&] { added = CTarifList().Add(theirs); });
  const auto start = std::chrono::steady_clock::now();
  const std::string waiting =
      "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
      "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())";
  while (db.Query(waiting) != "1" &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const bool wrote = writer.Write(Period(1));  // its commit lets the editor in
  editor.join();
  ASSERT_TRUE(wrote);
  EXPECT_TRUE(added) << recorder.messages.join('\n').toStdString();
  ASSERT_TRUE(writer.Write(Period(2)));
  ASSERT_TRUE(writer.Finish());
  EXPECT_EQ(Fees(db), "0,1,2");
  EXPECT_TRUE(recorder.messages.isEmpty());
}

}  // namespace
