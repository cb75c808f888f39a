#include "platform/DatabaseFile.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>

const char* const kJetFileDescription = "Ce fichier est une ancienne base Jet : convertissez-la avec kestrane-migrate.";

namespace {

constexpr unsigned char kJetSignature[] = {0x00, 0x01, 0x00, 0x00, 'S', 't', 'a', 'n', 'd', 'a',
                                           'r',  'd',  ' ',  'J',  'e', 't', ' ', 'D', 'B', 0x00};

bool StartsWith(const std::string& text, const char* prefix) {
  return text.size() >= std::strlen(prefix) && strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

}  // namespace

std::string PlainFileName(const std::string& utf8Path) {
  // The engine compares "file:" case-sensitively; any case is given the
  // prefix, which costs nothing.
  if (utf8Path.empty() || utf8Path[0] == ':' || StartsWith(utf8Path, "file:")) return "./" + utf8Path;
  return utf8Path;
}

bool HasJetSignature(const unsigned char* head, size_t size) {
  return size >= sizeof kJetSignature && std::memcmp(head, kJetSignature, sizeof kJetSignature) == 0;
}

bool IsJetDatabaseFile(const char* utf8Path) {
  if (!utf8Path || !*utf8Path) return false;
  // Never waits: a pipe under the database's name must not hang the error path.
  const int fd = ::open(utf8Path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  unsigned char head[sizeof kJetSignature] = {};
  const ssize_t got = ::read(fd, head, sizeof head);
  ::close(fd);
  return got > 0 && HasJetSignature(head, static_cast<size_t>(got));
}
