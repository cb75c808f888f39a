#pragma once
// What the tests of Kestrane sources share: running a program, putting a
// rate database into a file, and comparing two databases the way the
// migration does (row digests and counters, table by table).

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "tools/migrate/RateData.h"

struct ProgramRun {
  int status = -1;
  std::string out, err;
};
ProgramRun RunProgram(const char* program, const QStringList& arguments);

// A new database file at path holding database, as the file destination writes it.
void WriteDatabaseFile(const std::string& path, const migrate::RateDatabase& database);

// Every table of actual holds exactly the rows of expected (as a set of row
// digests) and, in a numbered table, the same last number given.
void ExpectSameDatabase(const migrate::RateDatabase& expected, const migrate::RateDatabase& actual,
                        const std::string& what);

// Kestrane database files a migration starts from.
struct SourceFile {
  const char* what;
  std::function<migrate::RateDatabase(const std::string& path)> make;  // makes it, returns what it holds
  std::string line;  // printed when it is copied
};
// The Jet fixture migrated to a file by kestrane-migrate; values at the
// edges with gaps in the numbers and a counter ahead of the rows.
std::vector<SourceFile> SourceFiles();
