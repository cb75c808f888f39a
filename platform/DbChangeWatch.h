#pragma once
// Watching a database for the changes other operators commit, so that an
// open editor can show them without being opened again.
//
// Each engine tells in its own way, and never by reading the tables:
//  - the server: every transaction that changes rows also sends a
//    notification naming each table it changed (PgNotifications.cpp); the
//    server delivers it when the transaction commits and drops it with a
//    rollback. The watch listens on a session of its own.
//  - the file: the engine counts the commits made to the file through any
//    other connection (its data version); the watch keeps a connection that
//    reads that count a few times a second. It holds no lock between two
//    readings, so a writer never waits for it. The file does not say which
//    table changed: every table may have.
//
// A watch is driven from outside (the program's event loop): Wait says what
// to wait for, Poll is called once that happened, and says what changed
// since the last call. A watch never throws and never shows a message: one
// that cannot reach the database tries again later, and once it reaches it
// again it reports that every table may have changed meanwhile.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDatabaseName;

// What changed since the watch last said.
struct CDbChanges {
  bool everyTable = false;          // any table may have changed (the file, or a watch cut off)
  std::vector<std::string> tables;  // otherwise those tables, as the program names them ("Villes")

  bool Any() const { return everyTable || !tables.empty(); }
  bool Includes(std::string_view table) const;
  // Adds what other says to what this says.
  void Merge(const CDbChanges& other);
};

class CDbChangeWatch {
 public:
  // Starts watching: on the server, the session is set up before this
  // returns, so that nothing committed afterwards goes unsaid (unless the
  // server cannot be reached at once; the watch then reports every table
  // once it can). Never throws.
  static std::unique_ptr<CDbChangeWatch> Open(const CDatabaseName& name);

  CDbChangeWatch() = default;
  virtual ~CDbChangeWatch() = default;
  CDbChangeWatch(const CDbChangeWatch&) = delete;
  CDbChangeWatch& operator=(const CDbChangeWatch&) = delete;

  // What Poll waits for: a socket ready to read (or to write, while a
  // connection is being made), or a time, or both; whichever comes first.
  struct CWait {
    int socket = -1;        // -1: none
    bool forWrite = false;  // the socket is awaited for writing, not reading
    int timeoutMs = -1;     // -1: none
  };
  virtual CWait Wait() const = 0;
  // Reads what arrived and moves the watch on; never blocks for long.
  virtual CDbChanges Poll() = 0;
};
