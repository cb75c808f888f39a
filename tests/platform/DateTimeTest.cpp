/*
 * Checks how COleDateTime reads typed dates, formats them, stores them as ISO text and orders
 * them. The table-driven test expects the return value of ParseDateTime and IsValid to agree on
 * each row. The later tests build dates from numbers, so formatting and comparison are judged
 * without the parser.
 */
#include <gtest/gtest.h>

#include "platform/COleDateTime.h"

TEST(COleDateTime, ParsesDayFirstDates) {
  struct Case {
    const char* text;
    bool ok;
    int y, m, d;
  };
  const Case cases[] = {
      {"01/09/2001", true, 2001, 9, 1},
      {" 1/ 9/2001", true, 2001, 9, 1},
      {"15/03/2035", true, 2035, 3, 15},
      {"1-9-2001", true, 2001, 9, 1},
      {"1.9.01", true, 2001, 9, 1},
      {"1/9/35", true, 1935, 9, 1},
      {"2001-09-01", true, 2001, 9, 1},
      {"29/02/2004", true, 2004, 2, 29},
      {"31/02/2002", false, 0, 0, 0},
      {"29/02/2003", false, 0, 0, 0},
      {"13/13/2001", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"abc", false, 0, 0, 0},
      {"01/09", false, 0, 0, 0},
      {"01/09/2001x", false, 0, 0, 0},
      {"01/09/20019", false, 0, 0, 0},  // digits after a four-digit year
      {"01/09/02001", false, 0, 0, 0},  // a year of five digits
      {"2001-09-011", false, 0, 0, 0},
      {"01/09/0001", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    COleDateTime d;
    EXPECT_EQ(d.ParseDateTime(c.text, true), c.ok) << c.text;
    EXPECT_EQ(d.IsValid(), c.ok) << c.text;
    // A refused row holds zeros only to fill the struct; the date's parts are compared for
    // accepted text alone.
    if (c.ok) {
      EXPECT_EQ(d.GetYear(), c.y) << c.text;
      EXPECT_EQ(d.GetMonth(), c.m) << c.text;
      EXPECT_EQ(d.GetDay(), c.d) << c.text;
      EXPECT_EQ(d.GetHour(), 0) << c.text;
    }
  }
}

TEST(COleDateTime, DateOnlyParsingIgnoresATimeOfDay) {
  COleDateTime d;
  ASSERT_TRUE(d.ParseDateTime("01/09/2001 14:30:10", true));
  EXPECT_EQ(d.GetHour(), 0);
  // Parsing again into the same object must replace the midnight left by the first call.
  ASSERT_TRUE(d.ParseDateTime("01/09/2001 14:30:10", false));
  EXPECT_EQ(d.GetHour(), 14);
  EXPECT_EQ(d.GetSecond(), 10);
}

TEST(COleDateTime, FormatsAndStoresAsIso) {
  const COleDateTime d(2035, 3, 15, 9, 5, 7);
  // %y keeps two digits, so 2035 becomes 35, which the day-first parser above reads back as 1935.
  EXPECT_EQ(d.Format("#%m/%d/%y#").Ansi(), "#03/15/35#");
  EXPECT_EQ(d.Format("%d/%m/%Y %H:%M:%S").Ansi(), "15/03/2035 09:05:07");
  EXPECT_EQ(d.ToIso(), "2035-03-15 09:05:07");
  EXPECT_EQ(COleDateTime::FromIso(d.ToIso()), d);
  EXPECT_EQ(COleDateTime::FromIso("2035-03-15"), COleDateTime(2035, 3, 15));
  EXPECT_FALSE(COleDateTime::FromIso("15/03/2035").IsValid());
  EXPECT_EQ(d.DatePart(), COleDateTime(2035, 3, 15));
}

TEST(COleDateTime, OrdersToTheSecondAndTodayIsMidnight) {
  EXPECT_LT(COleDateTime(2001, 9, 1), COleDateTime(2001, 9, 1, 0, 0, 1));
  EXPECT_LT(COleDateTime(2001, 12, 31), COleDateTime(2002, 1, 1));
  const COleDateTime today = COleDateTime::Today();
  // Equality with its own date part holds only if Today carries no time of day.
  EXPECT_EQ(today, today.DatePart());
  // Saturday is 7 because the count starts with Sunday as 1.
  EXPECT_EQ(COleDateTime(2001, 9, 1).GetDayOfWeek(), 7);  // a Saturday
}
