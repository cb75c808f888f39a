// The date parser of the imports and the filter parser of the stores share
// one scanner and one two-digit-year window: each case is checked in both.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/COleDateTime.h"
#include "platform/DaoFilter.h"
#include "platform/TextScanner.h"

namespace {

struct YearCase {
  const char* written;  // the year as typed
  int year;             // the year it means
};

void PrintTo(const YearCase& c, std::ostream* os) { *os << '"' << c.written << "\" -> " << c.year; }

class YearWindow : public ::testing::TestWithParam<YearCase> {};

TEST_P(YearWindow, IsTheSameForImportedDatesAndFilterLiterals) {
  const YearCase& c = GetParam();
  COleDateTime imported;
  ASSERT_TRUE(imported.ParseDateTime(std::string("15/03/") + c.written, true));
  EXPECT_EQ(imported.GetYear(), c.year);

  const CDaoFilter filter = ParseDaoFilter(CString::FromAnsi(std::string("DateDebut = #03/15/") + c.written + "#"),
                                           {"DateDebut"});
  EXPECT_EQ(std::get<std::string>(filter.m_terms.at(0).m_value),
            COleDateTime(c.year, 3, 15).ToIso());
}

INSTANTIATE_TEST_SUITE_P(Years, YearWindow,
                         ::testing::Values(YearCase{"00", 2000}, YearCase{"29", 2029}, YearCase{"30", 1930},
                                           YearCase{"99", 1999}, YearCase{"1929", 1929}, YearCase{"2035", 2035}),
                         [](const ::testing::TestParamInfo<YearCase>& param) {
                           return std::string("Written") + param.param.written;
                         });

TEST(TextScanner, ReadsDigitsUpToItsLimitAndNeverPastTheEnd) {
  CTextScanner s(" 12345");
  int value = -1;
  EXPECT_EQ(s.Digits(4, value), 0);  // a blank is not a digit, and nothing moves
  EXPECT_EQ(value, 0);
  s.SkipBlanks();
  EXPECT_EQ(s.Digits(4, value), 4);
  EXPECT_EQ(value, 1234);
  EXPECT_EQ(s.Digits(4, value), 1);
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(s.AtEnd());
  EXPECT_EQ(s.Peek(), '\0');
  EXPECT_FALSE(s.Accept('5'));
  s.Advance(10);
  EXPECT_TRUE(s.Rest().empty());
}

TEST(COleDateTime, ReadsTheStoredIsoForm) {
  struct Case {
    const char* text;
    bool valid;
    COleDateTime value;
  };
  const Case cases[] = {
      {"2035-03-15 09:05:07", true, COleDateTime(2035, 3, 15, 9, 5, 7)},
      {"2035-03-15", true, COleDateTime(2035, 3, 15)},
      {"2035-3-5", true, COleDateTime(2035, 3, 5)},
      {"2035-03-15  9: 5: 7", true, COleDateTime(2035, 3, 15, 9, 5, 7)},
      {"2035-03-15 midi", true, COleDateTime(2035, 3, 15)},  // a time that is not there reads as midnight
      {"2035-03-15 09", false, {}},                          // one that stops half way is refused
      {"2035-02-30", false, {}},
      {"2035/03/15", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    const COleDateTime d = COleDateTime::FromIso(c.text);
    EXPECT_EQ(d.IsValid(), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(d, c.value) << c.text;
    }
  }
}

}  // namespace
