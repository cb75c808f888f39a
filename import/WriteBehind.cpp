/*
 * Two buffers alternate between the caller and one writing thread, with m_toWrite as the
 * hand-over: Give sets it, Run clears it after the fwrite, and Give and Finish wait until it is
 * null. A write error therefore surfaces in a later Give or in Finish.
 */
#include "import/WriteBehind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CWriteBehind::CWriteBehind(std::FILE* file, size_t partBytes) : m_file(file) {
  for (std::vector<char>& part : m_parts) part.resize(partBytes);
  m_thread = std::thread([this] { Run(); });
}

CWriteBehind::~CWriteBehind() { Finish(); }

void CWriteBehind::WaitForThePartGiven(std::unique_lock<std::mutex>& lock) {
  m_written.wait(lock, [this] { return m_toWrite == nullptr; });
}

char* CWriteBehind::Give(size_t size) {
  std::unique_lock<std::mutex> lock(m_mutex);
  WaitForThePartGiven(lock);
  if (m_failed) return nullptr;
  m_toWrite = m_filling;
  m_toWriteSize = size;
  // The wait above left no part pending, so the other buffer is free.
  m_filling = m_filling == &m_parts[0] ? &m_parts[1] : &m_parts[0];
  m_given.notify_one();
  return m_filling->data();
}

bool CWriteBehind::Finish() {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    // A repeated call, such as the destructor's after Finish, only returns the result again.
    if (!m_thread.joinable()) return !m_failed;
    WaitForThePartGiven(lock);
    m_stop = true;
    m_given.notify_one();
  }
  m_thread.join();
  if (m_reserved > 0) {
    // Cutting the file at its own length gives back the blocks reserved past it.
    struct stat written {};
    // Flushing first makes st_size count the bytes still in the FILE's buffer.
    m_failed = m_failed || std::fflush(m_file) != 0 || fstat(fileno(m_file), &written) != 0 ||
               ftruncate(fileno(m_file), written.st_size) != 0;
    m_reserved = 0;
  }
  return !m_failed;
}

// A file system that cannot reserve (not every one can) is written as it comes.
void CWriteBehind::ReserveFor(size_t size) {
  if (m_bytesWritten + static_cast<off_t>(size) <= m_reserved) return;
  // KEEP_SIZE leaves st_size alone, which Finish relies on. A first part of 1 MiB reserves 8 MiB;
  // parts within that reserve nothing more.
  if (fallocate(fileno(m_file), FALLOC_FL_KEEP_SIZE, m_reserved, kReserveAhead) == 0) m_reserved += kReserveAhead;
}

void CWriteBehind::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_given.wait(lock, [this] { return m_toWrite != nullptr || m_stop; });
    if (!m_toWrite) return;
    const std::vector<char>* part = m_toWrite;
    const size_t size = m_toWriteSize;
    // m_toWrite stays set while unlocked, so Give cannot hand this buffer out mid-write.
    lock.unlock();
    ReserveFor(size);
    const bool written = std::fwrite(part->data(), 1, size, m_file) == size;
    m_bytesWritten += static_cast<off_t>(size);
    lock.lock();
    m_failed = m_failed || !written;
    m_toWrite = nullptr;
    m_written.notify_one();
  }
}
