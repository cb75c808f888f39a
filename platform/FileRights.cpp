// Rights on a database file: the file system's. Every write needs the file
// itself and its folder, where the engine creates the rollback journal
// beside the file and removes it at the commit.

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/DbEngines.h"

namespace {

// Asked with the identity the engine's own open has (the effective one, and
// its capabilities), not the real one that access() would use.
bool Allows(const std::string& path, int mode) { return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0; }

// The folder the file really lies in: a symbolic link's target's, where the
// engine puts the journal.
std::string FolderOf(const std::string& path) {
  char real[PATH_MAX];
  const std::string file = ::realpath(path.c_str(), real) ? std::string(real) : path;
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

CDbRights FileRights(const std::string& utf8Path, const std::vector<CDbTable>& tables) {
  CDbRights rights;
  // A file that is not there, or in a folder that cannot be searched, tells
  // nothing: opening it will say what is wrong.
  if (utf8Path.empty() || !Allows(utf8Path, F_OK)) return rights;
  rights.known = true;
  if (Allows(utf8Path, W_OK) && Allows(FolderOf(utf8Path), W_OK | X_OK))
    for (const CDbTable& table : tables) rights.writable.emplace_back(table.name);
  return rights;
}
