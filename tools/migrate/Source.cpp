/*
 * Chooses the reader for a migration's source and stops a database from being copied onto itself.
 * SourceOf looks at the kind of name, then at the file's first bytes, and returns a closure; the
 * reader runs only when that closure is called with a sink. A file of neither format is thus
 * refused before any row is handed over.
 */
#include "tools/migrate/Source.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/DatabaseFile.h"
#include "platform/DatabaseName.h"
#include "tools/migrate/FileHead.h"
#include "tools/migrate/JetSource.h"
#include "tools/migrate/KestraneFile.h"
#include "tools/migrate/KestraneServer.h"

namespace migrate {

namespace {

// The first 16 bytes of every database file the engine writes.
constexpr char kSqliteMagic[] = "SQLite format 3";  // and its NUL
constexpr std::size_t kHeadSize = 20;               // enough for either signature

bool SameFile(const std::string& a, const std::string& b) {
  // stat follows symbolic links, so a link and its target give the same device and inode. A path
  // that does not exist matches nothing.
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

void RefuseSameDatabase(const CDatabaseName& source, const CDatabaseName& destination) {
  const bool bothFiles = !source.IsServer() && !destination.IsServer();
  const bool same = source.GetKind() == destination.GetKind() &&
                    (source == destination || (bothFiles && SameFile(source.Text(), destination.Text())));
  if (same)
    throw MigrationError(Quoted(destination.Display()) +
                         " est à la fois SOURCE et DEST : une base ne se recopie pas sur elle-même, rien n'est écrasé.");
}

RowSource SourceOf(const CDatabaseName& source) {
  // The name is captured by value, since the closure may outlive the parameter.
  if (source.IsServer()) return [source](RowSink& sink) { ReadKestraneServer(source, sink); };
  const std::string path = source.Text();
  const std::vector<unsigned char> head = ReadFileHead(path, kHeadSize);
  if (HasJetSignature(head.data(), head.size())) return [path](RowSink& sink) { ReadJetDatabase(path, sink); };
  // sizeof counts the NUL, 16 bytes in all; the length test keeps memcmp inside the head of a
  // shorter file.
  if (head.size() >= sizeof kSqliteMagic && std::memcmp(head.data(), kSqliteMagic, sizeof kSqliteMagic) == 0)
    return [path](RowSink& sink) { ReadKestraneFile(path, path, sink); };
  throw MigrationError(Quoted(path) +
                       " n'est ni une base Jet ni une base Kestrane : kestrane-migrate lit les bases de tarifs au "
                       "format Jet 4 (.mdb) et les bases Kestrane.");
}

}  // namespace migrate
