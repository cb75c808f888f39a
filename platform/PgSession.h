#pragma once
// One connection to the server, kept open from one operation to the next
// (PgSessionCache.h). It stays in pipeline mode: commands are sent one after
// the other without waiting, then a sync point reads all their outcomes in
// order. Every statement is prepared once per session. For the server
// engine's units (Pg*.cpp) only.

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct CResultFree {
  void operator()(PGresult* result) const noexcept { PQclear(result); }
};
// A command's outcome, owned.
using CResult = std::unique_ptr<PGresult, CResultFree>;

// What every session of the program hands libpq to connect to conninfo, as
// null-ended keyword and value arrays: our defaults, then the extras given,
// before the connection string, which overrides them; the encoding after it,
// for this layer speaks UTF-8 whatever the string says.
struct CPgConnectParams {
  std::vector<const char*> keywords;
  std::vector<const char*> values;
};
CPgConnectParams PgConnectParams(const std::string& conninfo,
                                 const std::vector<std::pair<const char*, const char*>>& extras);

// Whoever takes the rows of a command when its outcome is read (a statement
// run for its rows).
class CPgReceiver {
 public:
  virtual void Deliver(CResult result) = 0;

 protected:
  ~CPgReceiver() = default;
};

class CPgSession {
 public:
  // What becomes of a command's outcome when it is read: dropped; the row id
  // an INSERT … RETURNING rowid gave, kept (LastRowId); the boolean in its
  // first column, kept (Flag); its rows, handed to a receiver.
  enum class COutcome { Discard, KeepRowId, KeepFlag, Deliver };

  // pipeline: false for a session that runs scripts of several statements
  // (PQexec), which pipeline mode refuses.
  static std::unique_ptr<CPgSession> Connect(const std::string& conninfo, bool pipeline = true);
  ~CPgSession();
  CPgSession(const CPgSession&) = delete;
  CPgSession& operator=(const CPgSession&) = delete;

  PGconn* Conn() const { return m_conn; }
  const std::string& Conninfo() const { return m_conninfo; }
  // Whether the next operation may use it: open in this process, with
  // nothing sent that was not answered.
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

  // A session kept from an operation under another busy timeout takes the
  // one in force now, outside any transaction (a rollback would undo it).
  void ApplyLockTimeoutIfChanged();

  // A statement without parameters; its outcome discarded, or its first
  // column kept as the flag.
  void SendQuery(const char* sql, COutcome outcome = COutcome::Discard);
  void SendQuery(const std::string& sql, COutcome outcome = COutcome::Discard) { SendQuery(sql.c_str(), outcome); }
  // A prepared statement (PreparedName) with its parameters in libpq's form;
  // its results come in binary (PgValues.h).
  void SendPrepared(const std::string& name, int count, const char* const* values, const int* lengths,
                    const int* formats, COutcome outcome, CPgReceiver* deliverTo);

  // Reads the outcome of everything sent since the last sync point. Throws
  // the first error: after it the server skipped the rest of what was sent.
  void Sync();

  // The server-side name of sql, prepared once per session.
  const std::string& PreparedName(const std::string& sql);

  // The numbered key of each table, asked once per session.
  std::unordered_map<std::string, std::string> m_numberedKeys;

 private:
  struct CPending {
    COutcome outcome;
    CPgReceiver* deliverTo;
  };

  CPgSession(PGconn* conn, std::string conninfo);

  [[noreturn]] void Lost();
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
