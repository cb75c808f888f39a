#include "import/WriteBehind.h"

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
  m_filling = m_filling == &m_parts[0] ? &m_parts[1] : &m_parts[0];
  m_given.notify_one();
  return m_filling->data();
}

bool CWriteBehind::Finish() {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_thread.joinable()) return !m_failed;
    WaitForThePartGiven(lock);
    m_stop = true;
    m_given.notify_one();
  }
  m_thread.join();
  return !m_failed;
}

void CWriteBehind::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_given.wait(lock, [this] { return m_toWrite != nullptr || m_stop; });
    if (!m_toWrite) return;
    const std::vector<char>* part = m_toWrite;
    const size_t size = m_toWriteSize;
    lock.unlock();
    const bool written = std::fwrite(part->data(), 1, size, m_file) == size;
    lock.lock();
    m_failed = m_failed || !written;
    m_toWrite = nullptr;
    m_written.notify_one();
  }
}
