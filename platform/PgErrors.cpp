#include "platform/PgErrors.h"

#include <cstring>
#include <string>

#include "platform/DatabaseName.h"

namespace {

// The server's error code: its five SQLSTATE characters packed six bits each,
// as the server itself numbers them.
int PackedSqlState(const char* state) {
  if (!state || std::strlen(state) != 5) return 0;
  int code = 0;
  for (int i = 0; i < 5; ++i) code += ((state[i] - '0') & 0x3F) << (6 * i);
  return code;
}

// A message on one line, without a password: libpq's texts end with a line
// break and may carry a hint on the next line.
CString OneLine(const char* text) {
  std::string line;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\n' || *p == '\r' || *p == '\t') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += *p;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return CString::FromUtf8(MaskPasswords(line));
}

}  // namespace

// 08006: connection_failure.
CDaoException ConnectionError(PGconn* conn) {
  return CDaoException("PostgreSQL", OneLine(conn ? PQerrorMessage(conn) : "out of memory"), PackedSqlState("08006"));
}

CDaoException ServerError(const PGresult* result, PGconn* conn) {
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  if (!primary) return ConnectionError(conn);
  return CDaoException("PostgreSQL", OneLine(primary), PackedSqlState(PQresultErrorField(result, PG_DIAG_SQLSTATE)));
}
