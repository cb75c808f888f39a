/*
 * Runs the tool as a separate process and returns its exit status with both output streams decoded
 * from UTF-8; a run longer than 60 seconds fails the calling test.
 */
#include "tests/migrate/MigrateTool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

ToolResult RunMigrateTool(const QStringList& arguments) {
  QProcess tool;
  tool.start(KESTRANE_MIGRATE_TOOL, arguments);
  EXPECT_TRUE(tool.waitForFinished(60000));
  return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
          QString::fromUtf8(tool.readAllStandardError())};
}

ToolResult RunMigrateTool(const std::string& source, const std::string& destination) {
  return RunMigrateTool({QString::fromStdString(source), QString::fromStdString(destination)});
}

// QDir sorts by name, so two listings can be compared directly.
QStringList FilesIn(const std::string& folder) { return QDir(QString::fromStdString(folder)).entryList(QDir::Files); }
