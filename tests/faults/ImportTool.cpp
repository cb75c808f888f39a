/*
 * Runs the import tool on t.txt in the database's folder and captures how it ended, and builds the
 * exact results that tests compare with it for a failed and a refused import.
 */
#include "tests/faults/ImportTool.h"

#include <gtest/gtest.h>

#include "tests/faults/FilePermissions.h"

void PrintTo(const ToolResult& r, std::ostream* os) {
  *os << (r.exit == QProcess::NormalExit ? "exit " : "crash ") << r.status << ", stderr:\n" << r.err.toStdString();
}

ToolResult ImportTransferFile(const TestDatabase& db) {
  QProcess tool;
  tool.setWorkingDirectory(QString::fromStdString(db.Folder()));
  // Runs in the child after the fork, so the test process keeps its own capabilities.
  tool.setChildProcessModifier(GiveUpFilePermissionOverrides);
  tool.start(KESTRANE_IMPORT_TOOL, {"tarifs", "t.txt"});
  EXPECT_TRUE(tool.waitForFinished(60000));
  return {tool.exitStatus(), tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

ToolResult RefusedToReader() {
  return {QProcess::NormalExit, 1,
          "Ce compte ne peut que lire la base ondavera.mdb (le fichier ou son dossier est protégé en écriture) : rien "
          "n'a été importé\n"};
}

ToolResult Failed(const QString& message) {
  return {QProcess::NormalExit, 1, message + "\nError de chargement du fichier t.txt\nImport des Tarifs Terminé\n"};
}
