/*
 * Adds the common options to a program's own before the line is read, then answers them from what
 * was given. A caller runs Read, then Answer, and stops with the status if there is one.
 * UsageError and Refuse both return the usage error status, but only the former prints the usage
 * text.
 */
#include "platform/Program.h"

#include <vector>

#include "platform/DatabaseName.h"

namespace {

constexpr COption kAnswered[] = {{"--help"}, {"-h"}, {"--version"}};

}  // namespace

CCommandLine CProgram::Read(int argc, const char* const* argv, std::span<const COption> options,
                            CCommandLine::Others others) const {
  std::vector<COption> all(options.begin(), options.end());
  all.insert(all.end(), std::begin(kAnswered), std::end(kAnswered));
  return CCommandLine(argc, argv, all, others);
}

std::optional<int> CProgram::Answer(const CCommandLine& line) const {
  for (const CCommandLine::CGiven& given : line.Given()) {
    if (given.spelling == "--version") {
      std::printf("%s %s\n", m_name, m_version);
      return 0;
    }
    if (given.spelling == "--help" || given.spelling == "-h") {
      PrintUsage(stdout);
      return 0;
    }
  }
  // No status means the program should carry on with its work.
  return std::nullopt;
}

int CProgram::UsageError() const {
  PrintUsage(stderr);
  return kUsageErrorStatus;
}

int CProgram::Refuse(std::string_view message) const {
  // The precision bounds the print, since a string_view need not end in a zero byte.
  std::fprintf(stderr, "%s: %.*s\n", m_name, static_cast<int>(message.size()), message.data());
  return kUsageErrorStatus;
}

void CProgram::PrintUsage(std::FILE* out) const {
  std::fputs(m_usage, out);
  if (m_database == Database::Taken) std::fputs(kDatabaseOptionHelp, out);
}
