// File names keep the file system's bytes from where they come in to where
// the file is opened, and become text in the code page only to be shown.

#include <gtest/gtest.h>

#include <QString>

#include "platform/CFilePath.h"

TEST(CFilePath, KeepsTheBytesOfTheNameAndShowsWhatTheCodePageCan) {
  struct Case {
    QString chosen;        // as the file dialog hands it over
    std::string bytes;     // what open() gets
    std::string shown;     // Windows-1252, in a message
  } cases[] = {
      {"/données/tarif.txt", "/donn\xC3\xA9" "es/tarif.txt", "/donn\xE9" "es/tarif.txt"},
      {"tarif_ł.txt", "tarif_\xC5\x82.txt", "tarif_?.txt"},
      {"料金.txt", "\xE6\x96\x99\xE9\x87\x91.txt", "??.txt"},
      {"prix_€.csv", "prix_\xE2\x82\xAC.csv", "prix_\x80.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const CFilePath path = CFilePath::FromQString(c.chosen);
    EXPECT_EQ(path.Native(), c.bytes);
    EXPECT_EQ(path, CFilePath::FromNative(c.bytes));  // the same name from the command line
    EXPECT_EQ(path.ForDisplay().Ansi(), c.shown);
    EXPECT_EQ(path.ToQString(), c.chosen);
  }
  // A byte that is no UTF-8 (a name written under another code page) is kept, and shown as '?'.
  EXPECT_EQ(CFilePath::FromNative("caf\xE9.txt").ForDisplay().Ansi(), "caf?.txt");
}

TEST(CFilePath, ReplacesTheEndOfAName) {
  const CFilePath csv = CFilePath::FromNative("/tmp/料金.csv");
  EXPECT_TRUE(csv.EndsWith("csv"));
  EXPECT_FALSE(csv.EndsWith("CSV"));
  EXPECT_EQ(csv.ReplaceEnd(3, "txt").Native(), "/tmp/料金.txt");
  EXPECT_EQ(CFilePath::FromNative("ab").ReplaceEnd(3, "txt").Native(), "txt");
}
