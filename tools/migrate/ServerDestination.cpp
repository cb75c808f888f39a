#include "tools/migrate/ServerDestination.h"

#include <libpq-fe.h>

#include <limits>

#include "db/Schema.h"
#include "platform/CDao.h"
#include "platform/DatabaseName.h"

namespace migrate {

namespace {

std::string Quoted(const std::string& text) { return "« " + text + " »"; }

// The server folds names written without quotes to lower case, and so does
// the program's schema.
std::string Folded(const char* name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

std::string ColumnList(const TableLayout& layout) {
  std::string list;
  for (const ColumnLayout& column : layout.columns) list += (list.empty() ? "\"" : ", \"") + Folded(column.name) + '"';
  return list;
}

struct ConnectionFinish {
  void operator()(PGconn* conn) const noexcept { PQfinish(conn); }
};

struct ResultFree {
  void operator()(PGresult* result) const noexcept { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

int HexDigit(char c) { return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0'; }

class ServerDestination : public Destination {
 public:
  explicit ServerDestination(std::string conninfo)
      : m_name(std::move(conninfo)), m_shown(m_name.Display()) {
    const char* keywords[] = {"dbname", "client_encoding", "fallback_application_name", nullptr};
    const char* values[] = {m_name.Text().c_str(), "UTF8", "kestrane-migrate", nullptr};
    m_conn.reset(PQconnectdbParams(keywords, values, /*expand_dbname=*/1));
    if (PQstatus(m_conn.get()) != CONNECTION_OK) Fail();
    PQsetNoticeProcessor(m_conn.get(), [](void*, const char*) {}, nullptr);
    Exec("SET DateStyle = ISO");  // dates read back as "YYYY-MM-DD HH:MM:SS"
    std::string names, existing;
    for (const TableLayout& layout : RateTables()) names += (names.empty() ? "'" : ", '") + Folded(layout.name) + "'";
    const Result found = Query("SELECT string_agg(relname, ', ' ORDER BY relname) FROM pg_catalog.pg_class WHERE "
                               "relnamespace = current_schema()::regnamespace AND relname IN (" + names + ")");
    if (!PQgetisnull(found.get(), 0, 0))
      throw MigrationError(Quoted(m_shown) + " contient déjà des tables (" + PQgetvalue(found.get(), 0, 0) +
                           ") : rien n'est écrasé.");
  }

  ~ServerDestination() override {
    if (!m_created || m_published) return;
    PQclear(PQexec(m_conn.get(), "ROLLBACK"));
    try {
      RemoveDatabase(m_name);
    } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): the failure was told already
    }
  }

  void Write(const RateDatabase& data) override {
    try {
      CreateDatabase(m_name);
      m_created = true;
    } catch (const CDaoException& e) {
      throw MigrationError("Impossible de créer les tables dans " + Quoted(m_shown) + " : " +
                           e.GetErrorText().ToUtf8() + ".");
    }
    Exec("BEGIN");
    for (const TableData& table : data.tables) WriteTable(table);
  }

  RateDatabase ReadBack() override {
    RateDatabase data;
    for (const TableLayout& layout : RateTables()) data.tables.push_back(ReadTable(layout));
    return data;
  }

  void Publish() override {
    Exec("COMMIT");
    m_published = true;
  }

 private:
  [[noreturn]] void Fail() const {
    std::string message = MaskPasswords(PQerrorMessage(m_conn.get()));
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    for (char& c : message)
      if (c == '\n') c = ' ';
    throw MigrationError("Écriture de " + Quoted(m_shown) + " : " + message + ".");
  }

  void Exec(const char* sql) const {
    const Result result(PQexec(m_conn.get(), sql));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && PQresultStatus(result.get()) != PGRES_TUPLES_OK) Fail();
  }

  // A statement with text parameters (nullptr for NULL), in text results.
  Result Query(const std::string& sql, const std::vector<const char*>& values = {},
               const std::vector<int>& lengths = {}, const std::vector<int>& formats = {}) const {
    Result result(PQexecParams(m_conn.get(), sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                               lengths.empty() ? nullptr : lengths.data(), formats.empty() ? nullptr : formats.data(),
                               0));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && PQresultStatus(result.get()) != PGRES_TUPLES_OK) Fail();
    return result;
  }

  void WriteTable(const TableData& table) const {
    const TableLayout& layout = *table.layout;
    std::string marks;
    for (size_t i = 0; i < layout.columns.size(); ++i) marks += (i ? ", $" : "$") + std::to_string(i + 1);
    const std::string insert =
        "INSERT INTO \"" + Folded(layout.name) + "\" (" + ColumnList(layout) + ") VALUES (" + marks + ")";
    std::vector<std::string> text(layout.columns.size());
    std::vector<const char*> values(layout.columns.size());
    std::vector<int> lengths(layout.columns.size()), formats(layout.columns.size());
    static const char kEmpty = 0;
    for (const Row& row : table.rows) {
      for (size_t i = 0; i < row.size(); ++i) {
        const Value& value = row[i];
        formats[i] = 0;
        values[i] = nullptr;
        if (const auto* n = std::get_if<std::int32_t>(&value)) text[i] = std::to_string(*n);
        else if (const auto* h = std::get_if<std::int16_t>(&value)) text[i] = std::to_string(*h);  // the signed pattern
        else if (const auto* s = std::get_if<std::string>(&value)) text[i] = *s;
        else if (const auto* date = std::get_if<DateTime>(&value)) text[i] = date->ToIso();
        if (const auto* bytes = std::get_if<Bytes>(&value)) {
          values[i] = bytes->empty() ? &kEmpty : reinterpret_cast<const char*>(bytes->data());  // empty, not NULL
          lengths[i] = static_cast<int>(bytes->size());
          formats[i] = 1;
        } else if (!std::holds_alternative<std::monostate>(value)) {
          values[i] = text[i].c_str();
        }
      }
      Query(insert, values, lengths, formats);
    }
    if (!layout.numbered) return;
    // The next row the program adds gets one more than the last number given.
    const std::string last = std::to_string(std::max(table.lastNumberGiven, 1));
    Query("SELECT setval(pg_get_serial_sequence($1, 'nrunique'), $2, $3)",
          {Folded(layout.name).c_str(), last.c_str(), table.lastNumberGiven > 0 ? "true" : "false"});
  }

  Value ReadValue(const PGresult* result, int row, int i, const TableLayout& layout) const {
    if (PQgetisnull(result, row, i)) return std::monostate{};
    const std::string text(PQgetvalue(result, row, i), static_cast<size_t>(PQgetlength(result, row, i)));
    auto unexpected = [&]() {
      return MigrationError("Relecture de " + Quoted(m_shown) + " : valeur inattendue dans la colonne " +
                            Quoted(layout.columns[static_cast<size_t>(i)].name) + " de la table " +
                            Quoted(layout.name) + ".");
    };
    switch (layout.columns[static_cast<size_t>(i)].kind) {
      case ColumnKind::Integer32: {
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
        for (size_t at = 2; at < text.size(); at += 2)
          bytes.push_back(static_cast<unsigned char>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1])));
        return bytes;
      }
    }
    throw unexpected();
  }

  TableData ReadTable(const TableLayout& layout) const {
    TableData table;
    table.layout = &layout;
    const Result rows = Query("SELECT " + ColumnList(layout) + " FROM \"" + Folded(layout.name) + "\" ORDER BY rowid");
    for (int r = 0; r < PQntuples(rows.get()); ++r) {
      Row row;
      for (int i = 0; i < PQnfields(rows.get()); ++i) row.push_back(ReadValue(rows.get(), r, i, layout));
      table.rows.push_back(std::move(row));
    }
    if (layout.numbered) {
      // The number the sequence gave last (none yet: one less than the next).
      table.lastNumberGiven = HighestNumber(table);
      table.counterOrigin = CounterOrigin::highestPresent;
      const Result sequence = Query("SELECT pg_get_serial_sequence($1, 'nrunique')", {Folded(layout.name).c_str()});
      const Result counter = Query(std::string("SELECT last_value - CASE WHEN is_called THEN 0 ELSE 1 END FROM ") +
                                   PQgetvalue(sequence.get(), 0, 0));
      const long long stored = std::stoll(PQgetvalue(counter.get(), 0, 0));
      if (stored >= table.lastNumberGiven && stored <= std::numeric_limits<std::int32_t>::max()) {
        table.lastNumberGiven = static_cast<std::int32_t>(stored);
        table.counterOrigin = CounterOrigin::storedCounter;
      }
    }
    return table;
  }

  CDatabaseName m_name;
  std::string m_shown;  // the name for people: no password
  std::unique_ptr<PGconn, ConnectionFinish> m_conn;
  bool m_created = false;
  bool m_published = false;
};

}  // namespace

std::unique_ptr<Destination> NewServerDestination(const std::string& conninfo) {
  return std::make_unique<ServerDestination>(conninfo);
}

}  // namespace migrate
