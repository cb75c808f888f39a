#pragma once
// Direct libpq access to a PostgreSQL database, beside the code under test
// (the server's counterpart of RawDatabase.h): the fixtures and checks of the
// tests, the set-up and baselines of the benchmarks. Nothing here goes through
// the program's own database layer.
//
// And the throwaway PostgreSQL cluster of a test or benchmark run: initdb in a
// new folder, the server on a socket in that folder only (no TCP), fsync off;
// as root, run as the postgres user (initdb refuses root).
//
// Errors throw std::runtime_error with the server's message.

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;

class RawServer {
 public:
  explicit RawServer(const std::string& conninfo);
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  // Runs sql (several statements allowed), results discarded.
  void Exec(const std::string& sql);
  // Every row of the result as text (NULL as nothing).
  std::vector<std::vector<std::optional<std::string>>> Rows(const std::string& sql);
  // The first row's column as text ("" for no row or NULL), or as a number.
  std::string QueryText(const std::string& sql, int column = 0);
  long long QueryInt(const std::string& sql);
  // The first row's first column as the bytes of a bytea.
  std::vector<unsigned char> QueryBytes(const std::string& sql);

  pg_conn* Handle() const { return m_conn; }

 private:
  pg_conn* m_conn;
};

class ThrowawayCluster {
 public:
  // Creates and starts a cluster in a new folder of the temporary directory.
  // Throws std::runtime_error telling what failed, with the commands' output.
  static std::unique_ptr<ThrowawayCluster> Start();
  // A cluster another process started in folder; this object leaves it running.
  static std::unique_ptr<ThrowawayCluster> Adopt(const std::string& folder);
  ~ThrowawayCluster();
  ThrowawayCluster(const ThrowawayCluster&) = delete;
  ThrowawayCluster& operator=(const ThrowawayCluster&) = delete;

  // Stops the server (without waiting for clients) and removes its folder.
  void Stop();
  // Stops the server at once, as a crash or a power cut would, keeping its
  // folder; Resume starts it again on the same data.
  void Halt();
  void Resume();
  // Leaves the cluster running when this object goes (another process stops it).
  void Detach() { m_owned = false; }
  // The cluster's data folder, which also holds its socket.
  const std::string& Folder() const { return m_folder; }
  // A keyword connection string for database dbname as the cluster's owner.
  std::string Conninfo(const std::string& dbname) const;

 private:
  ThrowawayCluster(std::string folder, bool owned) : m_folder(std::move(folder)), m_owned(owned) {}
  std::string m_folder;
  bool m_owned;
};
