#pragma once
// A rate database in a form that belongs to no engine: the nine tables,
// every row in the order the source gave it, every value exactly as stored.
// A migration passes its rows from source to destination one at a time
// (RowStream.h); a whole database in this form (RateDatabase) is for small
// ones only (WholeDatabase.h).
//
// - Numbers keep their width: a 16-bit fee stored as -25536 stays the 16-bit
//   pattern 0x9C40 (the fee 40000), never a widened or corrected value.
// - Text is UTF-8.
// - Dates are kept to the second.
// - Byte arrays are kept byte for byte (the Windows-1252 names inside the
//   Formats lists included).

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace migrate {

// A failure that stops the migration; what() is a French sentence for the user.
class MigrationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A name as the messages show it: « name ».
std::string Quoted(const std::string& text);

enum class ColumnKind { Integer32, Integer16, Text, DateTime, Bytes };

struct ColumnLayout {
  const char* name;
  ColumnKind kind;
};

struct TableLayout {
  const char* name;
  std::vector<ColumnLayout> columns;
  // Villes, Stations and Cibles number their rows themselves (column 0, NrUnique).
  bool numbered = false;
  // A table a rate database may lack (the journal of changes, which a Jet
  // file never holds and a Kestrane database may not): such a source gives
  // it without rows.
  bool optional = false;
};

// The nine tables, each with its columns in their stored order.
const std::vector<TableLayout>& RateTables();
// What a migration copies: the nine tables, then the journal of changes.
const std::vector<TableLayout>& MigratedTables();

// Refuses (MigrationError) a table of the database shown as `database` whose
// columns (columnsFound, names in any case; none when the table is missing)
// lack one of the layout's: such a database is no Kestrane database. Returns
// whether the database holds the table: false for an optional table it
// lacks, which is then given without rows.
bool CheckKestraneTable(const std::string& database, const TableLayout& layout,
                        const std::vector<std::string>& columnsFound);

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

  // "YYYY-MM-DD HH:MM:SS", the form dates take in a Kestrane file.
  std::string ToIso() const;
  // The reverse; nothing for any other text or an impossible date.
  static std::optional<DateTime> FromIso(std::string_view text);
  // A day number counted from 1899-12-30, its fraction the time of day (for a
  // negative number too: -1.25 is 1899-12-29 06:00), rounded to the second.
  // Nothing for a value outside the years 100 to 9999.
  static std::optional<DateTime> FromDayNumber(double days);
  bool IsValid() const;

  auto operator<=>(const DateTime&) const = default;
};

using Bytes = std::vector<unsigned char>;
// Empty (std::monostate) is an absent value, e.g. a NULL date.
using Value = std::variant<std::monostate, std::int32_t, std::int16_t, std::string, DateTime, Bytes>;
using Row = std::vector<Value>;

// Where the number given after the last row comes from.
enum class CounterOrigin {
  none,            // the table does not number its rows
  storedCounter,   // the source's own auto-number counter (it remembers deleted numbers)
  highestPresent,  // the highest number present: the source kept no usable counter
};

struct TableData {
  const TableLayout* layout = nullptr;
  std::vector<Row> rows;
  // The highest number ever given (numbered tables): the next row gets one more.
  std::int32_t lastNumberGiven = 0;
  CounterOrigin counterOrigin = CounterOrigin::none;
  // NULL numbers the source held; they are read as 0, as Kestrane reads them.
  std::size_t nullNumbers = 0;
};

struct RateDatabase {
  std::vector<TableData> tables;  // in the order of RateTables()
};

}  // namespace migrate
