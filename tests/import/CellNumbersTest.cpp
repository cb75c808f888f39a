// A cell's number as French spreadsheets write it, and nothing else.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "import/CellNumbers.h"
#include "import/TextEncoding.h"

namespace {

constexpr auto kAnsi = TextEncoding::Windows1252;
constexpr auto kUtf8 = TextEncoding::Utf8;
// As the cases below have it, Whole takes a sign and drops a plus ("+40" gives "40"), Unsigned
// refuses both signs, and Decimal takes a comma or a point and always gives back a point.
constexpr auto kWhole = NumberKind::Whole;
constexpr auto kUnsigned = NumberKind::Unsigned;
constexpr auto kDecimal = NumberKind::Decimal;

// Blanks may only part groups of three digits, one blank at a time: "1 234 567" gives "1234567",
// while "12 00" and "1234 567" are refused. Quotes come off in pairs. A point never parts
// thousands: "1.200" is refused as Unsigned and stays "1.200" as Decimal.
TEST(CellNumber, ReadsTheSpellingsOfASpreadsheetAndRefusesEverythingElse) {
  struct Case {
    // Some literals below are split after a hex escape, because \xA0 followed directly by 200
    // would be read as one longer escape.
    std::string cell;
    NumberKind kind;
    TextEncoding encoding;
    std::optional<std::string> number;  // nothing: refused
  } cases[] = {
      {"1200", kUnsigned, kAnsi, "1200"},
      {"0", kUnsigned, kAnsi, "0"},
      {"007", kUnsigned, kAnsi, "007"},
      {"1 200", kUnsigned, kAnsi, "1200"},
      {"1 234 567", kUnsigned, kAnsi, "1234567"},
      {"1\xA0" "200", kUnsigned, kAnsi, "1200"},             // no-break space, Windows-1252
      {"1\xC2\xA0" "200", kUnsigned, kUtf8, "1200"},         // no-break space, UTF-8
      {"1\xE2\x80\xAF" "200", kUnsigned, kUtf8, "1200"},     // narrow no-break space, UTF-8
      {"1\xC2\xA0" "200", kUnsigned, kAnsi, std::nullopt},   // "Â" then a blank in Windows-1252
      {"1\xA0" "200", kUnsigned, kUtf8, std::nullopt},       // no UTF-8 character
      {"\"1200\"", kUnsigned, kAnsi, "1200"},
      {"\" 1 200 \"", kUnsigned, kAnsi, "1200"},
      {" 12 ", kUnsigned, kAnsi, "12"},
      {"\"1200", kUnsigned, kAnsi, std::nullopt},
      {"12 00", kUnsigned, kAnsi, std::nullopt},
      {"1234 567", kUnsigned, kAnsi, std::nullopt},
      {"1 2345", kUnsigned, kAnsi, std::nullopt},
      {"1  200", kUnsigned, kAnsi, std::nullopt},
      {"1.200", kUnsigned, kAnsi, std::nullopt},
      {"1,200", kUnsigned, kAnsi, std::nullopt},
      {"1e3", kUnsigned, kAnsi, std::nullopt},
      {"12a", kUnsigned, kAnsi, std::nullopt},
      {"abc", kUnsigned, kAnsi, std::nullopt},
      {"", kUnsigned, kAnsi, std::nullopt},
      {"\"\"", kUnsigned, kAnsi, std::nullopt},
      {"-40", kUnsigned, kAnsi, std::nullopt},
      {"+40", kUnsigned, kAnsi, std::nullopt},
      {"-40", kWhole, kAnsi, "-40"},
      {"+40", kWhole, kAnsi, "40"},
      {"- 40", kWhole, kAnsi, std::nullopt},
      {"1,5", kDecimal, kAnsi, "1.5"},
      {"1.5", kDecimal, kAnsi, "1.5"},
      {"-1", kDecimal, kAnsi, "-1"},
      {"\"1,5\"", kDecimal, kAnsi, "1.5"},
      {"1 200,25", kDecimal, kAnsi, "1200.25"},
      {"1.200", kDecimal, kAnsi, "1.200"},
      {"1,", kDecimal, kAnsi, std::nullopt},
      {",5", kDecimal, kAnsi, std::nullopt},
      {"1,2,3", kDecimal, kAnsi, std::nullopt},
      {"1e3", kDecimal, kAnsi, std::nullopt},
      {"1,5x", kDecimal, kAnsi, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.cell + "] kind " + std::to_string(static_cast<int>(c.kind)));
    EXPECT_EQ(CellNumberText(c.cell, c.encoding, c.kind), c.number);
  }
}

TEST(CellNumber, WholeNumbersAreReadWithin32BitsAndCoefficientsInSinglePrecision) {
  EXPECT_EQ(ReadWholeCell("2 147 483 647", kAnsi, kUnsigned), 2147483647);
  // One above the largest signed 32-bit value: Unsigned forbids the sign but does not widen the
  // range.
  EXPECT_EQ(ReadWholeCell("2147483648", kAnsi, kUnsigned), std::nullopt);
  // Written as a subtraction because 2147483648 does not fit an int, so the plain literal with a
  // minus would have a wider type.
  EXPECT_EQ(ReadWholeCell("-2147483648", kAnsi, kWhole), -2147483647 - 1);
  EXPECT_EQ(ReadWholeCell("-2147483649", kAnsi, kWhole), std::nullopt);
  EXPECT_EQ(ReadWholeCell("1,5", kAnsi, kWhole), std::nullopt);
  // A grid's price: every value its 32 unsigned bits can hold, and no more.
  EXPECT_EQ(ReadPriceCell("4 294 967 295", kAnsi), 4294967295u);
  EXPECT_EQ(ReadPriceCell("\"100000\"", kAnsi), 100000u);
  EXPECT_EQ(ReadPriceCell("4294967296", kAnsi), std::nullopt);
  // Refused, not wrapped round to 4294967295.
  EXPECT_EQ(ReadPriceCell("-1", kAnsi), std::nullopt);
  // Compared exactly, so the result must be the very float that the literal 1.1f rounds to.
  EXPECT_EQ(ReadCoefficientCell("1,1", kAnsi), 1.1f);
  EXPECT_EQ(ReadCoefficientCell("\"1 000,5\"", kAnsi), 1000.5f);
  EXPECT_EQ(ReadCoefficientCell("1e40", kAnsi), std::nullopt);
  // Blanks and an empty pair of quotes still make an empty cell, whereas "0" is a number and must
  // not pass for a missing one.
  EXPECT_TRUE(IsEmptyCell(" \"\" "));
  EXPECT_FALSE(IsEmptyCell("0"));
}

}  // namespace
