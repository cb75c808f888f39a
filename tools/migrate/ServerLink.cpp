/*
 * Runs SQL on one libpq connection and turns failures into a MigrationError. The constructor
 * connects and sets up the session, after which Exec and Query run single statements. A bulk load
 * goes BeginCopy, then CopyData as often as needed, then EndCopy or AbandonCopy; until one of
 * those two has run, the connection takes no other statement. Fail without an argument reads the
 * connection's latest error, so it has to come before another libpq call replaces it.
 */
#include "tools/migrate/ServerLink.h"

#include <libpq-fe.h>

#include "tools/migrate/RateData.h"

namespace migrate {

// Only ASCII capitals change: "NrUnique" gives "nrunique", and the bytes of an accented UTF-8
// letter pass through untouched.
std::string Folded(const char* name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

std::string FoldedColumnList(const TableLayout& layout) {
  std::string list;
  for (const ColumnLayout& column : layout.columns) list += (list.empty() ? "\"" : ", \"") + Folded(column.name) + '"';
  return list;
}

void ResultFree::operator()(pg_result* result) const noexcept { PQclear(result); }
void ServerLink::ConnectionFinish::operator()(pg_conn* conn) const noexcept { PQfinish(conn); }

ServerLink::ServerLink(const CDatabaseName& name, const char* action) : m_shown(name.Display()), m_action(action) {
  const char* keywords[] = {"dbname", "client_encoding", "fallback_application_name", nullptr};
  // With expand_dbname set, dbname may hold a whole URI or "host=…" string; client_encoding comes
  // after it and so overrides one given there.
  const char* values[] = {name.Text().c_str(), "UTF8", "kestrane-migrate", nullptr};
  m_conn.reset(PQconnectdbParams(keywords, values, /*expand_dbname=*/1));
  if (PQstatus(m_conn.get()) != CONNECTION_OK) Fail();
  PQsetNoticeProcessor(m_conn.get(), [](void*, const char*) {}, nullptr);
  Exec("SET DateStyle = ISO");  // dates read back as "YYYY-MM-DD HH:MM:SS"
}

ServerLink::~ServerLink() = default;

void ServerLink::Fail() const { Fail(PQerrorMessage(m_conn.get())); }

void ServerLink::Fail(const char* serverMessage) const {
  std::string message = MaskPasswords(serverMessage);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  for (char& c : message)
    if (c == '\n') c = ' ';
  throw MigrationError(m_action + " de " + Quoted(m_shown) + " : " + message + ".");
}

void ServerLink::Exec(const char* sql) const {
  const ServerResult result(PQexec(m_conn.get(), sql));
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && PQresultStatus(result.get()) != PGRES_TUPLES_OK) Fail();
}

ServerResult ServerLink::Query(const std::string& sql, const std::vector<const char*>& values) const {
  ServerResult result(PQexecParams(m_conn.get(), sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                   nullptr, nullptr, 0));
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && PQresultStatus(result.get()) != PGRES_TUPLES_OK) Fail();
  return result;
}

void ServerLink::BeginCopy(const std::string& sql) const {
  const ServerResult result(PQexec(m_conn.get(), sql.c_str()));
  if (PQresultStatus(result.get()) != PGRES_COPY_IN) Fail();
}

void ServerLink::CopyData(const std::string& lines) const {
  if (PQputCopyData(m_conn.get(), lines.data(), static_cast<int>(lines.size())) != 1) Fail();
}

void ServerLink::EndCopy() const {
  if (PQputCopyEnd(m_conn.get(), nullptr) != 1) Fail();
  // The results up to the last, the first refusal kept to be told.
  std::string refusal;
  bool refused = false;
  // libpq accepts no new command until PQgetResult has returned null, so the loop drains every
  // result even after a refusal. The refusal's text is copied because it dies with its result.
  while (PGresult* raw = PQgetResult(m_conn.get())) {
    const ServerResult result(raw);
    if (PQresultStatus(raw) != PGRES_COMMAND_OK && !refused) {
      refused = true;
      refusal = PQresultErrorMessage(raw);
    }
  }
  if (refused) Fail(refusal.c_str());
}

void ServerLink::AbandonCopy() const noexcept {
  // A non-null message makes the server fail the COPY, so none of its rows stay.
  if (PQputCopyEnd(m_conn.get(), "interrompu") != 1) return;
  while (PGresult* result = PQgetResult(m_conn.get())) PQclear(result);
}

}  // namespace migrate
