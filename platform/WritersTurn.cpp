#include "platform/WritersTurn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The engine locks the bytes from 2^30 to 2^30 + 511 of a database file; ours
// come after them. No page is ever read or written there by way of a lock:
// these locks are advisory and only writers of this program look at them.
constexpr off_t kTurn = 0x40000300;
constexpr off_t kWaiting = kTurn + 1;

// How often a waiting writer looks again, and how long a writer that handed
// the turn over waits for the other one to take it before it takes it back.
constexpr std::chrono::milliseconds kPoll{1};
constexpr std::chrono::milliseconds kLongestHandOver{200};

struct flock Byte(short type, off_t byte) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return lock;
}

bool Lock(int fd, short type, off_t byte) {
  struct flock lock = Byte(type, byte);
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

void Unlock(int fd, off_t byte) {
  struct flock lock = Byte(F_UNLCK, byte);
  ::fcntl(fd, F_OFD_SETLK, &lock);
}

// Whether another open file holds a lock on byte that a write lock through fd
// would meet.
bool HeldElsewhere(int fd, off_t byte) {
  struct flock lock = Byte(F_WRLCK, byte);
  return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

using CClock = std::chrono::steady_clock;

}  // namespace

// The descriptors of one database file (one inode) that no writer uses now.
struct CWritersTurn::CFile {
  std::mutex mutex;
  std::vector<int> idle;
};

namespace {

using CFileKey = std::pair<dev_t, ino_t>;

struct CRegistry {
  std::mutex mutex;
  pid_t pid = 0;
  std::map<CFileKey, std::shared_ptr<CWritersTurn::CFile>> files;
};

CRegistry& Registry() {
  static CRegistry registry;
  return registry;
}

}  // namespace

std::unique_ptr<CWritersTurn> CWritersTurn::Take(const std::string& path, std::chrono::milliseconds wait) {
  std::shared_ptr<CFile> file;
  int fd = -1;
  {
    CRegistry& registry = Registry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    // A child process shares its parent's open files, and with them their
    // locks: it takes the turn through descriptors of its own.
    if (registry.pid != ::getpid()) {
      registry.files.clear();
      registry.pid = ::getpid();
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    std::shared_ptr<CFile>& known = registry.files[{st.st_dev, st.st_ino}];
    if (!known) known = std::make_shared<CFile>();
    {
      const std::lock_guard<std::mutex> idle(known->mutex);
      if (!known->idle.empty()) {
        fd = known->idle.back();
        known->idle.pop_back();
        file = known;
      }
    }
    if (fd < 0) {
      fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) return nullptr;
      // The name may have come to name another file since the look above: the
      // descriptor belongs to the file it opened.
      struct stat opened {};
      if (::fstat(fd, &opened) == 0) {
        std::shared_ptr<CFile>& owner = registry.files[{opened.st_dev, opened.st_ino}];
        if (!owner) owner = std::make_shared<CFile>();
        file = owner;
      } else {
        file = known;
      }
    }
  }
  std::unique_ptr<CWritersTurn> turn(new CWritersTurn(std::move(file), fd));
  turn->WaitForTheTurn(wait);
  return turn;
}

CWritersTurn::~CWritersTurn() {
  Unlock(m_fd, kTurn);
  Unlock(m_fd, kWaiting);
  const std::lock_guard<std::mutex> lock(m_file->mutex);
  m_file->idle.push_back(m_fd);
}

bool CWritersTurn::Awaited() const { return HeldElsewhere(m_fd, kWaiting); }

bool CWritersTurn::YieldIfAwaited(std::chrono::milliseconds wait) {
  if (!Awaited()) return false;
  Unlock(m_fd, kTurn);
  // Taking the turn straight back would most often beat the writer that
  // waits, which looks only every kPoll: the turn is left alone until that
  // writer has it, or nobody waits any more.
  const CClock::time_point handOverEnds = CClock::now() + kLongestHandOver;
  while (!HeldElsewhere(m_fd, kTurn) && Awaited() && CClock::now() < handOverEnds) std::this_thread::sleep_for(kPoll);
  WaitForTheTurn(wait);
  return true;
}

// Waiting writers say so by the read lock on kWaiting, for as long as they
// wait; readers of a byte never keep each other out.
void CWritersTurn::WaitForTheTurn(std::chrono::milliseconds wait) {
  if (Lock(m_fd, F_WRLCK, kTurn)) return;
  Lock(m_fd, F_RDLCK, kWaiting);
  const CClock::time_point givesUp = CClock::now() + wait;
  for (;;) {
    std::this_thread::sleep_for(kPoll);
    if (Lock(m_fd, F_WRLCK, kTurn)) break;
    if (CClock::now() >= givesUp) {
      Unlock(m_fd, kWaiting);
      throw CBusy{};
    }
  }
  Unlock(m_fd, kWaiting);
}
