#pragma once
// Another program's connection to the database, holding it while the test
// runs the code under test: the ways a file can be busy, and on a server
// another Kestrane writer.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "tests/support/RawDatabase.h"
#include "tests/support/TestDatabase.h"

class CDaoDatabase;

// The ways another program holds the database, for parameterized tests:
//  - a read transaction ("BEGIN; SELECT …") lets Kestrane read but not write;
//  - so does a writer that has begun a transaction (a reserved lock);
//  - a writer whose transaction has taken the whole file (an exclusive lock,
//    as when its changes outgrow its cache) lets Kestrane neither read nor write;
//  - on a server, another Kestrane writer (sql is nullptr) keeps Kestrane's
//    writes out, never its reads.
struct Holder {
  const char* name;
  const char* sql;
  bool blocksReaders;
  TestEngine engine = TestEngine::File;
};
void PrintTo(const Holder& holder, std::ostream* os);
inline constexpr Holder kHolders[] = {
    {"ReadTransaction", "BEGIN; SELECT count(*) FROM Tarifs", false},
    {"ImmediateTransaction", "BEGIN IMMEDIATE", false},
    {"ExclusiveTransaction", "BEGIN EXCLUSIVE", true},
};
inline constexpr Holder kServerWriter = {"AnotherWriter", nullptr, false, TestEngine::Server};
inline std::string HolderName(const ::testing::TestParamInfo<Holder>& holder) { return holder.param.name; }

// Keeps whatever it began until it is destroyed (a transaction is then
// rolled back, a writer's hold let go).
class OtherProgram {
 public:
  // Runs sql on its own connection to the file at path.
  OtherProgram(const std::string& path, const std::string& sql);
  // Holds db as holder says.
  OtherProgram(const TestDatabase& db, const Holder& holder);
  ~OtherProgram();

 private:
  ScopedBusyTimeout m_shortWait{kShortWaitMs};
  std::unique_ptr<RawDatabase> m_file;
  std::unique_ptr<CDaoDatabase> m_writer;
};
