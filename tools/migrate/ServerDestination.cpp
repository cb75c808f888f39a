#include "tools/migrate/ServerDestination.h"

#include <libpq-fe.h>

#include <strings.h>

#include <algorithm>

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
    if (m_copying) m_link.AbandonCopy();
    if (!m_published) PQclear(PQexec(m_link.Handle(), "ROLLBACK"));
  }

  // The tables and their rows go in one transaction, which only Publish
  // commits.
  void Create() override {
    m_link.Exec("BEGIN");
    m_link.Exec(ServerSchemaScript().c_str());
  }

  // Each table's rows go in one COPY, a line of its text format a row,
  // sent as they come.
  // The journal's lines keep who wrote them and when: the trigger that
  // stamps a new line with the session's login and the time rests while
  // the copy runs (this session owns the tables it just created).
  void BeginTable(const TableLayout& layout) override {
    m_layout = &layout;
    m_stamping = strcasecmp(layout.name, JournalTable().name) == 0 ? CDbConnection::ServerStampingTriggerName(JournalTable())
                                                                   : std::string();
    if (!m_stamping.empty()) SetStamping("DISABLE");
    m_link.BeginCopy("COPY \"" + Folded(layout.name) + "\" (" + FoldedColumnList(layout) + ") FROM STDIN");
    m_copying = true;
  }

  void AddRow(const Row& row) override {
    m_line.clear();
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) m_line += '\t';
      AppendCopyValue(m_line, row[i]);
    }
    m_line += '\n';
    m_link.CopyData(m_line);
  }

  void EndTable(const TableEnd& end) override {
    m_copying = false;
    m_link.EndCopy();
    if (!m_stamping.empty()) SetStamping("ENABLE");
    if (!m_layout->numbered) return;
    // The next row the program adds gets one more than the last number given.
    const std::string last = std::to_string(std::max(end.lastNumberGiven, 1));
    const std::string name = Folded(m_layout->name);
    m_link.Query("SELECT setval(pg_get_serial_sequence($1, 'nrunique'), $2, $3)",
                 {name.c_str(), last.c_str(), end.lastNumberGiven > 0 ? "true" : "false"});
  }

  // Nothing to finish: the rows are read back inside the transaction that
  // wrote them.
  void Complete() override {}

  // Inside the transaction that wrote it, not yet committed.
  void ReadBack(RowSink& sink) override { ReadKestraneServer(m_link, sink); }

  void Publish() override {
    m_link.Exec("COMMIT");
    // Set after Exec returns, so a COMMIT that throws still leads to the rollback.
    m_published = true;
  }

 private:
  void SetStamping(const char* what) {
    m_link.Exec(("ALTER TABLE \"" + Folded(m_layout->name) + "\" " + what + " TRIGGER \"" + m_stamping + "\"").c_str());
  }

  // A value in COPY's text format: \N for NULL; in a text, the backslash,
  // the tab between values and the line ends escaped; a byte array in the
  // hexadecimal form "\x…", its backslash escaped too.
  static void AppendCopyValue(std::string& line, const Value& value) {
    if (std::holds_alternative<std::monostate>(value)) line += "\\N";
    else if (const auto* n = std::get_if<std::int32_t>(&value)) line += std::to_string(*n);
    else if (const auto* h = std::get_if<std::int16_t>(&value)) line += std::to_string(*h);  // the signed pattern
    else if (const auto* date = std::get_if<DateTime>(&value)) line += date->ToIso();
    else if (const auto* text = std::get_if<std::string>(&value)) {
      for (char c : *text) {
        switch (c) {
          case '\\': line += "\\\\"; break;
          case '\t': line += "\\t"; break;
          case '\n': line += "\\n"; break;
          case '\r': line += "\\r"; break;
          default: line += c;
        }
      }
    } else if (const auto* bytes = std::get_if<Bytes>(&value)) {
      static constexpr char kDigits[] = "0123456789abcdef";
      line += "\\\\x";  // empty, not NULL, when there are no bytes
      for (unsigned char b : *bytes) {
        line += kDigits[b >> 4];
        line += kDigits[b & 15];
      }
    }
  }

  CDatabaseName m_name;
  ServerLink m_link;
  // While a table's rows are written: the table, whether its COPY is under
  // way, and the line of the row being sent.
  const TableLayout* m_layout = nullptr;
  std::string m_stamping;  // the trigger that rests while the table at hand is copied
  bool m_copying = false;
  std::string m_line;
  bool m_published = false;
};

}  // namespace

std::unique_ptr<Destination> NewServerDestination(const std::string& conninfo) {
  return std::make_unique<ServerDestination>(conninfo);
}

}  // namespace migrate
