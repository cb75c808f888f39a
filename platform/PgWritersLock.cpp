#include "platform/PgWritersLock.h"

#include <cstdint>

namespace {

// "Kestrane" in ASCII.
constexpr std::int64_t kWriterLock = 0x4B65737472616E65;
// The lock's two halves, as pg_locks shows a lock on a bigint key.
constexpr std::uint32_t kWriterLockHigh = static_cast<std::uint32_t>(kWriterLock >> 32);
constexpr std::uint32_t kWriterLockLow = static_cast<std::uint32_t>(kWriterLock & 0xFFFFFFFF);

std::string Key() { return std::to_string(kWriterLock); }

// "SELECT function(key)". Appended rather than added up: g++ 12's release
// build warns falsely of a copy out of bounds for the literal + string form.
std::string CallOnKey(const char* function) {
  std::string statement = "SELECT ";
  statement += function;
  statement += '(';
  statement += Key();
  statement += ')';
  return statement;
}

}  // namespace

const std::string& TakeWritersLock() {
  static const std::string statement = CallOnKey("pg_advisory_lock");
  return statement;
}

const std::string& ReleaseWritersLock() {
  static const std::string statement = CallOnKey("pg_advisory_unlock");
  return statement;
}

const std::string& YieldWritersLockIfAwaited() {
  static const std::string statement =
      "SELECT CASE WHEN EXISTS (SELECT FROM pg_catalog.pg_locks WHERE locktype = 'advisory' AND NOT granted "
      "AND database = (SELECT oid FROM pg_catalog.pg_database WHERE datname = current_database()) "
      "AND classid = " + std::to_string(kWriterLockHigh) + " AND objid = " + std::to_string(kWriterLockLow) +
      " AND objsubid = 1) THEN pg_advisory_unlock(" + Key() + ") ELSE false END";
  return statement;
}

const std::string& WritersLockForThisTransaction() {
  static const std::string statement = CallOnKey("pg_advisory_xact_lock");
  return statement;
}
