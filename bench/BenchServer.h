#pragma once
// The two engines a benchmark runs on: the database file, and a throwaway
// PostgreSQL server (a cluster of its own, on a private socket, fsync off,
// started for the run and stopped at its end; tests/support/RawServer.h).
//
// Usage of every benchmark that runs on both: [--file | --server]; neither
// runs the file, then the server.

#include <cstring>
#include <memory>
#include <string>

#include "db/Schema.h"
#include "platform/DatabaseName.h"
#include "tests/support/RawServer.h"

struct BenchEngines {
  bool file = true;
  bool server = true;
};

// Takes --file or --server out of argv.
inline BenchEngines ChooseEngines(int& argc, char** argv) {
  BenchEngines engines;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--file") == 0)
      engines.server = false;
    else if (std::strcmp(argv[i], "--server") == 0)
      engines.file = false;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return engines;
}

class BenchServer {
 public:
  BenchServer() : m_cluster(ThrowawayCluster::Start()) {}

  // A new database on the server holding the nine tables, as
  // kestrane-createdb makes them.
  CDatabaseName NewDatabase(const std::string& name) const {
    RawServer(m_cluster->Conninfo("postgres")).Exec("CREATE DATABASE " + name);
    CDatabaseName database(m_cluster->Conninfo(name));
    CreateDatabase(database);
    return database;
  }

  // A new database on the server copied from another (which no session may use meanwhile).
  CDatabaseName CopyOf(const std::string& from, const std::string& name) const {
    RawServer(m_cluster->Conninfo("postgres")).Exec("CREATE DATABASE " + name + " TEMPLATE " + from);
    return CDatabaseName(m_cluster->Conninfo(name));
  }

 private:
  std::unique_ptr<ThrowawayCluster> m_cluster;
};

// A byte array as a bytea literal of the server's SQL.
inline std::string ByteaLiteral(const unsigned char* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string literal = "'\\x";
  for (size_t i = 0; i < size; ++i) {
    literal += kDigits[bytes[i] >> 4];
    literal += kDigits[bytes[i] & 15];
  }
  return literal + "'::bytea";
}
