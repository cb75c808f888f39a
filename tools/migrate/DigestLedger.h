#pragma once
// The digests of the rows a migration wrote and of the rows it read back,
// kept on disk rather than in memory, so that a table of any size is
// compared with its copy as a whole set of rows (a destination may give a
// numbered table back in number order although the source kept it in
// another) while the memory this takes stays the engine's cache. The ledger
// is a private scratch database that never outlives the process.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/migrate/SqliteLink.h"

namespace migrate {

class DigestLedger {
 public:
  enum class Side { written, readBack };

  // Throws MigrationError.
  DigestLedger();
  DigestLedger(const DigestLedger&) = delete;
  DigestLedger& operator=(const DigestLedger&) = delete;

  // One row of table `table` (its place in MigratedTables()).
  void Add(std::size_t table, Side side, std::uint64_t digest);
  // For each of `tables` tables, how many rows written have no exact copy
  // among those read back: each digest counts as often as it was added, so
  // a row written twice and read back once leaves one missing.
  std::vector<std::size_t> MissingRows(std::size_t tables) const;

 private:
  SqliteLink m_link;
  SqliteStatement m_insert;
};

}  // namespace migrate
