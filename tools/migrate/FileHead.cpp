#include "tools/migrate/FileHead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/migrate/RateData.h"

namespace migrate {

namespace {

std::string Reason(int error) {
  switch (error) {
    case ENOENT: return "le fichier n'existe pas";
    case EACCES:
    case EPERM: return "accès refusé";
    case EISDIR: return "c'est un dossier";
    default: return std::strerror(error);
  }
}

}  // namespace

std::vector<unsigned char> ReadFileHead(const std::string& path, std::size_t size) {
  // Never waits: a pipe under that name reads as nothing rather than hanging.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw MigrationError("Impossible de lire " + Quoted(path) + " : " + Reason(errno) + ".");
  std::vector<unsigned char> head(size);
  const ssize_t got = ::read(fd, head.data(), size);  // a folder fails here, with EISDIR
  const int readError = errno;
  ::close(fd);
  if (got < 0) {
    if (readError == EAGAIN) return {};
    throw MigrationError("Impossible de lire " + Quoted(path) + " : " + Reason(readError) + ".");
  }
  head.resize(static_cast<std::size_t>(got));
  return head;
}

}  // namespace migrate
