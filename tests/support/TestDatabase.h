#pragma once
// A fresh "ondavera.mdb" in a private temporary folder that becomes the
// current directory for the test (the program opens the database by its bare
// name), and a recorder for the messages the code under test shows.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>
#include <string>

#include "platform/Message.h"

void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const CString& s, std::ostream* os);

class TestDatabase {
 public:
  // Creates the folder, the database with every table, and moves into it.
  explicit TestDatabase(bool createFile = true);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  std::string Path() const;  // full path of ondavera.mdb
  std::string Folder() const;
  // Runs raw SQL on the file (fixtures and checks), outside the code under test.
  void Exec(const std::string& sql) const;
  // One column (the first by default) of the first row, as text ("" when no row).
  std::string Query(const std::string& sql, int column = 0) const;
  long long Count(const std::string& table) const;

 private:
  QTemporaryDir m_dir;
  QString m_previous;
};

// Records every message instead of showing it.
class MessageRecorder {
 public:
  MessageRecorder();
  QStringList messages;

 private:
  ScopedMessageSink m_sink;
};
