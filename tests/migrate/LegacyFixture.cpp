/*
 * Makes the inputs of the migration tests in two ways: files taken from the Jet fixture with bytes
 * patched in place, and rate databases assembled in memory. For the second, EmptyDatabase lays out
 * one table per entry of MigratedTables, Table finds one by name, and EdgeValueDatabase fills some
 * of them, its format column coming from FormatList. The two text constants hold what the tool
 * prints for the fixture, so they have to change along with the fixture's rows and the tool's
 * wording.
 */
#include "tests/migrate/LegacyFixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace migrate {
// GoogleTest finds this through the argument's namespace, hence its place in migrate; a failed
// comparison then shows ISO text.
void PrintTo(const DateTime& date, std::ostream* os) { *os << date.ToIso(); }
}  // namespace migrate

using migrate::Bytes;

std::string LegacyFixturePath() { return std::string(KESTRANE_DATA_DIR) + "/legacy/ondavera-jet4.mdb"; }

int ReplaceInFile(const std::string& path, const std::string& from, const std::string& to) {
  // A longer or shorter text would shift every byte after it, and a database file finds its
  // content by position.
  if (from.size() != to.size()) throw std::logic_error("replacement changes the length");
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  int replaced = 0;
  // An empty pattern would match at every position, so it starts at npos and replaces nothing. The
  // search resumes after the bytes just written: "aa" in "aaaa" counts 2, not 3.
  for (size_t at = from.empty() ? std::string::npos : bytes.find(from); at != std::string::npos;
       at = bytes.find(from, at + to.size())) {
    bytes.replace(at, from.size(), to);
    ++replaced;
  }
  // The temporary stream closes at the end of the statement, so the file is complete when the
  // caller opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return replaced;
}

int CopyFixtureReplacing(const std::string& path, const std::string& from, const std::string& to) {
  std::ifstream in(LegacyFixturePath(), std::ios::binary);
  // The copy is closed here too, before ReplaceInFile reads it back.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << in.rdbuf();
  return ReplaceInFile(path, from, to);
}

std::string HexText(const std::string& hex) {
  const Bytes bytes = HexBytes(hex);
  return std::string(bytes.begin(), bytes.end());
}

std::string Utf16(const std::string& ascii) {
  std::string out;
  // The pair is an initializer list, so its zero byte is kept. Only ASCII comes out right, because
  // the high byte is zero whatever the character.
  for (char c : ascii) out += {c, '\0'};
  return out;
}

Bytes HexBytes(const std::string& hex) {
  Bytes bytes;
  unsigned value = 0;
  int offset = 0;
  // %n gives the characters consumed, spaces included, and p moves on by that much: "E8 03" takes
  // 2, then 3. The loop ends without an error at the end of the text or at the first thing that is
  // not a hex digit.
  for (const char* p = hex.c_str(); std::sscanf(p, " %2x%n", &value, &offset) == 1; p += offset)
    bytes.push_back(static_cast<unsigned char>(value));
  return bytes;
}

std::string Hex(const Bytes& bytes) {
  std::string out;
  char two[3];
  for (unsigned char b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    out += two;
  }
  return out;
}

namespace {
// Copies the value's bytes in the machine's own order, which gives the stored layout on a
// little-endian machine. T fixes the width written, so callers name it.
template <typename T>
void Append(Bytes& out, T value) {
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));  // little-endian, as stored
  out.insert(out.end(), raw, raw + sizeof(T));
}
}  // namespace

// With base 1000, day 2 slot 5 holds 1205. Days are 100 apart and have 48 slots, so no value
// repeats in a grid and a shifted or swapped slot shows.
Bytes TarifGrid(std::uint32_t base) {
  Bytes out;
  for (std::uint32_t day = 0; day < 7; ++day)
    for (std::uint32_t slot = 0; slot < 48; ++slot) Append<std::uint32_t>(out, base + 100 * day + slot);
  return out;
}

// The largest value is base + 647, so a base above 64888 wraps round in 16 bits.
Bytes GrpGrid(std::uint16_t base) {
  Bytes out;
  for (unsigned day = 0; day < 7; ++day)
    for (unsigned slot = 0; slot < 48; ++slot) Append<std::uint16_t>(out, static_cast<std::uint16_t>(base + 100 * day + slot));
  return out;
}

// One format {"A", 1.0f} makes 10 bytes: 4 for the count, 2 for the name and its zero, 4 for the
// float. Names go in byte for byte, so the caller supplies them already in Windows-1252.
Bytes FormatList(std::initializer_list<std::pair<std::string, float>> formats) {
  Bytes out;
  Append<std::int32_t>(out, static_cast<std::int32_t>(formats.size()));
  for (const auto& [name, coefficient] : formats) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    Append<float>(out, coefficient);
  }
  return out;
}

// Each tier takes 8 bytes, so n tiers make 4 + 8n and an empty list is just its zero count.
Bytes TierList(std::initializer_list<std::pair<std::int32_t, float>> tiers) {
  Bytes out;
  Append<std::int32_t>(out, static_cast<std::int32_t>(tiers.size()));
  for (const auto& [palier, coefficient] : tiers) {
    Append<std::int32_t>(out, palier);
    Append<float>(out, coefficient);
  }
  return out;
}

migrate::DateTime Day(int year, int month, int day) { return {year, month, day, 0, 0, 0}; }

// Villes has 5 rows but goes on at 7, because its numbers are 1, 2, 3, 5 and 6. Only tables with a
// counter print a next number.
const char* const kLegacyTableLines =
    "Villes : 5 lignes copiées ; numéro suivant 7 (compteur de la base source)\n"
    "Stations : 3 lignes copiées ; numéro suivant 4 (compteur de la base source)\n"
    "Cibles : 2 lignes copiées ; numéro suivant 3 (compteur de la base source)\n"
    "Tarifs : 4 lignes copiées\n"
    "Grp : 2 lignes copiées\n"
    "Formats : 2 lignes copiées\n"
    "RemiseSpot : 2 lignes copiées\n"
    "RemiseFinanciere : 1 ligne copiée\n"
    "StationVilleInfo : 2 lignes copiées\n";
// With no journal in the source there is no counter to copy, so the next number follows from the
// rows: none present gives 1.
const char* const kLegacyJournalLine = "Journal : 0 ligne copiée ; numéro suivant 1 (plus grand numéro présent)\n";

migrate::RateDatabase EmptyDatabase() {
  migrate::RateDatabase database;
  for (const migrate::TableLayout& layout : migrate::MigratedTables()) {
    database.tables.emplace_back();
    database.tables.back().layout = &layout;
  }
  return database;
}

// The reference points into database.tables, so it holds only while no table is added or removed.
// An unknown name throws.
migrate::TableData& Table(migrate::RateDatabase& database, const std::string& name) {
  for (migrate::TableData& table : database.tables)
    if (table.layout->name == name) return table;
  throw std::logic_error("no table " + name);
}

migrate::RateDatabase EdgeValueDatabase() {
  using migrate::DateTime;
  migrate::RateDatabase database = EmptyDatabase();
  // The smallest and largest 32-bit numbers; with the counter at the maximum too, the next number
  // no longer fits in 32 bits.
  Table(database, "Villes").rows = {{std::numeric_limits<std::int32_t>::min(), std::string(""), -1, 0},
                                    {std::numeric_limits<std::int32_t>::max(), std::string("Œ ‰ €"), 0, 1}};
  Table(database, "Villes").lastNumberGiven = std::numeric_limits<std::int32_t>::max();
  Table(database, "Stations").lastNumberGiven = 41;  // no rows left, numbers given before
  // Row one has an empty blob and a null date, row two a null blob, so a copy that confuses empty
  // with null is caught.
  Table(database, "Tarifs").rows = {
      {Bytes{}, std::monostate{}, DateTime{100, 1, 1, 0, 0, 0}, std::numeric_limits<std::int16_t>::min(), 0, 0},
      {std::monostate{}, DateTime{9999, 12, 31, 23, 59, 59}, DateTime{2001, 9, 1, 12, 30, 5},
       std::numeric_limits<std::int16_t>::max(), 1, 2}};
  Table(database, "Formats").rows = {{1, DateTime{2001, 9, 1}, FormatList({{"\xC9t\xE9", 87.5f}, {"", 1.0f}})}};
  // Texts holding what a transfer to a server must carry as it is: tabs,
  // line ends, backslashes, and what would read as NULL or an end of data.
  Table(database, "StationVilleInfo").rows = {
      {1, 2, std::string("a\tb\nc\r\nd\\e"), std::string("\\N")}, {3, 4, std::string("\\."), std::string("\\")}};
  // The journal's lines keep who wrote them and when, whatever engine they go to.
  Table(database, "Journal").rows = {
      {7, DateTime{2025, 9, 1, 8, 30, 0}, std::string("alice"), std::string("Villes"), std::string("2"),
       std::string("Agde"), std::string("modification"), std::string("Habitants INSEE : de 1 à 2"), Bytes{1, 2, 0, 255}},
      {9, DateTime{2025, 9, 2, 23, 59, 59}, std::string("bob"), std::string("Tarifs"), std::string("C:\\grille.txt"),
       std::string("C:\\grille.txt"), std::string("import"), std::string("3 périodes ajoutées,\t0 remplacée"),
       Bytes{}}};
  Table(database, "Journal").lastNumberGiven = 9;
  return database;
}
