/*
 * Streams a Kestrane SQLite file to a RowSink over one read-only connection and in one
 * transaction. FileReader first checks the columns of all migrated tables, then walks the same
 * list again, sending a table's rows or, where the check returned false, calling GiveEmpty.
 * Between BeginTable and EndTable values pass through ReadValue, which refuses what the column's
 * kind cannot hold. For a numbered table, the highest number seen and the one kept in
 * sqlite_sequence come together in its EndTable.
 */
#include "tools/migrate/KestraneFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "tools/migrate/SqliteLink.h"
#include "tools/migrate/WholeDatabase.h"

namespace migrate {

namespace {

class FileReader {
 public:
  FileReader(const std::string& path, const std::string& shownName)
      : m_shown(shownName), m_link(path, "Lecture de " + Quoted(shownName), /*readOnly=*/true) {}

  void Read(RowSink& sink) {
    // One read transaction: everything below sees the same committed state.
    m_link.Exec("BEGIN");
    // Filled in the order of MigratedTables(), so that held[t] and MigratedTables()[t] below speak
    // of the same table.
    std::vector<bool> held;
    for (const TableLayout& layout : MigratedTables())
      held.push_back(CheckKestraneTable(m_shown, layout, Columns(layout.name)));
    // SQLite creates sqlite_sequence only along with the first AUTOINCREMENT table, and preparing
    // a query on a missing table fails. This has to be set before ReadTable, whose StoredCounter
    // relies on it.
    m_hasSequences = !Columns("sqlite_sequence").empty();
    for (size_t t = 0; t < held.size(); ++t) {
      const TableLayout& layout = MigratedTables()[t];
      if (held[t])
        ReadTable(layout, sink);
      else
        GiveEmpty(layout, sink);
    }
    m_link.Exec("COMMIT");
  }

 private:
  // An unknown table gives no rows here rather than an error, so an empty result means that the
  // table is absent.
  std::vector<std::string> Columns(const char* table) const {
    SqliteStatement names = m_link.Prepare("SELECT name FROM pragma_table_info(?1)");
    sqlite3_bind_text(names.get(), 1, table, -1, SQLITE_STATIC);
    std::vector<std::string> columns;
    int rc;
    while ((rc = sqlite3_step(names.get())) == SQLITE_ROW)
      columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 0)));
    if (rc != SQLITE_DONE) m_link.Fail();
    return columns;
  }

  // An ordinary SQLite column can hold values of another type than it declares, so the type is
  // checked value by value. NULL passes for any kind, as monostate.
  Value ReadValue(sqlite3_stmt* stmt, int i, const TableLayout& layout) const {
    const ColumnKind kind = layout.columns[static_cast<size_t>(i)].kind;
    const int type = sqlite3_column_type(stmt, i);
    if (type == SQLITE_NULL) return std::monostate{};
    auto unexpected = [&]() {
      return MigrationError("Lecture de " + Quoted(m_shown) + " : valeur inattendue dans la colonne " +
                            Quoted(layout.columns[static_cast<size_t>(i)].name) + " de la table " +
                            Quoted(layout.name) + ".");
    };
    switch (kind) {
      case ColumnKind::Integer32:
      case ColumnKind::Integer16: {
        if (type != SQLITE_INTEGER) throw unexpected();
        const sqlite3_int64 n = sqlite3_column_int64(stmt, i);
        if (kind == ColumnKind::Integer16) {
          // Narrowing would change the number silently: 40000 is above 32767, so it is refused
          // instead of becoming -25536.
          if (n < std::numeric_limits<std::int16_t>::min() || n > std::numeric_limits<std::int16_t>::max())
            throw unexpected();
          return static_cast<std::int16_t>(n);
        }
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
          throw unexpected();
        return static_cast<std::int32_t>(n);
      }
      case ColumnKind::Text:
      case ColumnKind::DateTime: {
        if (type != SQLITE_TEXT) throw unexpected();
        // The length comes from SQLite, not from a terminator, so a NUL inside the text does not
        // cut it short.
        std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                         static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
        if (kind == ColumnKind::Text) return text;
        const std::optional<DateTime> date = DateTime::FromIso(text);
        if (!date) throw unexpected();
        return *date;
      }
      case ColumnKind::Bytes: {
        if (type != SQLITE_BLOB) throw unexpected();
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
        // SQLite returns a null pointer for a blob of length zero; the value is then empty Bytes,
        // distinct from the monostate of a NULL.
        return Bytes(bytes, bytes + (bytes ? sqlite3_column_bytes(stmt, i) : 0));
      }
    }
    throw unexpected();
  }

  void ReadTable(const TableLayout& layout, RowSink& sink) const {
    sink.BeginTable(layout);
    SqliteStatement select =
        m_link.Prepare("SELECT " + ColumnList(layout) + " FROM \"" + layout.name + "\" ORDER BY rowid");
    std::int32_t highest = 0;
    // One Row serves the whole table and is overwritten on the next pass, so a sink that keeps a
    // row needs its own copy.
    Row row(layout.columns.size());
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      for (size_t i = 0; i < layout.columns.size(); ++i) row[i] = ReadValue(select.get(), static_cast<int>(i), layout);
      // A numbered table has its number in the first column. Numbers 3, 7, 5 leave highest at 7;
      // an empty table leaves it at 0.
      if (const auto* n = std::get_if<std::int32_t>(&row.front()); n && layout.numbered) highest = std::max(highest, *n);
      sink.AddRow(row);
    }
    // The loop also stops on an error, which must not pass for the end of the table.
    if (rc != SQLITE_DONE) m_link.Fail();
    sink.EndTable(layout.numbered ? Counter(layout, highest) : TableEnd{});
  }

  // The engine numbers an AUTOINCREMENT table from max(seq, highest rowid) + 1.
  TableEnd Counter(const TableLayout& layout, std::int32_t highest) const {
    return NumberedTableEnd(highest, StoredCounter(layout));
  }

  // The table's seq in sqlite_sequence, when the file keeps one for it.
  std::optional<std::int64_t> StoredCounter(const TableLayout& layout) const {
    if (!m_hasSequences) return std::nullopt;
    SqliteStatement seq = m_link.Prepare("SELECT seq FROM sqlite_sequence WHERE name = ?1");
    sqlite3_bind_text(seq.get(), 1, layout.name, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(seq.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) m_link.Fail();
    // SQLite adds a table's line to sqlite_sequence at its first insert, so a table never filled
    // has none.
    if (rc != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(seq.get(), 0);
  }

  std::string m_shown;
  SqliteLink m_link;
  bool m_hasSequences = false;
};

}  // namespace

void ReadKestraneFile(const std::string& path, const std::string& shownName, RowSink& sink) {
  FileReader(path, shownName).Read(sink);
}

RateDatabase ReadKestraneFile(const std::string& path, const std::string& shownName) {
  return Gather([&](RowSink& sink) { ReadKestraneFile(path, shownName, sink); });
}

}  // namespace migrate
