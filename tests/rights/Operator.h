#pragma once
// An operator of a test's database, with the rights an administrator gave
// them: on the server a login of the run's cluster, a member of one of the
// two group roles (or of none, with grants of its own), made for the test
// alone — tests run side by side on one cluster — and dropped after it; on a
// file, the file as it is, or made read-only for this thread and for the
// programs it starts (the tests run as root, which file permissions do not
// stop otherwise). For its lifetime the operator's database is the program's
// (CurrentDatabase).

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "tests/faults/FilePermissions.h"
#include "tests/support/TestDatabase.h"

enum class Right { Read, Write };

struct ProgramRun {
  int status;
  QString err;
};

class Operator {
 public:
  // One who may read (kestrane_lecture / a read-only file) or write
  // (kestrane_saisie / the file as it is).
  Operator(const TestDatabase& db, Right right);
  // On the server only: a login in no group role, given grants (SQL where
  // %1 stands for the login's name) on the test's database.
  Operator(const TestDatabase& db, const std::string& grants);
  ~Operator();
  Operator(const Operator&) = delete;
  Operator& operator=(const Operator&) = delete;

  const CDatabaseName& Name() const { return m_name; }
  const std::string& Login() const { return m_login; }
  // Runs program (kestrane-import…) as this operator, in the database's folder.
  ProgramRun Run(const QString& program, const QStringList& arguments) const;

 private:
  void MakeLogin(const std::string& memberOf, const std::string& grants);

  const TestDatabase& m_db;
  std::string m_login;  // the server's login, "" on a file
  CDatabaseName m_name;
  bool m_readOnlyFile = false;
  std::optional<ObeyFilePermissions> m_obey;
  std::unique_ptr<ScopedDatabase> m_current;
};
