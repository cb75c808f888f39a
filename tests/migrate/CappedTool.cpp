/*
 * Starts the tool as a child process whose data limit is set just before it executes, leaving the
 * test's own process uncapped, then collects its exit code and output.
 */
#include "tests/migrate/CappedTool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QProcess>

// GCC announces these sanitizers by macros, Clang by __has_feature, tested in a nested #if because
// a preprocessor without it could not parse the call.
bool MemoryCapApplies() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

ToolResult RunCappedMigrateTool(const std::string& source, const std::string& destination) {
  QProcess tool;
  tool.setChildProcessModifier([] {
    const struct rlimit cap = {kMemoryCap, kMemoryCap};
    ::setrlimit(RLIMIT_DATA, &cap);
  });
  tool.start(KESTRANE_MIGRATE_TOOL, {QString::fromStdString(source), QString::fromStdString(destination)});
  EXPECT_TRUE(tool.waitForFinished(240000));
  return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
          QString::fromUtf8(tool.readAllStandardError())};
}
