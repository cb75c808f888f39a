/*
 * Writes a rate database to a PostgreSQL server over one connection and one transaction. The
 * constructor connects and refuses a database that already has the tables; Write opens the
 * transaction, creates the tables and fills them; ReadBack reads them over the same connection,
 * and Publish commits. Destruction without a successful Publish rolls back.
 */
#include "tools/migrate/ServerDestination.h"

#include <libpq-fe.h>

#include "db/Schema.h"
#include "tools/migrate/KestraneServer.h"
#include "tools/migrate/ServerLink.h"

namespace migrate {

namespace {

class ServerDestination : public Destination {
 public:
  explicit ServerDestination(std::string conninfo) : m_name(std::move(conninfo)), m_link(m_name, "Écriture") {
    std::string names;
    for (const TableLayout& layout : RateTables()) names += (names.empty() ? "'" : ", '") + Folded(layout.name) + "'";
    // pg_class lists views, indexes and sequences too, so any relation bearing one of these names
    // is a reason to refuse. When none does, string_agg still returns one row, holding NULL.
    const ServerResult found =
        m_link.Query("SELECT string_agg(relname, ', ' ORDER BY relname) FROM pg_catalog.pg_class WHERE "
                     "relnamespace = current_schema()::regnamespace AND relname IN (" + names + ")");
    if (!PQgetisnull(found.get(), 0, 0))
      throw MigrationError(Quoted(m_link.Shown()) + " contient déjà des tables (" + PQgetvalue(found.get(), 0, 0) +
                           ") : rien n'est écrasé.");
  }

  // Nothing was committed: the server takes back the tables with the rows,
  // as it does when the program is killed or the connection lost.
  ~ServerDestination() override {
    // Calls libpq directly because Exec throws on failure, which a destructor must not do. Without
    // an open transaction, ROLLBACK merely draws a warning.
    if (!m_published) PQclear(PQexec(m_link.Handle(), "ROLLBACK"));
  }

  // The tables and their rows go in one transaction, which only Publish
  // commits.
  void Write(const RateDatabase& data) override {
    m_link.Exec("BEGIN");
    // PostgreSQL creates tables inside the transaction, so a rollback removes them too.
    m_link.Exec(ServerSchemaScript().c_str());
    for (const TableData& table : data.tables) WriteTable(table);
  }

  // Inside the transaction that wrote it, not yet committed.
  RateDatabase ReadBack() override { return ReadKestraneServer(m_link); }

  void Publish() override {
    m_link.Exec("COMMIT");
    // Set after Exec returns, so a COMMIT that throws still leads to the rollback.
    m_published = true;
  }

 private:
  void WriteTable(const TableData& table) const {
    const TableLayout& layout = *table.layout;
    std::string marks;
    // Parameters are numbered from 1: three columns give "$1, $2, $3".
    for (size_t i = 0; i < layout.columns.size(); ++i) marks += (i ? ", $" : "$") + std::to_string(i + 1);
    const std::string insert =
        "INSERT INTO \"" + Folded(layout.name) + "\" (" + FoldedColumnList(layout) + ") VALUES (" + marks + ")";
    // Reused from row to row. text owns the characters that values points to, so it has to stay
    // unchanged until Query returns.
    std::vector<std::string> text(layout.columns.size());
    std::vector<const char*> values(layout.columns.size());
    std::vector<int> lengths(layout.columns.size()), formats(layout.columns.size());
    static const char kEmpty = 0;
    for (const Row& row : table.rows) {
      for (size_t i = 0; i < row.size(); ++i) {
        const Value& value = row[i];
        // Reset for each value, or a column would keep the binary format or pointer of the row
        // before. A value left at nullptr is sent as NULL.
        formats[i] = 0;
        values[i] = nullptr;
        if (const auto* n = std::get_if<std::int32_t>(&value)) text[i] = std::to_string(*n);
        else if (const auto* h = std::get_if<std::int16_t>(&value)) text[i] = std::to_string(*h);  // the signed pattern
        else if (const auto* s = std::get_if<std::string>(&value)) text[i] = *s;
        else if (const auto* date = std::get_if<DateTime>(&value)) text[i] = date->ToIso();
        if (const auto* bytes = std::get_if<Bytes>(&value)) {
          values[i] = bytes->empty() ? &kEmpty : reinterpret_cast<const char*>(bytes->data());  // empty, not NULL
          // libpq uses the length for binary parameters and ignores it for text.
          lengths[i] = static_cast<int>(bytes->size());
          formats[i] = 1;
        } else if (!std::holds_alternative<std::monostate>(value)) {
          values[i] = text[i].c_str();
        }
      }
      m_link.Query(insert, values, lengths, formats);
    }
    if (!layout.numbered) return;
    // The next row the program adds gets one more than the last number given.
    const std::string last = std::to_string(std::max(table.lastNumberGiven, 1));
    const std::string name = Folded(layout.name);
    // setval refuses a number below the sequence's minimum, 1 by default. A last number of 7 is
    // stored as 7, true, and the next is 8; 0 is stored as 1, false, so the next is 1 and
    // ReadCounter gets back 0.
    m_link.Query("SELECT setval(pg_get_serial_sequence($1, 'nrunique'), $2, $3)",
                 {name.c_str(), last.c_str(), table.lastNumberGiven > 0 ? "true" : "false"});
  }

  // Declared before m_link, which is constructed from it.
  CDatabaseName m_name;
  ServerLink m_link;
  bool m_published = false;
};

}  // namespace

std::unique_ptr<Destination> NewServerDestination(const std::string& conninfo) {
  return std::make_unique<ServerDestination>(conninfo);
}

}  // namespace migrate
