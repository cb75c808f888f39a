// The temporary file a migration into a file builds the database in never
// outlives it: an interruption (Ctrl-C, SIGTERM) removes it with its journal,
// and what a killed run left is removed by the next run on the same DEST.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "tests/migrate/LegacyFixture.h"
#include "tests/migrate/MigrateTool.h"
#include "tools/migrate/SqliteDestination.h"
#include "tools/migrate/TemporaryFile.h"
#include "tools/migrate/WholeDatabase.h"

using namespace migrate;

namespace {

// The migration is interrupted once the rows are written, while the engine
// keeps a journal beside the file.
TEST(TemporaryFileTest, AnInterruptionRemovesTheTemporaryFileAndItsJournal) {
  for (int signal : {SIGINT, SIGTERM}) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string dest = folder + "/ondavera.mdb";
    EXPECT_EXIT(
        {
          std::unique_ptr<Destination> destination = NewFileDestination(dest);
          WriteWhole(*destination, EdgeValueDatabase());
          std::ofstream(TemporaryNameFor(dest) + "-journal") << "journal";
          std::raise(signal);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(FilesIn(folder), QStringList{}) << signal;
  }
}

TEST(TemporaryFileTest, WhatAKilledRunLeftIsRemovedByTheNextRunOnTheSameDestination) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const pid_t gone = ::fork();  // a process number no live process has
  if (gone == 0) std::_Exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone), live = std::to_string(::getpid());
  const QStringList left = {"ondavera.mdb.kestrane-migrate-" + QString::fromStdString(dead),
                            "ondavera.mdb.kestrane-migrate-" + QString::fromStdString(dead) + "-journal",
                            "ondavera.mdb.kestrane-migrate-" + QString::fromStdString(dead) + "-wal"};
  const QStringList others = {"autre.mdb.kestrane-migrate-" + QString::fromStdString(dead),       // another DEST
                              "ondavera.mdb.kestrane-migrate-" + QString::fromStdString(live),    // a live run
                              "ondavera.mdb.kestrane-migrate-" + QString::fromStdString(dead) + ".bak",
                              "ondavera.mdb.kestrane-migrate-"};
  for (const QString& name : left + others) std::ofstream(folder + "/" + name.toStdString()) << "x";

  const ToolResult result = RunMigrateTool(LegacyFixturePath(), folder + "/ondavera.mdb");
  EXPECT_EQ(result.status, 0) << result.err.toStdString();
  QStringList expected = others;
  expected << "ondavera.mdb";
  expected.sort();
  EXPECT_EQ(FilesIn(folder), expected);
}

}  // namespace
