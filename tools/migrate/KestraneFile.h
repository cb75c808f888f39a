#pragma once
// Reading a Kestrane database file: the source of a migration that starts
// from one, and what the file destination reads back.

#include <string>

#include "tools/migrate/RateData.h"
#include "tools/migrate/RowStream.h"

namespace migrate {

// Hands every row of the nine tables to sink as it is read, in the order
// the file keeps them, with the counters of Villes, Stations and Cibles at
// the end of their tables, all in one read transaction: a program writing
// the file meanwhile is wholly in the copy or not at all. The counter is the
// one the tables number from (sqlite_sequence, which remembers deleted
// numbers), else the highest number present, which is what a table without
// that record numbers from.
//
// shownName is the file's name in messages. Throws MigrationError with a
// French message when the file cannot be read, or lacks one of the tables or
// columns (no Kestrane database: refused before the first row goes out), or
// holds a value of another kind than its column's.
void ReadKestraneFile(const std::string& path, const std::string& shownName, RowSink& sink);
// The same, gathered whole (a small file).
RateDatabase ReadKestraneFile(const std::string& path, const std::string& shownName);
inline RateDatabase ReadKestraneFile(const std::string& path) { return ReadKestraneFile(path, path); }

}  // namespace migrate
