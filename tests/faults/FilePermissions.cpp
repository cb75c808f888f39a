#include "tests/faults/FilePermissions.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace {

// Writing despite the permission bits, searching and reading despite them,
// and acting as the owner of any file (changing its mode back, for one).
constexpr int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

unsigned OverrideBits() {
  unsigned bits = 0;
  for (int cap : kOverrides) bits |= 1u << cap;
  return bits;
}

// The calling thread's capability sets (the lower 32 capabilities in [0]).
bool GetCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ObeyFilePermissions::ObeyFilePermissions() {
  __user_cap_data_struct data[2] = {};
  if (!GetCapabilities(data) || (data[0].effective & OverrideBits()) == 0) return;
  m_effective = data[0].effective;
  data[0].effective &= ~OverrideBits();
  m_changed = SetCapabilities(data);
}

ObeyFilePermissions::~ObeyFilePermissions() {
  if (!m_changed) return;
  __user_cap_data_struct data[2] = {};
  if (!GetCapabilities(data)) return;
  data[0].effective = m_effective;
  SetCapabilities(data);
}

void GiveUpFilePermissionOverrides() {
  // Dropped from the bounding set, they are not given back by the exec, as
  // they would be to root otherwise. A user without them cannot drop them,
  // and needs not.
  for (int cap : kOverrides) prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
}

bool CanWriteFile(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool CanCreateIn(const char* folder) {
  const std::string probe = std::string(folder) + "/.probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}
