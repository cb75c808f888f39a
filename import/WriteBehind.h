#pragma once
// Writing a large file on a second thread while the caller puts its next
// part together: the system's copying of tens of megabytes into its cache
// then runs beside the work that makes them. Parts are written whole and in
// the order they are given, through the caller's FILE. The file's blocks are
// reserved some megabytes ahead of the writing, which the file system then
// takes faster than blocks found one page at a time; what was reserved past
// the end is given back once all is written.

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

class CWriteBehind {
 public:
  // file stays the caller's: it is written only between the construction
  // and Finish (or the destruction).
  CWriteBehind(std::FILE* file, size_t partBytes);
  // Waits for the parts given so far.
  ~CWriteBehind();
  CWriteBehind(const CWriteBehind&) = delete;
  CWriteBehind& operator=(const CWriteBehind&) = delete;

  // The part being filled: partBytes bytes, until the next Give.
  char* Part() { return m_filling->data(); }
  // Gives the first size bytes of the part to be written and returns the
  // next part to fill; nullptr once a write failed (a full disk), and no
  // more is written then.
  char* Give(size_t size);
  // Waits for every part given to be written; false when any write failed.
  bool Finish();

 private:
  static constexpr off_t kReserveAhead = off_t{8} << 20;

  void Run();
  // Before writing size more bytes (on the writing thread).
  void ReserveFor(size_t size);
  // Waits until the thread has written the part it was given (m_mutex held).
  void WaitForThePartGiven(std::unique_lock<std::mutex>& lock);

  std::FILE* m_file;
  std::vector<char> m_parts[2];
  std::vector<char>* m_filling = &m_parts[0];
  std::mutex m_mutex;
  std::condition_variable m_given;    // a part was given, or the writing ends
  std::condition_variable m_written;  // the part given was written
  const std::vector<char>* m_toWrite = nullptr;  // (m_mutex)
  size_t m_toWriteSize = 0;                      // (m_mutex)
  bool m_failed = false;                         // (m_mutex)
  bool m_stop = false;                           // (m_mutex)
  off_t m_bytesWritten = 0;  // the writing thread's
  off_t m_reserved = 0;      // the writing thread's, then Finish's
  std::thread m_thread;  // last: started once everything it uses is ready
};
