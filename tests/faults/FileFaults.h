#pragma once
// A small database with one row in every table the stores keep, and the ways
// its file can be wrong: taken by another program, read-only, missing, not a
// database at all, cut short. Each fault says what the user then sees.

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/TestDatabase.h"

// Station 1 "Radio Alpha", city 1 "Brest", target 1, and for them one tariff
// period, one format list, one schedule in each discount table and one
// contact, all from 2001-09-01.
void FillOneRowPerTable(const TestDatabase& db);

struct FileFault {
  const char* name;
  // Turns the good database of db into the faulty one. What it returns keeps
  // the fault in place until it is destroyed (another program's connection,
  // a file made read-only for this thread), then undoes it.
  std::function<std::shared_ptr<void>(const TestDatabase& db)> apply;
  // What a read and a write show (%1: the table of the store); "" when
  // reading still works.
  QString readError;
  QString writeError;
};
// The message for an operation on table.
QString Message(const QString& error, const char* table);
// Whether the fault leaves a database this user may read but not write (the
// file or its folder read-only): the program knows it before it writes.
bool MayOnlyRead(const FileFault& fault);

// The faults of the file itself.
const std::vector<FileFault>& FileFaults();
// Another program holding the file, one fault per way (kHolders).
const std::vector<FileFault>& BusyFaults();
std::vector<FileFault> AllFaults();

void PrintTo(const FileFault& fault, std::ostream* os);
inline std::string FaultName(const ::testing::TestParamInfo<FileFault>& info) { return info.param.name; }

// What a failed operation must leave as it was: the database file, byte for
// byte ("<missing>" when there is none), and the names in its folder (no
// file appears, no journal is left behind).
struct FolderState {
  std::string file;
  std::vector<std::string> names;
  bool operator==(const FolderState&) const = default;
};
FolderState StateOf(const TestDatabase& db);
void PrintTo(const FolderState& state, std::ostream* os);
