#pragma once
// Kestrane's writers of one database file take turns, as they do on a server
// under its advisory lock: a writer holds the turn from the open of its
// connection to its close; one that finds the turn taken waits for it, up to
// the busy timeout; and a writer that commits its changes in groups (an
// import) hands the turn over between two groups when another writer waits.
// So an editor's save during an import waits for one group, and two imports
// started together take turns instead of one of them failing.
//
// The turn is two bytes of the database file locked with open-file-description
// locks (F_OFD_SETLK), beyond the bytes the engine itself locks, so the two
// never meet: byte kTurn, locked for writing by the writer whose turn it is,
// and byte kWaiting, locked for reading by every writer that waits, which the
// holder looks at after each group. The kernel lets the locks go when a
// process ends, however it ends: a killed writer never keeps the turn.
//
// Such locks belong to an open file, so each writer takes them through a
// descriptor of its own, and two writers of one process (two threads, a
// store's write inside a tool) keep each other out like two programs. Those
// descriptors are never closed: closing any descriptor of the database file
// would drop every lock the engine's own connections of this process hold on
// it (POSIX locks belong to the process and the file). A released descriptor
// waits in a pool for the next writer of the same file instead.

#include <chrono>
#include <memory>
#include <string>

class CWritersTurn {
 public:
  // Thrown when another writer keeps the turn longer than the wait; the
  // engine reports it as its own "database is locked".
  struct CBusy {};

  // Waits up to wait for the turn on the database file at path. Null when the
  // file cannot be opened for writing (missing, read-only): the engine then
  // says why when it opens it.
  static std::unique_ptr<CWritersTurn> Take(const std::string& path, std::chrono::milliseconds wait);

  ~CWritersTurn();  // gives the turn up
  CWritersTurn(const CWritersTurn&) = delete;
  CWritersTurn& operator=(const CWritersTurn&) = delete;

  // Whether another writer waits for the turn.
  bool Awaited() const;
  // A descriptor of the database file, open for reading and writing while
  // the turn lasts (and never closed: see above).
  int Descriptor() const { return m_fd; }
  // When another writer waits, lets it have the turn and takes the turn back
  // once it has been handed over (waiting up to wait, then throwing CBusy);
  // true when it did.
  bool YieldIfAwaited(std::chrono::milliseconds wait);

  // The descriptors of one database file that wait for a writer.
  struct CFile;

 private:
  CWritersTurn(std::shared_ptr<CFile> file, int fd) : m_file(std::move(file)), m_fd(fd) {}
  void WaitForTheTurn(std::chrono::milliseconds wait);

  std::shared_ptr<CFile> m_file;  // the pool the descriptor goes back to
  int m_fd;
};
