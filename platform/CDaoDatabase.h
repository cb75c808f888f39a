#pragma once
// A database object: one connection to a database file, opened with the
// exclusive and read-only flags of the stores, and the grouping of row
// changes into transactions.

#include <memory>

#include "platform/CString.h"

class CDbConnection;

class CDaoDatabase {
 public:
  CDaoDatabase();
  virtual ~CDaoDatabase();
  CDaoDatabase(const CDaoDatabase&) = delete;
  CDaoDatabase& operator=(const CDaoDatabase&) = delete;

  // Opens an existing database file; never creates one. bExclusive takes the
  // whole file for this connection until Close (no other program can read or
  // write it meanwhile); bReadOnly forbids writes, yet still rolls back what a
  // killed writer left half done, and reads one state of the file until Close. The connect string is accepted for form's
  // sake and must be empty. A file held by another program fails within
  // kBusyTimeoutMs with the engine's error.
  void Open(const CString& name, bool bExclusive = false, bool bReadOnly = false, const CString& connect = "");
  // Rolls back whatever is not committed and releases the file.
  void Close();
  bool IsOpen() const { return m_connection != nullptr; }
  bool CanUpdate() const { return IsOpen() && !m_readOnly; }
  const CString& GetName() const { return m_name; }

  // Groups row changes into one commit (the imports; the editors commit per
  // row); a read-only database has none. CDaoTransaction is the safe way to
  // use them.
  void BeginTrans();
  void CommitTrans();
  void Rollback();
  bool InTransaction() const;

  // The engine connection the recordsets run their statements on. Throws
  // CDaoException when the database is not open.
  CDbConnection& Connection() const;

  static constexpr int kBusyTimeoutMs = 300;

 private:
  std::unique_ptr<CDbConnection> m_connection;
  CString m_name;
  bool m_readOnly = false;
};

// One group of row changes: begun on construction, rolled back on destruction
// unless Commit was called, so an exception or an early return never leaves a
// transaction open or half committed.
class CDaoTransaction {
 public:
  explicit CDaoTransaction(CDaoDatabase& database);
  ~CDaoTransaction();
  CDaoTransaction(const CDaoTransaction&) = delete;
  CDaoTransaction& operator=(const CDaoTransaction&) = delete;

  void Commit();

 private:
  CDaoDatabase& m_database;
  bool m_open = true;
};
