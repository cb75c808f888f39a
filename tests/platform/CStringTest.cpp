#include <gtest/gtest.h>

#include <QString>

#include "platform/CString.h"
#include "tests/support/TestDatabase.h"

TEST(CString, ConvertsBetweenUnicodeAndWindows1252) {
  struct Case {
    const char* utf8;
    std::string ansi;
  };
  const Case cases[] = {
      {"Évreux", "\xC9vreux"},
      {"Œuilly", "\x8Cuilly"},
      {"Saint-Étienne 5 €", "Saint-\xC9tienne 5 \x80"},
      {"“guillemets” – tiret", "\x93guillemets\x94 \x96 tiret"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const CString s = CString::FromUtf8(c.utf8);
    EXPECT_EQ(s.Ansi(), c.ansi) << c.utf8;
    EXPECT_EQ(s.ToUtf8(), c.utf8);
    EXPECT_EQ(s.ToQString(), QString::fromUtf8(c.utf8));
    EXPECT_EQ(CString::FromQString(QString::fromUtf8(c.utf8)), s);
  }
}

TEST(CString, EveryByteSurvivesTheRoundTripThroughUnicode) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const CString s = CString::FromAnsi(all);
  EXPECT_EQ(CString::FromUtf8(s.ToUtf8()).Ansi(), all);
  EXPECT_EQ(CString::FromQString(s.ToQString()).Ansi(), all);
}

TEST(CString, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(CString::FromUtf8("Łódź 北京").Ansi(), "?\xF3" "d? ??");
  EXPECT_EQ(CString::FromQString(QString::fromUtf8("😀x")).Ansi(), "?x");
  // Broken UTF-8 (a stray continuation byte, a truncated sequence) never crashes.
  EXPECT_EQ(CString::FromUtf8("a\x80" "b\xC3").Ansi(), "a?b?");
}

TEST(CString, OrdersByUnsignedBytes) {
  // Upper case before lower case, accented letters after 'z'.
  EXPECT_LT(CString("Abbeville"), CString("abbaye"));
  EXPECT_LT(CString("Zillisheim"), CString("Évreux"));
  EXPECT_LT(CString("zzz"), CString("Évreux"));
  EXPECT_LT(CString("Paris"), CString("Paris 1er"));
  EXPECT_EQ(CString("Évreux").Compare(CString("Évreux")), 0);
  EXPECT_GT(CString("é").Compare(CString("e")), 0);
}

TEST(CString, TrimsBlanksTabsAndLineBreaks) {
  CString s = CString::FromAnsi(" \t Nantes \r\n");
  EXPECT_EQ(s.Trim().Ansi(), "Nantes");
  CString blanks = "   ";
  EXPECT_TRUE(blanks.Trim().IsEmpty());
  CString inner = "Le Mans";
  EXPECT_EQ(inner.Trim().Ansi(), "Le Mans");
}

TEST(CString, FormatsLikePrintf) {
  EXPECT_EQ(CString::Formatted("%4d\t%s", 12, CString("Brest").c_str()).Ansi(), "  12\tBrest");
  EXPECT_EQ(CString::Formatted("%4d\t%s", 123456, "x").Ansi(), "123456\tx");
  CString s;
  s.Format("%s,%s", "SQLite", "database is locked");
  EXPECT_EQ(s.Ansi(), "SQLite,database is locked");
}
