#include "platform/PgSession.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/DbConnection.h"
#include "platform/PgErrors.h"
#include "platform/PgSql.h"
#include "platform/PgValues.h"

namespace {

std::string LockTimeoutStatement(int milliseconds) { return "SET lock_timeout = " + std::to_string(milliseconds); }

}  // namespace

CPgConnectParams PgConnectParams(const std::string& conninfo,
                                 const std::vector<std::pair<const char*, const char*>>& extras) {
  CPgConnectParams params{{"fallback_application_name"}, {"kestrane"}};
  for (const auto& [keyword, value] : extras) {
    params.keywords.push_back(keyword);
    params.values.push_back(value);
  }
  params.keywords.insert(params.keywords.end(), {"dbname", "client_encoding", nullptr});
  params.values.insert(params.values.end(), {conninfo.c_str(), "UTF8", nullptr});
  return params;
}

std::unique_ptr<CPgSession> CPgSession::Connect(const std::string& conninfo, bool pipeline) {
  std::vector<std::pair<const char*, const char*>> extras;
  if (!std::getenv("PGCONNECT_TIMEOUT")) extras.emplace_back("connect_timeout", "10");
  const CPgConnectParams params = PgConnectParams(conninfo, extras);
  PGconn* conn = PQconnectdbParams(params.keywords.data(), params.values.data(), /*expand_dbname=*/1);
  auto session = std::unique_ptr<CPgSession>(new CPgSession(conn, conninfo));
  if (PQstatus(conn) != CONNECTION_OK) throw ConnectionError(conn);
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);  // notices are not errors: nobody reads them
  // Every lock wait of the session ends after the busy timeout, with the
  // server's message: a writer held out waits its turn, but never hangs.
  session->m_lockTimeoutMs = CDbConnection::BusyTimeoutMs();
  const CResult set(PQexec(conn, LockTimeoutStatement(session->m_lockTimeoutMs).c_str()));
  if (PQresultStatus(set.get()) != PGRES_COMMAND_OK) throw ServerError(set.get(), conn);
  if (pipeline && !PQenterPipelineMode(conn)) throw ConnectionError(conn);
  return session;
}

CPgSession::CPgSession(PGconn* conn, std::string conninfo)
    : m_conn(conn), m_conninfo(std::move(conninfo)), m_pid(getpid()) {}

CPgSession::~CPgSession() {
  // A child process shares its parent's socket: closing the session there
  // would end the parent's. Only the process that opened it closes it.
  if (m_pid == getpid()) PQfinish(m_conn);
}

void CPgSession::ApplyLockTimeoutIfChanged() {
  const int wanted = CDbConnection::BusyTimeoutMs();
  if (wanted == m_lockTimeoutMs) return;
  SendQuery(LockTimeoutStatement(wanted));
  Sync();
  m_lockTimeoutMs = wanted;
}

void CPgSession::SendQuery(const char* sql, COutcome outcome) {
  if (!PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)) Lost();
  m_pending.push_back({outcome, nullptr});
}

void CPgSession::SendPrepared(const std::string& name, int count, const char* const* values, const int* lengths,
                              const int* formats, COutcome outcome, CPgReceiver* deliverTo) {
  if (!PQsendQueryPrepared(m_conn, name.c_str(), count, values, lengths, formats, /*binary results*/ 1)) Lost();
  m_pending.push_back({outcome, deliverTo});
}

const std::string& CPgSession::PreparedName(const std::string& sql) {
  const auto known = m_prepared.find(sql);
  if (known != m_prepared.end()) return known->second;
  Sync();  // what was sent before must not be blamed on this statement
  std::string name = "kestrane_" + std::to_string(m_prepared.size() + 1);
  if (!PQsendPrepare(m_conn, name.c_str(), sql.c_str(), ParameterCount(sql), nullptr)) Lost();
  m_pending.push_back({COutcome::Discard, nullptr});
  Sync();
  return m_prepared.emplace(sql, std::move(name)).first->second;
}

void CPgSession::Lost() {
  m_broken = true;
  m_pending.clear();
  throw ConnectionError(m_conn);
}

void CPgSession::Receive(const CPending& pending, CResult result) {
  const bool hasValue = PQntuples(result.get()) > 0 && PQnfields(result.get()) > 0 && !PQgetisnull(result.get(), 0, 0);
  switch (pending.outcome) {
    case COutcome::Discard: break;
    case COutcome::KeepRowId:
      if (hasValue && PQftype(result.get(), 0) == kInt8)
        m_lastRowId = IntegerValue(kInt8, PQgetvalue(result.get(), 0, 0)).value_or(m_lastRowId);
      break;
    case COutcome::KeepFlag: m_flag = hasValue && PQgetvalue(result.get(), 0, 0)[0] == 't'; break;
    case COutcome::Deliver: pending.deliverTo->Deliver(std::move(result)); break;
  }
}

void CPgSession::Sync() {
  if (m_pending.empty()) return;
  if (!PQpipelineSync(m_conn)) Lost();
  std::optional<CDaoException> first;
  int idle = 0;  // results in a row that were none: the end of one command's outcome
  for (;;) {
    CResult result(PQgetResult(m_conn));
    if (!result) {
      if (++idle > 1 || PQstatus(m_conn) != CONNECTION_OK) {
        // The server went away half way: nothing more will come.
        m_broken = true;
        m_pending.clear();
        throw first ? *first : ConnectionError(m_conn);
      }
      continue;
    }
    idle = 0;
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_PIPELINE_SYNC) break;
    if (m_pending.empty()) continue;  // nothing expected: never seen, but never a crash
    const CPending pending = m_pending.front();
    m_pending.pop_front();
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      Receive(pending, std::move(result));
    } else if (status != PGRES_PIPELINE_ABORTED && !first) {
      first = ServerError(result.get(), m_conn);
    }
  }
  m_pending.clear();
  if (first) throw *first;
}
