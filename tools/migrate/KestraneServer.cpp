/*
 * Streams the same tables from a PostgreSQL server to a RowSink, reading values in their text form
 * through libpq. ServerReader checks the columns of all migrated tables before the first
 * BeginTable, then reads them one after another through a cursor, calling GiveEmpty where the
 * check returned false. The cursor and a consistent view across tables both depend on an open
 * transaction: the overload taking a CDatabaseName opens one, while the overload taking a
 * ServerLink leaves that to its caller.
 */
#include "tools/migrate/KestraneServer.h"

#include <libpq-fe.h>

#include <algorithm>
#include <limits>

#include "tools/migrate/ServerLink.h"
#include "tools/migrate/WholeDatabase.h"

namespace migrate {

namespace {

// The tests go from the highest character range down, since 'a' > 'A' > '0' in ASCII: 'f' gives
// 15, 'C' gives 12, '7' gives 7. The caller must pass a hexadecimal digit; nothing is checked
// here.
int HexDigit(char c) { return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0'; }

class ServerReader {
 public:
  explicit ServerReader(const ServerLink& link) : m_link(link) {}

  void Read(RowSink& sink) const {
    std::vector<bool> held;
    for (const TableLayout& layout : MigratedTables())
      held.push_back(CheckKestraneTable(m_link.Shown(), layout, Columns(layout)));
    for (size_t t = 0; t < held.size(); ++t) {
      const TableLayout& layout = MigratedTables()[t];
      if (held[t])
        ReadTable(layout, sink);
      else
        GiveEmpty(layout, sink);
    }
  }

 private:
  // to_regclass yields NULL for an unknown table, which matches no row, so an empty result means
  // that the table is absent. quote_ident keeps the name from being reinterpreted when to_regclass
  // parses it. System columns have attnum below 1, and dropped columns keep their line in
  // pg_attribute, hence the two filters.
  std::vector<std::string> Columns(const TableLayout& layout) const {
    const std::string table = Folded(layout.name);
    const ServerResult names =
        m_link.Query("SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass(quote_ident($1)) "
                     "AND attnum > 0 AND NOT attisdropped",
                     {table.c_str()});
    std::vector<std::string> columns;
    for (int r = 0; r < PQntuples(names.get()); ++r) columns.emplace_back(PQgetvalue(names.get(), r, 0));
    return columns;
  }

  Value ReadValue(const PGresult* result, int row, int i, const TableLayout& layout) const {
    // libpq returns an empty string for NULL too, so only this test tells a NULL from an empty
    // text.
    if (PQgetisnull(result, row, i)) return std::monostate{};
    const std::string text(PQgetvalue(result, row, i), static_cast<size_t>(PQgetlength(result, row, i)));
    auto unexpected = [&]() {
      return MigrationError("Lecture de " + Quoted(m_link.Shown()) + " : valeur inattendue dans la colonne " +
                            Quoted(layout.columns[static_cast<size_t>(i)].name) + " de la table " +
                            Quoted(layout.name) + ".");
    };
    switch (layout.columns[static_cast<size_t>(i)].kind) {
      case ColumnKind::Integer32: {
        // Parsed wider than the target so that the range test sees the real number: 3000000000 is
        // above 2147483647 and is refused, not wrapped.
        const long long n = std::stoll(text);
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
          throw unexpected();
        return static_cast<std::int32_t>(n);
      }
      case ColumnKind::Integer16: {
        const long long n = std::stoll(text);
        if (n < std::numeric_limits<std::int16_t>::min() || n > std::numeric_limits<std::int16_t>::max())
          throw unexpected();
        return static_cast<std::int16_t>(n);
      }
      case ColumnKind::Text: return text;
      case ColumnKind::DateTime: {
        const std::optional<DateTime> date = DateTime::FromIso(text);
        if (!date) throw unexpected();
        return *date;
      }
      case ColumnKind::Bytes: {  // "\x" and two hexadecimal digits a byte
        if (text.size() < 2 || text.compare(0, 2, "\\x") != 0 || text.size() % 2 != 0) throw unexpected();
        Bytes bytes;
        // The prefix is skipped and digits are taken in pairs: "\x4a6F" gives 4 * 16 + 10 = 74,
        // then 6 * 16 + 15 = 111. A bare "\x" gives empty Bytes, not NULL.
        for (size_t at = 2; at < text.size(); at += 2)
          bytes.push_back(static_cast<unsigned char>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1])));
        return bytes;
      }
    }
    throw unexpected();
  }

  // Through a cursor, a batch of rows at a time: a result holding the whole
  // table would hold the whole table in memory.
  void ReadTable(const TableLayout& layout, RowSink& sink) const {
    sink.BeginTable(layout);
    // PostgreSQL refuses a cursor like this one outside a transaction block. It has no built-in
    // rowid either, so the table needs a column of that name.
    m_link.Exec(("DECLARE kestrane_rows NO SCROLL CURSOR FOR SELECT " + FoldedColumnList(layout) + " FROM \"" +
                 Folded(layout.name) + "\" ORDER BY rowid").c_str());
    std::int32_t highest = 0;
    Row row(layout.columns.size());
    for (;;) {
      const ServerResult rows = m_link.Query("FETCH FORWARD " + std::to_string(kRowsPerFetch) + " FROM kestrane_rows");
      // Only an empty batch ends the loop: 600 rows come as 256, 256 and 88, then one more fetch
      // finds none.
      if (PQntuples(rows.get()) == 0) break;
      for (int r = 0; r < PQntuples(rows.get()); ++r) {
        // The select list must have as many columns as the layout, in the same order, since i
        // indexes the result, row and layout.columns alike.
        for (int i = 0; i < PQnfields(rows.get()); ++i)
          row[static_cast<size_t>(i)] = ReadValue(rows.get(), r, i, layout);
        if (const auto* n = std::get_if<std::int32_t>(&row.front()); n && layout.numbered) highest = std::max(highest, *n);
        sink.AddRow(row);
      }
    }
    // The next table declares a cursor of the same name in the same transaction, which would fail
    // while this one is open.
    m_link.Exec("CLOSE kestrane_rows");
    sink.EndTable(layout.numbered ? Counter(layout, highest) : TableEnd{});
  }

  // A sequence stands outside transactions: a row added after the snapshot
  // may have moved it on, which leaves an unused number in the copy, never
  // one given twice.
  TableEnd Counter(const TableLayout& layout, std::int32_t highest) const {
    const std::string name = Folded(layout.name);
    const ServerResult sequence = m_link.Query("SELECT pg_get_serial_sequence($1, 'nrunique')", {name.c_str()});
    // NULL means that no sequence belongs to the nrunique column, so the highest number read is
    // all there is to go by.
    if (PQgetisnull(sequence.get(), 0, 0)) return NumberedTableEnd(highest, std::nullopt);
    // The number the sequence gave last (none yet: one less than the next).
    const ServerResult counter = m_link.Query(std::string("SELECT last_value - CASE WHEN is_called THEN 0 ELSE 1 END FROM ") +
                                              PQgetvalue(sequence.get(), 0, 0));
    // A sequence that last gave 12 yields 12; a fresh one starting at 1 has is_called false and
    // yields 1 - 1 = 0.
    return NumberedTableEnd(highest, std::stoll(PQgetvalue(counter.get(), 0, 0)));
  }

  // A Tarifs row is some 2.7 kB as text: a few hundred rows a fetch keep
  // the round trips few and the batch small.
  static constexpr int kRowsPerFetch = 256;

  // Not owned: the link must outlive the reader.
  const ServerLink& m_link;
};

}  // namespace

// Begins no transaction itself; the link must already be in one, and it is still open on return.
void ReadKestraneServer(const ServerLink& link, RowSink& sink) { ServerReader(link).Read(sink); }

void ReadKestraneServer(const CDatabaseName& name, RowSink& sink) {
  const ServerLink link(name, "Lecture");
  // At this level the statements share one snapshot. Under READ COMMITTED each table's cursor
  // would take its own, and tables read at different moments could disagree.
  link.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
  ReadKestraneServer(link, sink);
  link.Exec("COMMIT");
}

RateDatabase ReadKestraneServer(const CDatabaseName& name) {
  return Gather([&name](RowSink& sink) { ReadKestraneServer(name, sink); });
}

}  // namespace migrate
