#pragma once
// kestrane-import run as a user runs it, on the database of a test.

#include <QProcess>
#include <QString>
#include <ostream>

#include "tests/support/TestDatabase.h"

struct ToolResult {
  QProcess::ExitStatus exit;
  int status;
  QString err;
  bool operator==(const ToolResult&) const = default;
};
void PrintTo(const ToolResult& r, std::ostream* os);

// A tariff import of t.txt (written in the database's folder by the test), in
// that folder, without the capabilities that let root write read-only files.
ToolResult ImportTransferFile(const TestDatabase& db);

// What a failed import of t.txt ends with: the message, the file's failure,
// the end of the run, and exit status 1.
ToolResult Failed(const QString& message);
// What an import by a user who may only read the database file ends with,
// before it reads t.txt: the refusal alone, and exit status 1.
ToolResult RefusedToReader();
