#include "platform/PgSessionCache.h"

#include <mutex>

#include "platform/DbEngines.h"

namespace {

std::mutex g_idleMutex;
std::unique_ptr<CPgSession> g_idle;  // at most one session waits for the next operation

}  // namespace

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
    return;
  std::unique_ptr<CPgSession> previous;  // closed once the lock is let go
  const std::lock_guard<std::mutex> lock(g_idleMutex);
  previous = std::move(g_idle);
  g_idle = std::move(session);
}

void CloseIdleServerSessions() {
  std::unique_ptr<CPgSession> idle;  // closed once the lock is let go
  const std::lock_guard<std::mutex> lock(g_idleMutex);
  idle = std::move(g_idle);
}
