#pragma once
// Another program's connection to the database, holding it while the test
// runs the code under test: the ways a file can be busy.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/RawDatabase.h"

// Runs sql on its own connection to path and keeps whatever it began until
// it is destroyed (its transaction is then rolled back).
class OtherProgram {
 public:
  OtherProgram(const std::string& path, const std::string& sql);

 private:
  RawDatabase m_db;
};

// The ways another program holds the database, for parameterized tests:
//  - a read transaction ("BEGIN; SELECT …") lets Kestrane read but not write;
//  - so does a writer that has begun a transaction (a reserved lock);
//  - a writer whose transaction has taken the whole file (an exclusive lock,
//    as when its changes outgrow its cache) lets Kestrane neither read nor write.
struct Holder {
  const char* name;
  const char* sql;
  bool blocksReaders;
};
void PrintTo(const Holder& holder, std::ostream* os);
inline constexpr Holder kHolders[] = {
    {"ReadTransaction", "BEGIN; SELECT count(*) FROM Tarifs", false},
    {"ImmediateTransaction", "BEGIN IMMEDIATE", false},
    {"ExclusiveTransaction", "BEGIN EXCLUSIVE", true},
};
inline std::string HolderName(const ::testing::TestParamInfo<Holder>& holder) { return holder.param.name; }
