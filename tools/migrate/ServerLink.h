#pragma once
// A connection to a Kestrane database on a PostgreSQL server for the
// migration: the server destination writes through one, and the server
// reader reads through one. Text travels as UTF-8 and dates as
// "YYYY-MM-DD HH:MM:SS". Every failure becomes a MigrationError that says
// what was being done and where, never with a password: "<action> de
// « <database> » : <the server's message>."

#include <memory>
#include <string>
#include <vector>

#include "platform/DatabaseName.h"

struct pg_conn;
struct pg_result;

namespace migrate {

struct TableLayout;

// The server folds names written without quotes to lower case, and so does
// the program's schema.
std::string Folded(const char* name);
// The table's columns in their order, folded and quoted for SQL.
std::string FoldedColumnList(const TableLayout& layout);

struct ResultFree {
  void operator()(pg_result* result) const noexcept;
};
using ServerResult = std::unique_ptr<pg_result, ResultFree>;

class ServerLink {
 public:
  // Connects to the database name gives (as written, libpq's conventions
  // applying). action names what the link is for in its messages: "Lecture".
  ServerLink(const CDatabaseName& name, const char* action);
  ~ServerLink();
  ServerLink(const ServerLink&) = delete;
  ServerLink& operator=(const ServerLink&) = delete;

  pg_conn* Handle() const { return m_conn.get(); }
  // The database's name for people: no password.
  const std::string& Shown() const { return m_shown; }

  void Exec(const char* sql) const;
  // A statement with text parameters (nullptr for NULL), giving text
  // results.
  ServerResult Query(const std::string& sql, const std::vector<const char*>& values = {}) const;
  [[noreturn]] void Fail() const;

  // COPY … FROM STDIN: sql starts it, CopyData sends lines of its text
  // format as they come (libpq holds a few kilobytes before it sends them),
  // EndCopy ends it and throws what the server refused. AbandonCopy ends a
  // COPY under way as failed, for a link about to roll back.
  void BeginCopy(const std::string& sql) const;
  void CopyData(const std::string& lines) const;
  void EndCopy() const;
  void AbandonCopy() const noexcept;

 private:
  [[noreturn]] void Fail(const char* serverMessage) const;

  struct ConnectionFinish {
    void operator()(pg_conn* conn) const noexcept;
  };
  std::string m_shown;
  std::string m_action;
  std::unique_ptr<pg_conn, ConnectionFinish> m_conn;
};

}  // namespace migrate
