#include "tools/migrate/DigestLedger.h"

#include <sqlite3.h>

namespace migrate {

DigestLedger::DigestLedger() : m_link("Comparaison de la copie avec la source") {
  // Nothing here needs to survive a crash: no journal, no sync; the sorting
  // of GROUP BY spills to files once the cache is full.
  m_link.Exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA temp_store = FILE");
  m_link.Exec("CREATE TABLE Digests (TableIndex INTEGER, Side INTEGER, Digest INTEGER)");
  m_link.Exec("BEGIN");
  m_insert = m_link.Prepare("INSERT INTO Digests VALUES (?1, ?2, ?3)");
}

void DigestLedger::Add(std::size_t table, Side side, std::uint64_t digest) {
  sqlite3_stmt* insert = m_insert.get();
  if (sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(table)) != SQLITE_OK ||
      sqlite3_bind_int(insert, 2, side == Side::written ? 1 : -1) != SQLITE_OK ||
      sqlite3_bind_int64(insert, 3, static_cast<sqlite3_int64>(digest)) != SQLITE_OK ||  // the same 64 bits
      sqlite3_step(insert) != SQLITE_DONE)
    m_link.Fail();
  sqlite3_reset(insert);
}

std::vector<std::size_t> DigestLedger::MissingRows(std::size_t tables) const {
  // Per digest, the copies written less the copies read back; what is left
  // over is missing.
  const SqliteStatement count = m_link.Prepare(
      "SELECT TableIndex, sum(Surplus) FROM (SELECT TableIndex, sum(Side) AS Surplus FROM Digests "
      "GROUP BY TableIndex, Digest) WHERE Surplus > 0 GROUP BY TableIndex");
  std::vector<std::size_t> missing(tables, 0);
  int rc;
  while ((rc = sqlite3_step(count.get())) == SQLITE_ROW) {
    const sqlite3_int64 table = sqlite3_column_int64(count.get(), 0);
    if (table >= 0 && static_cast<std::size_t>(table) < tables)
      missing[static_cast<std::size_t>(table)] = static_cast<std::size_t>(sqlite3_column_int64(count.get(), 1));
  }
  if (rc != SQLITE_DONE) m_link.Fail();
  return missing;
}

}  // namespace migrate
