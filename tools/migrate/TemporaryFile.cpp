#include "tools/migrate/TemporaryFile.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

namespace migrate {

namespace {

constexpr std::string_view kMark = ".kestrane-migrate-";
// The files the engine keeps beside a database while it writes.
constexpr std::array<std::string_view, 4> kCompanions = {"", "-journal", "-wal", "-shm"};

// What the signal handler removes: fixed buffers, filled before it is armed,
// since a handler may neither allocate nor take a lock.
constexpr std::size_t kMaxPath = 4096 + 16;
std::array<std::array<char, kMaxPath>, kCompanions.size()> g_paths{};
volatile sig_atomic_t g_armed = 0;

void RemoveAndEnd(int signal) {
  if (g_armed)
    for (const auto& path : g_paths) ::unlink(path.data());
  // The handler was reset to the default on entry: the signal, raised
  // again, ends the process once this returns, as it would have.
  ::raise(signal);
}

bool IsLive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The process number in name when name is "<base>.kestrane-migrate-<digits>"
// followed by one of the companions' suffixes; otherwise 0.
pid_t StalePid(std::string_view name, std::string_view base) {
  if (name.substr(0, base.size()) != base || name.substr(base.size(), kMark.size()) != kMark) return 0;
  std::string_view rest = name.substr(base.size() + kMark.size());
  std::size_t digits = 0;
  long long pid = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 10)
    pid = pid * 10 + (rest[digits++] - '0');
  if (digits == 0 || pid <= 0 || pid > 0x7FFFFFFF) return 0;
  for (std::string_view suffix : kCompanions)
    if (rest.substr(digits) == suffix) return static_cast<pid_t>(pid);
  return 0;
}

}  // namespace

std::string TemporaryNameFor(const std::string& destination) {
  return destination + std::string(kMark) + std::to_string(::getpid());
}

void RemoveStaleTemporaries(const std::string& destination) {
  const std::size_t slash = destination.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : destination.substr(0, slash);
  const std::string base = slash == std::string::npos ? destination : destination.substr(slash + 1);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const pid_t pid = StalePid(entry->d_name, base);
    if (pid == 0 || IsLive(pid)) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
}

void RemoveOnInterrupt(const std::string& temporary) {
  g_armed = 0;
  for (std::size_t i = 0; i < kCompanions.size(); ++i) {
    const std::string path = temporary + std::string(kCompanions[i]);
    if (path.size() >= kMaxPath) return;  // left disarmed: such a path cannot be created anyway
    std::memcpy(g_paths[i].data(), path.c_str(), path.size() + 1);
  }
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM}) sigaddset(&action.sa_mask, signal);
  for (int signal : {SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
  g_armed = 1;
}

void DisarmInterruptRemoval() { g_armed = 0; }

}  // namespace migrate
