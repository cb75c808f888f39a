// Change notices on the server (PgNotifications.h): the statement a changing
// transaction sends, and the server's watch (DbChangeWatch.h), which listens
// for them on a session of its own.
//
// The watch's session is made without blocking the program: libpq's
// connection steps run as its socket becomes ready, and the event loop goes
// on in between. Only Open waits, a little, so that the session already
// listens when the editor reads what it shows. When the session ends (the
// server stopped or restarted, the network cut), the watch tries again every
// kRetryMs; once it listens again, it reports every table, for it cannot know
// what was committed while nobody listened.

#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/DbChangeWatch.h"
#include "platform/DbEngines.h"
#include "platform/PgNotifications.h"
#include "platform/PgSession.h"

std::string ChangeNoticeStatement(std::string_view table) {
  std::string sql = "NOTIFY ";
  sql += kChangeChannel;
  sql += ", '";
  for (const char c : table) {
    if (c == '\'') sql += '\'';
    sql += c;
  }
  sql += '\'';
  return sql;
}

bool CChangeNotices::Note(std::string_view table) {
  for (const std::string& noted : m_noted)
    if (noted == table) return false;
  m_noted.emplace_back(table);
  return true;
}

namespace {

using CClock = std::chrono::steady_clock;

constexpr int kRetryMs = 1000;         // between two attempts to reach the server
constexpr int kOpenWaitsMs = 3000;     // how long Open waits for the session to listen
constexpr int kAttemptLastsMs = 10000;  // an attempt that has not listened by then is given up
const std::string kListen = std::string("LISTEN ") + kChangeChannel;

class CPgChangeWatch final : public CDbChangeWatch {
 public:
  explicit CPgChangeWatch(std::string conninfo) : m_conninfo(std::move(conninfo)), m_pid(getpid()) {
    StartAttempt();
    const CClock::time_point giveUp = CClock::now() + std::chrono::milliseconds(kOpenWaitsMs);
    while (m_state == CState::Connecting || m_state == CState::Subscribing) {
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - CClock::now()).count());
      if (left <= 0) break;
      pollfd ready{PQsocket(m_conn), static_cast<short>(m_pollingWrite ? POLLOUT : POLLIN), 0};
      if (ready.fd >= 0 && ::poll(&ready, 1, left) < 0 && errno != EINTR) break;
      CDbChanges none;  // nothing is listened to yet
      Step(none);
    }
    // Listening now: whatever the editor reads from here on is covered.
    // Otherwise it reads before the watch listens, and must hear of every
    // table once it does.
    m_missed = m_state != CState::Listening;
  }

  ~CPgChangeWatch() override { Disconnect(); }

  CWait Wait() const override {
    switch (m_state) {
      case CState::Waiting: return {-1, false, kRetryMs};
      case CState::Connecting:
        // libpq may have no socket yet between two of its steps: the next step soon.
        if (PQsocket(m_conn) < 0) return {-1, false, std::min(LeftOfAttempt(), 10)};
        return {PQsocket(m_conn), m_pollingWrite, LeftOfAttempt()};
      case CState::Subscribing: return {PQsocket(m_conn), false, LeftOfAttempt()};
      case CState::Listening: return {PQsocket(m_conn), false, -1};
    }
    return {};
  }

  CDbChanges Poll() override {
    CDbChanges changes;
    if (m_state == CState::Waiting) {
      StartAttempt();
    } else if (m_state != CState::Listening && LeftOfAttempt() == 0) {
      Drop();  // a server that does not answer
    } else {
      Step(changes);
    }
    if (m_state == CState::Listening && m_missed) {
      changes.everyTable = true;
      m_missed = false;
    }
    return changes;
  }

 private:
  enum class CState { Waiting, Connecting, Subscribing, Listening };

  // Keepalives make a session whose network went away end within a minute or
  // so, where nothing else would tell a session that only listens.
  void StartAttempt() {
    const CPgConnectParams params =
        PgConnectParams(m_conninfo, {{"keepalives_idle", "20"}, {"keepalives_interval", "5"}, {"keepalives_count", "4"}});
    m_conn = PQconnectStartParams(params.keywords.data(), params.values.data(), /*expand_dbname=*/1);
    m_attemptStart = CClock::now();
    m_pollingWrite = true;  // libpq's rule for the first step
    m_listenAnswered = false;
    if (!m_conn || PQstatus(m_conn) == CONNECTION_BAD) {
      Drop();
      return;
    }
    m_state = CState::Connecting;
  }

  // One step of the state the session is in, once its socket is ready.
  void Step(CDbChanges& changes) {
    switch (m_state) {
      case CState::Waiting: break;
      case CState::Connecting: Connect(); break;
      case CState::Subscribing: Subscribe(); break;
      case CState::Listening: Listen(changes); break;
    }
  }

  void Connect() {
    switch (PQconnectPoll(m_conn)) {
      case PGRES_POLLING_READING: m_pollingWrite = false; return;
      case PGRES_POLLING_WRITING: m_pollingWrite = true; return;
      case PGRES_POLLING_OK: break;
      default: Drop(); return;
    }
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);  // nobody reads notices
    if (!PQsendQuery(m_conn, kListen.c_str())) {
      Drop();
      return;
    }
    m_state = CState::Subscribing;
  }

  // The answer to LISTEN, read as it comes: its result, then the end of the
  // command.
  void Subscribe() {
    if (!PQconsumeInput(m_conn)) {
      Drop();
      return;
    }
    while (!PQisBusy(m_conn)) {
      PGresult* result = PQgetResult(m_conn);
      if (!result) {
        if (m_listenAnswered)
          m_state = CState::Listening;
        else
          Drop();
        return;
      }
      const bool listening = PQresultStatus(result) == PGRES_COMMAND_OK;
      PQclear(result);
      if (!listening) {
        Drop();
        return;
      }
      m_listenAnswered = true;
    }
  }

  void Listen(CDbChanges& changes) {
    // Whatever the server sent: notices, or the end of the session.
    if (!PQconsumeInput(m_conn)) {
      Drop();
      return;
    }
    while (PGnotify* notice = PQnotifies(m_conn)) {
      if (std::strcmp(notice->relname, kChangeChannel) == 0) {
        const std::string table = notice->extra ? notice->extra : "";
        CDbChanges one;
        if (table.empty())
          one.everyTable = true;  // a notice from another tool, naming no table
        else
          one.tables.push_back(table);
        changes.Merge(one);
      }
      PQfreemem(notice);
    }
    // A session the server ended (a restart) says so here rather than by an
    // error: it is over, and a new one is tried after a while.
    while (!PQisBusy(m_conn)) {
      PGresult* result = PQgetResult(m_conn);
      if (!result) break;
      PQclear(result);
    }
    if (PQstatus(m_conn) == CONNECTION_BAD) Drop();
  }

  // What is left of the attempt under way, in milliseconds (0 when it is over).
  int LeftOfAttempt() const {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(CClock::now() - m_attemptStart).count();
    return spent >= kAttemptLastsMs ? 0 : static_cast<int>(kAttemptLastsMs - spent);
  }

  // The session is over; another is tried after kRetryMs, and what was
  // committed meanwhile is unknown.
  void Drop() {
    Disconnect();
    m_state = CState::Waiting;
    m_missed = true;
  }

  void Disconnect() {
    // A child process shares its parent's socket: ending the session there
    // would end the parent's. Only the process that made it ends it.
    if (m_conn && m_pid == getpid()) PQfinish(m_conn);
    m_conn = nullptr;
  }

  std::string m_conninfo;
  pid_t m_pid;
  PGconn* m_conn = nullptr;
  CState m_state = CState::Waiting;
  bool m_pollingWrite = true;     // while connecting: libpq waits for the socket to take a write
  bool m_listenAnswered = false;  // while subscribing: the server accepted LISTEN
  bool m_missed = false;  // the watch did not listen for a while: report every table once it does
  CClock::time_point m_attemptStart;
};

}  // namespace

std::unique_ptr<CDbChangeWatch> WatchServerDatabase(const std::string& conninfo) {
  return std::make_unique<CPgChangeWatch>(conninfo);
}
