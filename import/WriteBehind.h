#pragma once
// Writing a large file on a second thread while the caller puts its next
// part together: the system's copying of tens of megabytes into its cache
// then runs beside the work that makes them. Parts are written whole and in
// the order they are given, through the caller's FILE.

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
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
  void Run();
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
  std::thread m_thread;  // last: started once everything it uses is ready
};
