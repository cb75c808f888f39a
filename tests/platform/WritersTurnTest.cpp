// The writers' turn on a database file: one writer at a time, a waiting
// writer gets the turn when the holder hands it over, a killed holder never
// keeps it, and taking and giving it up never disturbs the engine's own locks.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/WritersTurn.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/TestDatabase.h"

namespace {

using std::chrono::milliseconds;

class WritersTurnTest : public ::testing::Test {
 protected:
  WritersTurnTest() : db(/*createFile=*/true, TestEngine::File) {}
  std::unique_ptr<CWritersTurn> Take(milliseconds wait = milliseconds(2000)) {
    return CWritersTurn::Take(db.Path(), wait);
  }
  // Whether a child process gets the turn within wait: another program.
  bool AnotherProcessGetsIt(milliseconds wait) {
    const pid_t child = fork();
    if (child == 0) {
      try {
        _exit(CWritersTurn::Take(db.Path(), wait) ? 0 : 2);
      } catch (const CWritersTurn::CBusy&) {
        _exit(1);
      }
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  TestDatabase db;
};

TEST_F(WritersTurnTest, OneWriterAtATimeInOneProcessAndAcrossProcesses) {
  std::unique_ptr<CWritersTurn> first = Take();
  ASSERT_TRUE(first);
  EXPECT_THROW(Take(milliseconds(50)), CWritersTurn::CBusy);
  EXPECT_FALSE(AnotherProcessGetsIt(milliseconds(50)));
  first.reset();
  EXPECT_TRUE(Take(milliseconds(0)));
  EXPECT_TRUE(AnotherProcessGetsIt(milliseconds(0)));
}

TEST_F(WritersTurnTest, NoFileNoTurn) {
  EXPECT_EQ(CWritersTurn::Take(db.Folder() + "/absent.mdb", milliseconds(0)), nullptr);
}

// The holder sees the waiter, hands the turn over, and has it back only once
// the waiter gave it up.
TEST_F(WritersTurnTest, AWaitingWriterGetsTheTurnAtTheHoldersNextYield) {
  std::unique_ptr<CWritersTurn> holder = Take();
  EXPECT_FALSE(holder->Awaited());
  EXPECT_FALSE(holder->YieldIfAwaited(milliseconds(1000)));
  std::atomic<bool> waiterHadIt{false};
  std::atomic<bool> waiterDone{false};
  std::thread waiter([&] {
    std::unique_ptr<CWritersTurn> mine = Take(milliseconds(5000));
    waiterHadIt = true;
    std::this_thread::sleep_for(milliseconds(100));
    waiterDone = true;
  });
  const auto start = std::chrono::steady_clock::now();
  while (!holder->Awaited() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(milliseconds(1));
  EXPECT_TRUE(holder->Awaited());
  EXPECT_FALSE(waiterHadIt);
  EXPECT_TRUE(holder->YieldIfAwaited(milliseconds(5000)));
  EXPECT_TRUE(waiterHadIt);
  EXPECT_TRUE(waiterDone);  // the turn came back only after the waiter's write
  waiter.join();
  EXPECT_FALSE(holder->Awaited());
}

TEST_F(WritersTurnTest, AKilledHolderLeavesTheTurnFree) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    const std::unique_ptr<CWritersTurn> turn = CWritersTurn::Take(db.Path(), milliseconds(0));
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_THROW(Take(milliseconds(50)), CWritersTurn::CBusy);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(Take(milliseconds(0)));
  close(ready[0]);
  close(ready[1]);
}

// The engine's locks belong to the process: closing any descriptor of the
// file would drop them. A turn taken and given up while a connection of this
// process holds the right to write leaves another program kept out. (The
// other program is forked before this process opens the file: a child forked
// later would inherit the engine's own record of this process's locks.)
TEST_F(WritersTurnTest, TakingAndGivingUpTheTurnKeepsTheEnginesLocks) {
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  if (child == 0) {
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) _exit(2);
    sqlite3* other = nullptr;
    sqlite3_open_v2(db.Path().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
    const int rc = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    _exit(rc == SQLITE_BUSY ? 0 : 1);
  }
  RawDatabase holder(db.Path());
  holder.Exec("BEGIN IMMEDIATE");
  for (int i = 0; i < 3; ++i) Take().reset();
  ASSERT_EQ(write(go[1], "x", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another program could write meanwhile";
  holder.Exec("ROLLBACK");
  close(go[0]);
  close(go[1]);
}

}  // namespace
