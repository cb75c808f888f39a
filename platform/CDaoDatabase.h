#pragma once
// A database object: one connection to the database (a file, or a database on
// a PostgreSQL server), opened with the exclusive and read-only flags of the
// stores, and the grouping of row changes into transactions.

#include <memory>

#include "platform/CString.h"
#include "platform/DatabaseName.h"

class CDbConnection;

class CDaoDatabase {
 public:
  CDaoDatabase();
  virtual ~CDaoDatabase();
  CDaoDatabase(const CDaoDatabase&) = delete;
  CDaoDatabase& operator=(const CDaoDatabase&) = delete;

  // Opens an existing database; never creates one. bExclusive keeps every
  // other writer out until Close (a file: nobody else reads or writes it
  // meanwhile); bReadOnly forbids writes and reads one state of the database
  // until Close (on a file it still rolls back what a killed writer left half
  // done). The connect string must be empty: the database's name says all
  // there is to say about reaching it.
  // A database another writer holds fails after BusyTimeoutMs with the
  // engine's error.
  void Open(const CDatabaseName& name, bool bExclusive = false, bool bReadOnly = false, const CString& connect = "");
  // Ends the operation: keeps the changes made outside a group (each was
  // committed by itself on a file; on a server the operation's transaction
  // commits here), rolls back an open group and releases the database.
  // Throws CDaoException when the changes could not be kept.
  void Close();
  bool IsOpen() const { return m_connection != nullptr; }
  bool CanUpdate() const { return IsOpen() && !m_readOnly; }
  const CDatabaseName& GetName() const { return m_name; }

  // Groups row changes into one commit (the imports; the editors write one
  // row per operation); a read-only database has none. CDaoTransaction is the
  // safe way to use them.
  void BeginTrans();
  void CommitTrans();
  void Rollback();
  bool InTransaction() const;
  // Whether another writer may have written since the last group ended (see
  // CDbConnection::OthersMayHaveWrittenSinceLastGroup).
  bool OthersMayHaveWrittenSinceLastGroup() const;

  // The engine connection the recordsets run their statements on. Throws
  // CDaoException when the database is not open.
  CDbConnection& Connection() const;

  // How long an open waits for a database another writer holds before it
  // fails (CDbConnection::BusyTimeoutMs).
  static int BusyTimeoutMs();

 private:
  std::unique_ptr<CDbConnection> m_connection;
  CDatabaseName m_name;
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
