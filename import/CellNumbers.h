#pragma once
// The one way every imported file's numbers are read: a tariff or GRP
// transfer file's lines and day cells, and the global grid's CSV cells.
//
// Our users make these files in French spreadsheets, which write a number
// the way a French reader expects it: digits grouped by three with a blank
// (a plain space, a no-break space U+00A0, or the narrow no-break space
// U+202F of recent versions), "1 200"; a decimal comma, "1,5"; and, on export,
// sometimes quotes around the cell, "\"1200\"". Those spellings are read
// deliberately, and nothing else: "1.200", "1e3", "12 00", "7x" or an empty
// cell are not numbers, and a sign is only allowed where a negative value
// means something. A value the file does not say is never stored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "import/TextEncoding.h"

enum class NumberKind {
  Whole,     // an integer, signed (counts, station, city and target numbers)
  Unsigned,  // an integer without a sign (prices, fees)
  Decimal,   // a signed number with a decimal comma or point (coefficients)
};

// The number of the cell in plain ASCII ("-1200", "1.5"), or nothing when the
// cell holds anything else. Blanks around the number and one pair of quotes
// around the cell are not part of it.
std::optional<std::string> CellNumberText(std::string_view cell, TextEncoding encoding, NumberKind kind);

// An integer cell (Whole or Unsigned) in 32-bit range; nothing otherwise.
std::optional<std::int32_t> ReadWholeCell(std::string_view cell, TextEncoding encoding, NumberKind kind);

// A price cell of a tariff grid: unsigned, within the 32 bits a grid stores
// (0 to 4294967295, what an export writes back out); nothing otherwise.
std::optional<std::uint32_t> ReadPriceCell(std::string_view cell, TextEncoding encoding);

// A coefficient cell, as a single-precision value: "1,25" and "1.25" alike.
std::optional<float> ReadCoefficientCell(std::string_view cell, TextEncoding encoding);

// Whether the cell is empty once its blanks and quotes are removed.
bool IsEmptyCell(std::string_view cell);
