// The server engine: CDbConnection and CDbStatement over libpq, the one unit
// of the program that calls libpq to reach data (DatabaseName.cpp only asks
// it to read a connection string).
//
// How the promises of DbConnection.h are kept on a PostgreSQL server:
//  - Each operation (a connection from open to close) is its own
//    transaction, or a series of them when it groups its changes: a group is
//    one transaction, committed by Commit.
//  - Writers keep each other out with one advisory lock (kWriterLock), taken
//    when a writer's first transaction begins and held by its session until
//    the operation ends. An advisory lock rather than a table lock: it stands
//    for the whole database whatever tables an operation touches, never
//    blocks a reader nor the server's own tools (pg_dump, vacuum), and only
//    Kestrane's writers ask for it. Waiting for it ends after BusyTimeoutMs
//    with the server's "lock timeout" error (lock_timeout, which bounds every
//    lock wait of the session, row locks included).
//  - A writer that commits a group (an import) lets go of the lock at that
//    commit only when another writer waits for it, and takes it again for its
//    next group. So two imports take turns, an editor's write during an
//    import waits one group at most, and an import alone keeps the database
//    from its first group to its last: what it knows of the tables stays
//    true (OthersMayHaveWrittenSinceLastGroup).
//  - A reader's transaction is READ ONLY (nothing can be written) and
//    REPEATABLE READ (one state of the database from open to close).
//  - Every table has a hidden "rowid bigint GENERATED ALWAYS AS IDENTITY":
//    the stable row number the recordsets order and seek by; the numbered
//    keys (NrUnique) are identity columns as well, so no number is given twice.
//  - Names are folded to lower case, as the server folds names written
//    without quotes, so that "SELECT * FROM Villes" works in any SQL tool.
//
// Speed: a process keeps one idle session between operations (a new session
// costs the server a process), every statement is prepared once per session,
// and row writes inside a group are sent on in a pipeline without waiting for
// each outcome; the outcomes are read every kMaxUnansweredWrites writes, and
// before anything that needs an answer.

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/CDaoException.h"
#include "platform/DatabaseName.h"
#include "platform/DbEngines.h"
#include "platform/PgNotifications.h"

namespace {

// "Kestrane" in ASCII: the advisory lock every writer of this program takes.
constexpr std::int64_t kWriterLock = 0x4B65737472616E65;
// The lock's two halves, as pg_locks shows a lock on a bigint key.
constexpr std::uint32_t kWriterLockHigh = static_cast<std::uint32_t>(kWriterLock >> 32);
constexpr std::uint32_t kWriterLockLow = static_cast<std::uint32_t>(kWriterLock & 0xFFFFFFFF);

const std::string kTakeWritersLock = "SELECT pg_advisory_lock(" + std::to_string(kWriterLock) + ")";
const std::string kReleaseWritersLock = "SELECT pg_advisory_unlock(" + std::to_string(kWriterLock) + ")";
// Lets go of the lock when another session of this database waits for it;
// true when it did.
const std::string kYieldWritersLockIfAwaited =
    "SELECT CASE WHEN EXISTS (SELECT FROM pg_catalog.pg_locks WHERE locktype = 'advisory' AND NOT granted "
    "AND database = (SELECT oid FROM pg_catalog.pg_database WHERE datname = current_database()) "
    "AND classid = " + std::to_string(kWriterLockHigh) + " AND objid = " + std::to_string(kWriterLockLow) +
    " AND objsubid = 1) THEN pg_advisory_unlock(" + std::to_string(kWriterLock) + ") ELSE false END";
constexpr size_t kMaxUnansweredWrites = 256;

// The server's type numbers of the columns this layer reads.
enum : Oid {
  kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
  kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184,
};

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

CDaoException ConnectionError(PGconn* conn) {
  return CDaoException("PostgreSQL", OneLine(conn ? PQerrorMessage(conn) : "out of memory"), PackedSqlState("08006"));
}

// The server's primary message ("canceling statement due to lock timeout"),
// or libpq's when the failure was the connection's.
CDaoException ServerError(const PGresult* result, PGconn* conn) {
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  if (!primary) return ConnectionError(conn);
  return CDaoException("PostgreSQL", OneLine(primary), PackedSqlState(PQresultErrorField(result, PG_DIAG_SQLSTATE)));
}

struct CResultFree {
  void operator()(PGresult* result) const noexcept { PQclear(result); }
};
using CResult = std::unique_ptr<PGresult, CResultFree>;

std::uint64_t BigEndian(const char* bytes, int length) {
  std::uint64_t value = 0;
  for (int i = 0; i < length; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// A timestamp in the server's binary form (microseconds since 2000-01-01) as
// "YYYY-MM-DD HH:MM:SS"; infinity has no such form and reads as "".
std::string TimestampText(std::int64_t micros) {
  if (micros == INT64_MAX || micros == INT64_MIN) return {};
  constexpr std::int64_t kPerDay = 86400LL * 1000000;
  constexpr std::int64_t kEpoch2000 = 10957;  // days from 1970-01-01
  std::int64_t days = micros / kPerDay;
  std::int64_t rest = micros % kPerDay;
  if (rest < 0) {
    rest += kPerDay;
    --days;
  }
  int year = 0, month = 0, day = 0;
  CivilFromDays(days + kEpoch2000, year, month, day);
  const std::int64_t seconds = rest / 1000000;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

// The highest $n of a statement: how many parameters it takes.
int ParameterCount(std::string_view sql) {
  int count = 0;
  bool quoted = false;
  for (size_t i = 0; i < sql.size(); ++i) {
    if (sql[i] == '\'') quoted = !quoted;
    if (quoted || sql[i] != '$') continue;
    int n = 0;
    while (i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') n = n * 10 + (sql[++i] - '0');
    count = std::max(count, n);
  }
  return count;
}

std::string FoldedName(std::string_view identifier) {
  std::string name(identifier);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

std::string QuotedName(std::string_view identifier) { return "\"" + FoldedName(identifier) + "\""; }

class CPgStatement;

// ---------------------------------------------------------------- session

// One connection to the server, kept open from one operation to the next.
// It stays in pipeline mode: commands are sent, then a sync point reads all
// their outcomes in order.
class CPgSession {
 public:
  // What becomes of a command's outcome when it is read.
  enum class COutcome { Discard, KeepRowId, KeepFlag, Deliver };

  static std::unique_ptr<CPgSession> Connect(const std::string& conninfo, bool pipeline = true) {
    // Our defaults come before the connection string, which overrides them;
    // the encoding comes after it: this layer speaks UTF-8 whatever it says.
    std::vector<const char*> keywords = {"fallback_application_name"};
    std::vector<const char*> values = {"kestrane"};
    if (!std::getenv("PGCONNECT_TIMEOUT")) {
      keywords.push_back("connect_timeout");
      values.push_back("10");
    }
    keywords.insert(keywords.end(), {"dbname", "client_encoding", nullptr});
    values.insert(values.end(), {conninfo.c_str(), "UTF8", nullptr});
    PGconn* conn = PQconnectdbParams(keywords.data(), values.data(), /*expand_dbname=*/1);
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

  static std::string LockTimeoutStatement(int milliseconds) {
    return "SET lock_timeout = " + std::to_string(milliseconds);
  }
  // A session kept from an operation under another busy timeout takes the
  // one in force now, outside any transaction (a rollback would undo it).
  void ApplyLockTimeoutIfChanged() {
    const int wanted = CDbConnection::BusyTimeoutMs();
    if (wanted == m_lockTimeoutMs) return;
    SendQuery(LockTimeoutStatement(wanted));
    Sync();
    m_lockTimeoutMs = wanted;
  }

  ~CPgSession() {
    // A child process shares its parent's socket: closing the session there
    // would end the parent's. Only the process that opened it closes it.
    if (m_pid == getpid()) PQfinish(m_conn);
  }
  CPgSession(const CPgSession&) = delete;
  CPgSession& operator=(const CPgSession&) = delete;

  PGconn* Conn() const { return m_conn; }
  const std::string& Conninfo() const { return m_conninfo; }
  bool Usable() const { return m_pid == getpid() && !m_broken && PQstatus(m_conn) == CONNECTION_OK && m_pending.empty(); }
  bool Broken() const { return m_broken || PQstatus(m_conn) != CONNECTION_OK; }
  size_t Unanswered() const { return m_pending.size(); }
  std::int64_t LastRowId() const { return m_lastRowId; }
  // The boolean the last KeepFlag command answered.
  bool Flag() const { return m_flag; }

  // Whether this session holds the writers' lock, which outlives
  // transactions: a session is never kept for the next operation with it.
  bool HoldsWritersLock() const { return m_holdsWritersLock; }
  void NoteWritersLock(bool held) { m_holdsWritersLock = held; }

  // A statement without parameters; its outcome discarded, or its first
  // column kept as the flag.
  void SendQuery(const char* sql, COutcome outcome = COutcome::Discard) {
    if (!PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)) Lost();
    m_pending.push_back({outcome, nullptr});
  }
  void SendQuery(const std::string& sql, COutcome outcome = COutcome::Discard) { SendQuery(sql.c_str(), outcome); }

  void SendPrepared(const std::string& name, int count, const char* const* values, const int* lengths,
                    const int* formats, COutcome outcome, CPgStatement* deliverTo) {
    if (!PQsendQueryPrepared(m_conn, name.c_str(), count, values, lengths, formats, /*binary results*/ 1)) Lost();
    m_pending.push_back({outcome, deliverTo});
  }

  // Reads the outcome of everything sent since the last sync point. Throws
  // the first error: after it the server skipped the rest of what was sent.
  void Sync();

  // The server-side name of sql, prepared once per session.
  const std::string& PreparedName(const std::string& sql) {
    const auto known = m_prepared.find(sql);
    if (known != m_prepared.end()) return known->second;
    Sync();  // what was sent before must not be blamed on this statement
    std::string name = "kestrane_" + std::to_string(m_prepared.size() + 1);
    if (!PQsendPrepare(m_conn, name.c_str(), sql.c_str(), ParameterCount(sql), nullptr)) Lost();
    m_pending.push_back({COutcome::Discard, nullptr});
    Sync();
    return m_prepared.emplace(sql, std::move(name)).first->second;
  }

  // The numbered key of each table, asked once per session.
  std::unordered_map<std::string, std::string> m_numberedKeys;

 private:
  struct CPending {
    COutcome outcome;
    CPgStatement* deliverTo;
  };

  CPgSession(PGconn* conn, std::string conninfo) : m_conn(conn), m_conninfo(std::move(conninfo)), m_pid(getpid()) {}

  [[noreturn]] void Lost() {
    m_broken = true;
    m_pending.clear();
    throw ConnectionError(m_conn);
  }

  void Receive(const CPending& pending, CResult result);

  PGconn* m_conn;
  std::string m_conninfo;
  pid_t m_pid;
  bool m_broken = false;
  std::deque<CPending> m_pending;
  std::unordered_map<std::string, std::string> m_prepared;
  std::int64_t m_lastRowId = 0;
  bool m_flag = false;
  bool m_holdsWritersLock = false;
  int m_lockTimeoutMs = 0;
};

// ---------------------------------------------------------------- statement

class CPgConnection;

class CPgStatement final : public CDbStatement {
 public:
  CPgStatement(CPgConnection& connection, std::string name, int parameters)
      : m_connection(connection), m_name(std::move(name)), m_text(static_cast<size_t>(parameters)),
        m_values(static_cast<size_t>(parameters), nullptr), m_lengths(static_cast<size_t>(parameters), 0),
        m_formats(static_cast<size_t>(parameters), 0) {}

  void BindInt64(int index, std::int64_t value) override { BindText(index, std::to_string(value)); }
  void BindText(int index, std::string_view utf8) override {
    const size_t i = Slot(index);
    m_text[i].assign(utf8);
    m_values[i] = m_text[i].c_str();
    m_formats[i] = 0;
  }
  void BindBlob(int index, const unsigned char* data, size_t size) override {
    const size_t i = Slot(index);
    if (size > static_cast<size_t>(INT32_MAX)) throw CDaoException("Kestrane", "Valeur trop longue");
    static const char kEmpty = 0;
    m_values[i] = size ? reinterpret_cast<const char*>(data) : &kEmpty;  // empty, not NULL
    m_lengths[i] = static_cast<int>(size);
    m_formats[i] = 1;
  }
  void BindNull(int index) override { m_values[Slot(index)] = nullptr; }

  bool Step() override;
  void Execute() override;
  void Reset() override {
    m_result.reset();
    m_row = -1;
  }
  std::int64_t ColumnInt64(int column) const override {
    if (ColumnIsNull(column)) return 0;
    const char* value = PQgetvalue(m_result.get(), m_row, column);
    switch (PQftype(m_result.get(), column)) {
      case kInt2: return static_cast<std::int16_t>(BigEndian(value, 2));
      case kInt4: return static_cast<std::int32_t>(BigEndian(value, 4));
      case kInt8: return static_cast<std::int64_t>(BigEndian(value, 8));
      case kOid: return static_cast<std::int64_t>(BigEndian(value, 4));
      case kBool: return value[0] != 0;
      default: throw CDaoException("Kestrane", "Colonne non numérique");
    }
  }
  bool ColumnIsNull(int column) const override { return PQgetisnull(m_result.get(), m_row, column) != 0; }
  std::string_view ColumnText(int column) const override {
    if (ColumnIsNull(column)) return {};
    const char* value = PQgetvalue(m_result.get(), m_row, column);
    const int length = PQgetlength(m_result.get(), m_row, column);
    std::string& formatted = m_formatted[static_cast<size_t>(column)];
    switch (PQftype(m_result.get(), column)) {
      case kText: case kVarchar: case kBpchar: case kName: return {value, static_cast<size_t>(length)};
      case kTimestamp: case kTimestampTz: formatted = TimestampText(static_cast<std::int64_t>(BigEndian(value, 8))); break;
      case kDate:
        formatted = TimestampText(static_cast<std::int64_t>(static_cast<std::int32_t>(BigEndian(value, 4))) * 86400LL * 1000000);
        break;
      default: formatted = std::to_string(ColumnInt64(column)); break;
    }
    return formatted;
  }
  std::span<const unsigned char> ColumnBlob(int column) const override {
    if (ColumnIsNull(column)) return {};
    if (PQftype(m_result.get(), column) != kBytea) throw CDaoException("Kestrane", "Colonne non binaire");
    return {reinterpret_cast<const unsigned char*>(PQgetvalue(m_result.get(), m_row, column)),
            static_cast<size_t>(PQgetlength(m_result.get(), m_row, column))};
  }

  // The outcome of this statement, read at a sync point.
  void Deliver(CResult result) {
    m_result = std::move(result);
    m_formatted.assign(static_cast<size_t>(PQnfields(m_result.get())), std::string());
    m_row = -1;
  }

 private:
  friend class CPgConnection;
  size_t Slot(int index) const {
    if (index < 1 || static_cast<size_t>(index) > m_values.size()) throw CDaoException("Kestrane", "Paramètre inconnu");
    return static_cast<size_t>(index - 1);
  }

  CPgConnection& m_connection;
  std::string m_name;
  std::vector<std::string> m_text;
  std::vector<const char*> m_values;
  std::vector<int> m_lengths, m_formats;
  CResult m_result;
  int m_row = -1;
  mutable std::vector<std::string> m_formatted;  // columns converted to text, per column of the row
};

void CPgSession::Receive(const CPending& pending, CResult result) {
  switch (pending.outcome) {
    case COutcome::Discard: break;
    case COutcome::KeepRowId:
      if (PQntuples(result.get()) > 0 && PQnfields(result.get()) > 0 && !PQgetisnull(result.get(), 0, 0) &&
          PQftype(result.get(), 0) == kInt8)
        m_lastRowId = static_cast<std::int64_t>(BigEndian(PQgetvalue(result.get(), 0, 0), 8));
      break;
    case COutcome::KeepFlag:
      m_flag = PQntuples(result.get()) > 0 && PQnfields(result.get()) > 0 && !PQgetisnull(result.get(), 0, 0) &&
               PQgetvalue(result.get(), 0, 0)[0] == 't';
      break;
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

// ---------------------------------------------------------------- session cache

std::mutex g_idleMutex;
std::unique_ptr<CPgSession> g_idle;  // at most one session waits for the next operation

std::unique_ptr<CPgSession> TakeSession(const std::string& conninfo, bool& reused) {
  {
    const std::lock_guard<std::mutex> lock(g_idleMutex);
    if (g_idle && g_idle->Conninfo() == conninfo && g_idle->Usable()) {
      reused = true;
      return std::move(g_idle);
    }
  }
  reused = false;
  return CPgSession::Connect(conninfo);
}

void ReturnSession(std::unique_ptr<CPgSession> session) {
  if (!session || !session->Usable() || session->HoldsWritersLock() ||
      PQtransactionStatus(session->Conn()) != PQTRANS_IDLE)
    return;  // closing it ends whatever it still had
  std::unique_ptr<CPgSession> previous;
  const std::lock_guard<std::mutex> lock(g_idleMutex);
  previous = std::move(g_idle);
  g_idle = std::move(session);
}

// ---------------------------------------------------------------- connection

class CPgConnection final : public CDbConnection {
 public:
  CPgConnection(const std::string& conninfo, bool exclusive, bool readOnly) : m_readOnly(readOnly) {
    (void)exclusive;  // every writer keeps the others out; a reader keeps nobody out
    bool reused = false;
    m_session = TakeSession(conninfo, reused);
    try {
      BeginTransaction();
    } catch (const CDaoException&) {
      // A session that waited idle may have been ended by the server
      // meanwhile (a restart): nothing was done yet, so a new one is tried.
      if (!reused || !m_session->Broken()) {
        Abandon();
        throw;
      }
      m_session = CPgSession::Connect(conninfo);
      try {
        BeginTransaction();
      } catch (const CDaoException&) {
        Abandon();
        throw;
      }
    }
  }

  ~CPgConnection() override {
    try {
      if (m_session) Close(std::uncaught_exceptions() == 0);
    } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): a destructor reports nothing; Close did
    }
  }

  void Execute(const char* sql) override {
    EnsureTransaction();
    m_wrote = true;
    m_session->SendQuery(sql);
    Sync();
  }

  CDbStatementPtr Prepare(std::string_view sql) override {
    const std::string text(sql);
    std::string name;
    Guarded([&] { name = m_session->PreparedName(text); });
    return std::make_unique<CPgStatement>(*this, std::move(name), ParameterCount(text));
  }

  void Begin() override {
    if (m_open && !m_wrote && !m_failed) {
      m_group = true;  // nothing written yet: the open transaction becomes the group
      return;
    }
    if (m_open) EndTransaction(/*commit=*/!m_failed && !m_group, CLockAfter::Keep);
    BeginTransaction();
    m_group = true;
  }

  void Commit() override {
    if (!m_open) return;
    if (m_failed) {
      const CDaoException error = m_firstError ? *m_firstError : CDaoException("PostgreSQL", "transaction annulée");
      EndTransaction(/*commit=*/false, CLockAfter::Keep);
      throw error;
    }
    EndTransaction(/*commit=*/true, CLockAfter::YieldIfAwaited);
  }

  void Rollback() override {
    if (m_open) EndTransaction(/*commit=*/false, CLockAfter::Keep);
  }

  bool InTransaction() const override { return m_open && m_group; }

  void Close(bool keepWrites) override {
    std::optional<CDaoException> error;
    const bool commit = m_open && keepWrites && !m_group && !m_failed;
    try {
      if (m_open) EndTransaction(commit, CLockAfter::Release);
    } catch (const CDaoException& e) {
      // Only a commit that failed lost something. A rollback that could not
      // reach the server has nothing to report: a session that ends (the
      // server stopped, the connection cut) takes its transaction with it.
      if (commit) error = e;
    }
    if (m_session && m_session->HoldsWritersLock()) ReleaseWritersLockQuietly();
    ReturnSession(std::move(m_session));
    if (error) throw *error;
  }

  // A waiting writer gets its turn between two groups, when the last commit
  // let go of the writers' lock.
  bool OthersMayHaveWrittenSinceLastGroup() const override { return m_yielded; }

  // Whoever watches the database learns which tables a transaction changed
  // from a notice sent inside it (PgNotifications.h): the server delivers
  // it at the commit and drops it with a rollback. Once per table and
  // transaction; it rides on the pipeline with the writes.
  void NoteTableChanged(std::string_view table) override {
    if (m_open && m_notices.Note(table)) Guarded([&] { m_session->SendQuery(ChangeNoticeStatement(table)); });
  }

  std::int64_t LastInsertedRowId() override {
    Sync();
    return m_session->LastRowId();
  }

  std::string NumberedKeyColumn(const std::string& table) override {
    const std::string folded = FoldedName(table);
    const auto known = m_session->m_numberedKeys.find(folded);
    if (known != m_session->m_numberedKeys.end()) return known->second;
    CDbStatementPtr columns = Prepare(
        "SELECT attname::text FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass($1) AND attidentity <> '' "
        "AND NOT attisdropped AND attname <> 'rowid'");
    columns->BindText(1, QuotedName(table));
    std::string name = columns->Step() ? std::string(columns->ColumnText(0)) : std::string();
    m_session->m_numberedKeys.emplace(folded, name);
    return name;
  }

  bool HoldsTable(const char* table) override {
    CDbStatementPtr found = Prepare("SELECT to_regclass($1) IS NOT NULL");
    found->BindText(1, QuotedName(table));
    return found->Step() && found->ColumnInt64(0) != 0;
  }

  std::string Quoted(std::string_view identifier) const override { return QuotedName(identifier); }
  // Built in two steps: "$" + std::to_string(…) draws a false -Wrestrict from g++ 12.
  std::string Placeholder(int index) const override {
    std::string placeholder = "$";
    placeholder += std::to_string(index);
    return placeholder;
  }
  const char* InsertedRowIdClause() const override { return " RETURNING rowid"; }

  // For the statements: runs one to its rows, or sends a write on.
  void RunForRows(CPgStatement& statement) {
    EnsureTransaction();
    Send(statement, CPgSession::COutcome::Deliver);
    Sync();
  }
  void RunWrite(CPgStatement& statement) {
    EnsureTransaction();
    m_wrote = true;
    Send(statement, CPgSession::COutcome::KeepRowId);
    // Inside a group the outcome may wait: a failure is still seen before
    // the group commits, and the group is then undone as a whole.
    if (!m_group || m_session->Unanswered() >= kMaxUnansweredWrites) Sync();
  }

 private:
  void Send(CPgStatement& statement, CPgSession::COutcome outcome) {
    Guarded([&] {
      m_session->SendPrepared(statement.m_name, static_cast<int>(statement.m_values.size()), statement.m_values.data(),
                              statement.m_lengths.data(), statement.m_formats.data(), outcome, &statement);
    });
  }

  void Sync() {
    Guarded([&] { m_session->Sync(); });
  }

  // Runs work; a server error inside a transaction leaves it failed, to be
  // rolled back, and is remembered for a later Commit.
  template <class Work>
  void Guarded(Work&& work) {
    if (!m_session) throw CDaoException("Kestrane", "Base de données non ouverte");
    try {
      work();
    } catch (const CDaoException& e) {
      if (m_open) {
        m_failed = true;
        if (!m_firstError) m_firstError = e;
      }
      throw;
    }
  }

  // A writer's transaction takes the writers' lock first, unless its session
  // still holds it; a reader's reads one state of the database and can write
  // nothing.
  void BeginTransaction() {
    const bool take = !m_readOnly && !m_session->HoldsWritersLock();
    m_session->ApplyLockTimeoutIfChanged();
    if (m_readOnly) {
      m_session->SendQuery("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    } else {
      m_session->SendQuery("BEGIN");
      if (take) m_session->SendQuery(kTakeWritersLock);
    }
    m_open = true;
    m_group = m_wrote = m_failed = false;
    m_firstError.reset();
    m_notices.Forget();
    try {
      m_session->Sync();
    } catch (const CDaoException&) {
      m_failed = true;  // to be rolled back
      throw;
    }
    if (take) m_session->NoteWritersLock(true);
  }

  // Statements after a commit or a rollback run in a new transaction.
  void EnsureTransaction() {
    if (!m_session) throw CDaoException("Kestrane", "Base de données non ouverte");
    if (!m_open) BeginTransaction();
  }

  // What becomes of the writers' lock when a transaction ends well: kept for
  // the operation's next transaction, let go if another writer waits (a
  // group's end), or let go (the operation's end).
  enum class CLockAfter { Keep, YieldIfAwaited, Release };

  // Commits (what was sent before is checked on the way) or rolls back.
  void EndTransaction(bool commit, CLockAfter after) {
    m_open = m_group = m_wrote = false;
    m_yielded = false;
    const bool failed = m_failed;
    m_failed = false;
    m_firstError.reset();
    if (m_session->Broken()) throw ConnectionError(m_session->Conn());
    if (commit && !failed) {
      // The lock's fate rides in the same round trip as the commit; a failed
      // commit skips it and the lock stays held (Close lets it go).
      const bool holding = m_session->HoldsWritersLock();
      m_session->SendQuery("COMMIT");
      if (holding && after == CLockAfter::Release) m_session->SendQuery(kReleaseWritersLock);
      if (holding && after == CLockAfter::YieldIfAwaited)
        m_session->SendQuery(kYieldWritersLockIfAwaited, CPgSession::COutcome::KeepFlag);
      try {
        m_session->Sync();
      } catch (const CDaoException&) {
        if (m_session->Broken()) throw;
        RollBackQuietly();  // a write sent earlier failed: the COMMIT was skipped
        throw;
      }
      if (holding && after == CLockAfter::Release) m_session->NoteWritersLock(false);
      if (holding && after == CLockAfter::YieldIfAwaited && m_session->Flag()) {
        m_session->NoteWritersLock(false);
        m_yielded = true;
      }
      return;
    }
    RollBackQuietly();
    if (m_session->Broken()) throw ConnectionError(m_session->Conn());
  }

  // At the operation's end, whatever happened: a session that cannot say it
  // let go of the lock is not kept, and its end lets go of it on the server.
  void ReleaseWritersLockQuietly() noexcept {
    try {
      m_session->SendQuery(kReleaseWritersLock);
      m_session->Sync();
      m_session->NoteWritersLock(false);
    } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): the session is not kept (ReturnSession)
    }
  }

  void RollBackQuietly() noexcept {
    try {
      m_session->Sync();
    } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): the transaction is undone below
    }
    try {
      m_session->SendQuery("ROLLBACK");
      m_session->Sync();
    } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): a broken session is not kept
    }
  }

  // After a failed open: undo what began and keep the session if it can serve again.
  void Abandon() noexcept {
    if (m_session && !m_session->Broken()) RollBackQuietly();
    m_open = false;
    ReturnSession(std::move(m_session));
  }

  std::unique_ptr<CPgSession> m_session;
  bool m_readOnly;
  bool m_open = false;    // a transaction is open on the server
  bool m_group = false;   // it is a group begun by Begin
  bool m_wrote = false;   // something was written in it
  bool m_failed = false;  // a statement failed in it: it can only be rolled back
  bool m_yielded = false;  // the last group's commit let another writer in
  std::optional<CDaoException> m_firstError;
  CChangeNotices m_notices;  // the tables the open transaction changed
};

bool CPgStatement::Step() {
  if (!m_result) m_connection.RunForRows(*this);
  return ++m_row < PQntuples(m_result.get());
}

void CPgStatement::Execute() {
  Reset();
  m_connection.RunWrite(*this);
}

// The server's column types: 32-bit and 16-bit integers, UTF-8 text,
// timestamp(0) (to the second, no time zone), bytea for byte arrays; the
// numbered key is an identity column (a number is never given twice; BY
// DEFAULT, so that a migration can keep the numbers it brings). Every table
// gets its row number last, so that an INSERT listing the table's columns in
// order never has to name it.
std::string ColumnDefinition(const CDbColumn& column) {
  const std::string name = QuotedName(column.name) + " ";
  switch (column.type) {
    case CDbColumnType::NumberedKey: return name + "integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    case CDbColumnType::Int32: return name + "integer NOT NULL DEFAULT 0";
    case CDbColumnType::Int16: return name + "smallint NOT NULL DEFAULT 0";
    case CDbColumnType::Text: return name + "text NOT NULL DEFAULT ''";
    case CDbColumnType::DateTime: return name + "timestamp(0) without time zone";
    case CDbColumnType::Bytes: return name + "bytea";
  }
  return name;
}

}  // namespace

std::string ServerStampingTriggerName(const CDbTable& table) {
  if (!table.serverLoginColumn && !table.serverTimeColumn) return {};
  return FoldedName(table.name) + "_stamp";
}

namespace {

// The columns the server fills itself in every row added: a trigger sets
// them before the row is stored, so that no writer can put another login's
// name or another time in them. Only the table's owner could drop it.
std::string StampingTrigger(const CDbTable& table) {
  if (!table.serverLoginColumn && !table.serverTimeColumn) return {};
  const std::string stamp = QuotedName(ServerStampingTriggerName(table));
  std::string body;
  if (table.serverLoginColumn) body += "NEW." + QuotedName(table.serverLoginColumn) + " := session_user; ";
  if (table.serverTimeColumn) body += "NEW." + QuotedName(table.serverTimeColumn) + " := now() AT TIME ZONE 'UTC'; ";
  return "CREATE OR REPLACE FUNCTION " + stamp + "() RETURNS trigger LANGUAGE plpgsql AS $stamp$ BEGIN " + body +
         "RETURN NEW; END $stamp$;\n"
         "CREATE TRIGGER " + stamp + " BEFORE INSERT ON " + QuotedName(table.name) + " FOR EACH ROW EXECUTE FUNCTION " +
         stamp + "();\n";
}

std::string TableDefinition(const CDbTable& table) {
  bool numbered = false;
  std::string sql = "CREATE TABLE " + QuotedName(table.name) + " (";
  for (const CDbColumn& column : table.columns) {
    sql += ColumnDefinition(column) + ", ";
    numbered = numbered || column.type == CDbColumnType::NumberedKey;
  }
  sql += std::string("rowid bigint GENERATED ALWAYS AS IDENTITY ") + (numbered ? "UNIQUE" : "PRIMARY KEY") + ");\n";
  for (const CDbIndex& index : table.indexes) {
    sql += "CREATE INDEX " + QuotedName(index.name) + " ON " + QuotedName(table.name) + " (";
    for (size_t i = 0; i < index.columns.size(); ++i) sql += (i ? ", " : "") + QuotedName(index.columns[i]);
    sql += ");\n";
  }
  return sql + StampingTrigger(table);
}

// Runs a script of several statements on a session of its own, in one
// transaction; the session is closed afterwards.
CResult RunScript(CPgSession& session, const std::string& script, ExecStatusType expected) {
  CResult result(PQexec(session.Conn(), script.c_str()));
  if (PQresultStatus(result.get()) != expected) throw ServerError(result.get(), session.Conn());
  return result;
}

// The tables of the list that already exist in the schema new tables go to.
std::string ExistingTables(CPgSession& session, const std::vector<CDbTable>& tables) {
  std::string list;
  for (const CDbTable& table : tables) list += (list.empty() ? "'" : ", '") + FoldedName(table.name) + "'";
  const CResult found = RunScript(session,
                                  "SELECT string_agg(c.relname, ', ' ORDER BY c.relname) FROM pg_catalog.pg_class c "
                                  "WHERE c.relnamespace = (SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = "
                                  "current_schema()) AND c.relname IN (" + list + ")",
                                  PGRES_TUPLES_OK);
  return PQgetisnull(found.get(), 0, 0) ? std::string() : PQgetvalue(found.get(), 0, 0);
}

}  // namespace

std::unique_ptr<CDbConnection> OpenServerDatabase(const std::string& conninfo, bool exclusive, bool readOnly) {
  return std::make_unique<CPgConnection>(conninfo, exclusive, readOnly);
}

void CreateServerDatabase(const std::string& conninfo, const std::vector<CDbTable>& tables) {
  const std::unique_ptr<CPgSession> session = CPgSession::Connect(conninfo, /*pipeline=*/false);
  // Under the writers' lock, so that no Kestrane program writes meanwhile and
  // two creators never both find the database empty.
  RunScript(*session, "BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(kWriterLock) + ")", PGRES_TUPLES_OK);
  const std::string existing = ExistingTables(*session, tables);
  if (!existing.empty()) {
    RunScript(*session, "ROLLBACK", PGRES_COMMAND_OK);
    throw CDaoException("Kestrane", CString::FromUtf8("La base contient déjà des tables (" + existing +
                                                       ") : rien n'a été créé"));
  }
  std::string script;
  for (const CDbTable& table : tables) script += TableDefinition(table);
  script += ServerRolesStatements(tables);  // PgRights.cpp
  RunScript(*session, script + "COMMIT", PGRES_COMMAND_OK);
}

std::string ServerTablesStatements(const std::vector<CDbTable>& tables) {
  std::string script = "SELECT pg_advisory_xact_lock(" + std::to_string(kWriterLock) + ");\n";
  for (const CDbTable& table : tables) script += TableDefinition(table);
  return script + ServerRolesStatements(tables);
}

void RemoveServerDatabase(const std::string& conninfo, const std::vector<CDbTable>& tables) {
  const std::unique_ptr<CPgSession> session = CPgSession::Connect(conninfo, /*pipeline=*/false);
  std::string list;
  for (const CDbTable& table : tables) list += (list.empty() ? "" : ", ") + QuotedName(table.name);
  RunScript(*session, "BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(kWriterLock) + "); DROP TABLE IF EXISTS " +
                          list + "; COMMIT",
            PGRES_COMMAND_OK);
}

void CloseIdleServerSessions() {
  std::unique_ptr<CPgSession> idle;
  const std::lock_guard<std::mutex> lock(g_idleMutex);
  idle = std::move(g_idle);
}
