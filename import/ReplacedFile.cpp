#include "import/ReplacedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>

CReplacedFile::~CReplacedFile() {
  if (m_file) std::fclose(m_file);
  if (!m_temporary.empty()) unlink(m_temporary.c_str());
}

std::FILE* CReplacedFile::Open() {
  // Beside the final name, so that the rename stays within one file system.
  std::string name = m_path.Native() + ".XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) return nullptr;
  m_temporary = name;
  // mkstemp gives the owner alone access; the file gets the rights a newly
  // created one would (the user's umask, read back at once).
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  m_file = fdopen(fd, "wb");
  if (!m_file) close(fd);
  return m_file;
}

bool CReplacedFile::Commit() {
  if (!m_file) return false;
  // Not forced to disk before the rename: every import converts its grid
  // anew, so what matters is that no reader ever sees the file half-written,
  // and a sync of tens of megabytes would double the conversion's time.
  bool written = std::fflush(m_file) == 0;
  written = std::fclose(m_file) == 0 && written;
  m_file = nullptr;
  if (!written) return false;
  // The file the final name holds, if any, is swapped with the new one, then
  // removed under the temporary name: renamed over, it would first have the
  // file system write the new file's tens of megabytes out at once (its
  // guard for programs that rename without a sync, which this file needs
  // no more than its reader sees it whole). Where a swap cannot be made (no
  // final file yet, a folder under the name, a file system without it), the
  // file is renamed over.
  struct stat existing {};
  const bool swappable = lstat(m_path.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode);
  if (swappable && renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE) == 0) {
    unlink(m_temporary.c_str());
  } else if (rename(m_temporary.c_str(), m_path.c_str()) != 0) {
    return false;
  }
  m_temporary.clear();
  return true;
}
