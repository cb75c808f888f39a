#pragma once
// The rate database kept in a Jet 4 file under data/legacy (its README lists
// every row), copies of it with a few bytes changed, and the stored byte
// layouts its values follow.

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>

#include "tools/migrate/RateData.h"

namespace migrate {
void PrintTo(const DateTime& date, std::ostream* os);
}

std::string LegacyFixturePath();

// Copies the fixture to path, each occurrence of `from` replaced by `to`
// (same length); returns how many were replaced.
int CopyFixtureReplacing(const std::string& path, const std::string& from, const std::string& to);
// Replaces in the file at path each occurrence of `from` by `to` (same
// length); returns how many were replaced.
int ReplaceInFile(const std::string& path, const std::string& from, const std::string& to);
// Bytes from hex digits, spaces allowed: "6E 00 E7 00".
std::string HexText(const std::string& hex);
// UTF-16LE, as the file keeps table and column names.
std::string Utf16(const std::string& ascii);

migrate::Bytes HexBytes(const std::string& hex);  // "E8 03 00 00"
std::string Hex(const migrate::Bytes& bytes);      // "E8030000"

// A week grid, 7 days × 48 slots, slot (d, s) holding base + 100·d + s.
migrate::Bytes TarifGrid(std::uint32_t base);  // 32-bit values: 1344 bytes
migrate::Bytes GrpGrid(std::uint16_t base);    // 16-bit values: 672 bytes
// A format list: count, then per format the Windows-1252 name, 0x00 and a float.
migrate::Bytes FormatList(std::initializer_list<std::pair<std::string, float>> formats);
// A tier list: count, then per tier an int32 palier and a float coefficient.
migrate::Bytes TierList(std::initializer_list<std::pair<std::int32_t, float>> tiers);

migrate::DateTime Day(int year, int month, int day);

// The lines kestrane-migrate prints for the fixture, one per table of the
// nine, then the line of the journal of changes, which the Jet file lacks,
// before its last line.
extern const char* const kLegacyTableLines;
extern const char* const kLegacyJournalLine;

// Every table present and empty, counters at 0.
migrate::RateDatabase EmptyDatabase();
migrate::TableData& Table(migrate::RateDatabase& database, const std::string& name);
// Values at the edges of what each column holds, and counters ahead of the
// rows (numbers given to rows deleted since).
migrate::RateDatabase EdgeValueDatabase();
