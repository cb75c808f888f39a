#pragma once
// kestrane-migrate run as a process by the tests, and the files a folder
// holds afterwards.

#include <QString>
#include <QStringList>
#include <string>

struct ToolResult {
  int status;
  QString out, err;
};

ToolResult RunMigrateTool(const QStringList& arguments);
ToolResult RunMigrateTool(const std::string& source, const std::string& destination);

QStringList FilesIn(const std::string& folder);
