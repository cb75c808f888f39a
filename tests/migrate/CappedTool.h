#pragma once
// kestrane-migrate run as a process whose data memory (RLIMIT_DATA: its heap
// and every private mapping it writes to) is capped well below the size of
// the large sources it is given: it only gets through by streaming the rows.
// The tool takes some 12 MB of it whatever the size of the source; a copy
// held in memory takes several times the size of the source.

#include <cstdint>
#include <string>

#include "tests/migrate/MigrateTool.h"

constexpr std::uint64_t kMemoryCap = 32ULL << 20;
constexpr std::uint64_t kLargeSource = 48ULL << 20;

// Whether a cap can apply: the sanitizers reserve terabytes of address
// space beside the program's own.
bool MemoryCapApplies();

ToolResult RunCappedMigrateTool(const std::string& source, const std::string& destination);
