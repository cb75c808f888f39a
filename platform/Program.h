#pragma once
// What every Kestrane program says the same way about its command line
// (platform/CommandLine.h): --help or -h prints its usage text, French then
// English, on stdout (exit status 0); --version, its name and version; a line
// it cannot read, the same usage text on stderr (exit status 2). --help and
// --version are answered wherever they stand and whatever else the line
// holds, before anything is opened. A program that takes --database
// (SelectDatabase, platform/DatabaseName.h) ends its usage text with that
// option's explanation.

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "platform/CommandLine.h"

inline constexpr int kUsageErrorStatus = 2;

class CProgram {
 public:
  enum class Database { NotTaken, Taken };

  constexpr CProgram(const char* name, const char* version, const char* usage, Database database)
      : m_name(name), m_version(version), m_usage(usage), m_database(database) {}

  // "kestrane-import": what --version and the program's messages start with.
  const char* Name() const { return m_name; }

  // argv read against the program's options, and --help, -h and --version.
  CCommandLine Read(int argc, const char* const* argv, std::span<const COption> options = {},
                    CCommandLine::Others others = CCommandLine::Others::Refused) const;
  // Prints what the first --help, -h or --version of the line asks for and
  // gives the exit status; nothing when the line asks for neither.
  std::optional<int> Answer(const CCommandLine& line) const;
  // The usage text on stderr; the exit status of a usage error.
  int UsageError() const;
  // "name: message" on stderr; the exit status of a usage error.
  int Refuse(std::string_view message) const;

 private:
  void PrintUsage(std::FILE* out) const;

  const char* m_name;
  const char* m_version;
  const char* m_usage;
  Database m_database;
};
