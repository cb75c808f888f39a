#pragma once
// Direct SQLite access to a database file, beside the code under test: the
// fixtures and checks of the tests, the set-up of the benchmarks (and their
// hand-written baselines) and of the fuzz targets. Nothing here goes through
// the program's own database layer, so it can judge that layer.
//
// Errors throw std::runtime_error with the engine's message.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class RawStatement {
 public:
  RawStatement& Bind(int index, std::int64_t value);
  RawStatement& Bind(int index, std::string_view utf8);  // copied
  // Not copied: the bytes must stay put until the statement is reset.
  RawStatement& BindBlob(int index, const void* data, size_t size);
  // Steps once: true when a row is ready.
  bool Step();
  // Runs to the end and resets, ready for the next bindings (an insert per row).
  void Run();
  void Reset();
  sqlite3_stmt* Handle() const { return m_stmt.get(); }

 private:
  friend class RawDatabase;
  struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept;
  };
  std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
};

class RawDatabase {
 public:
  enum Mode { ReadWrite, ReadOnly };
  // Opens an existing file (never creates one: CreateDatabaseFile does).
  explicit RawDatabase(const std::string& path, Mode mode = ReadWrite);

  void Exec(const std::string& sql);
  RawStatement Prepare(const std::string& sql);
  // The first row's column as text ("" for no row or NULL) or as a number.
  std::string QueryText(const std::string& sql, int column = 0);
  long long QueryInt(const std::string& sql);

  sqlite3* Handle() const { return m_db.get(); }

 private:
  struct Closer {
    void operator()(sqlite3* db) const noexcept;
  };
  std::unique_ptr<sqlite3, Closer> m_db;
};
