// Loading tariff transfer files: one station-city block of dated week grids.

#include <gtest/gtest.h>

#include "import/ImportCommands.h"
#include "tests/import/ImportFixture.h"
#include "import/ImportTarifs.h"

namespace {

const std::string kHeader = "1\r\n2\r\n";  // station 1, city 2

// Numbers 1 and 2 exist for both stations and cities, so the tests use 9 and 999 as unknown ones.
// Each Import call overwrites the same t.txt and works with a new importer.
class TransferFileTest : public ImportTest {
 protected:
  void SetUp() override {
    AddStations(2);
    AddVilles(2);
  }
  bool Import(const std::string& content) { return CImportTarifs().ImportTransferFile(WriteFile("t.txt", content)); }
};

TEST_F(TransferFileTest, WritesEachPeriodWithItsGridStartDateImportDayAndFee) {
  // Empty lines before each date, bare LF and CR LF mixed, a fee, then a last
  // period with no fee line at all.
  const std::string file = kHeader + "2\n\n\n" + PeriodText("01/09/2001", 1000, "500") + "\n" +
                           PeriodText(" 1/ 3/2002", 7000, nullptr);
  ASSERT_TRUE(Import(file));
  EXPECT_TRUE(recorder.messages.isEmpty());
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Price(1, 2, "2001-09-01", 0, 0), 1000);
  // 1000 + 100 * 1 + 2: day 0 is Monday, and slots are half hours counted from 05:00.
  EXPECT_EQ(Price(1, 2, "2001-09-01", 1, 2), 1102);  // Tuesday 06:00
  EXPECT_EQ(Price(1, 2, "2001-09-01", 6, 47), 1647);
  EXPECT_EQ(Column(1, 2, "2001-09-01", "FraisAntenne"), "500");
  // DateFin receives the day of the import; nothing in the file supplies it.
  EXPECT_EQ(Column(1, 2, "2001-09-01", "DateFin"), TodayIso() + " 00:00:00");
  EXPECT_EQ(Price(1, 2, "2002-03-01", 6, 47), 7647);
  EXPECT_EQ(Column(1, 2, "2002-03-01", "FraisAntenne"), "335");  // missing at the very end: the default
  // 7 days * 48 slots * 4 bytes.
  EXPECT_EQ(Column(1, 2, "2002-03-01", "length(\"binary\")"), "1344");
}

TEST_F(TransferFileTest, FeesAreStoredInSixteenBits) {
  struct Case {
    const char* line;
    // The low 16 bits are kept and read as signed: 40000 - 65536 = -25536 and 70000 - 65536 =
    // 4464. An empty line means the default of 335, whereas an explicit 0 stays 0.
    const char* stored;
  } cases[] = {{"", "335"}, {"0", "0"}, {"32767", "32767"}, {"40000", "-25536"}, {"70000", "4464"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // All cases write the same key, so the row of the previous case must go, or a failed write
    // could be hidden by it.
    db.Exec("DELETE FROM Tarifs");
    ASSERT_TRUE(Import(kHeader + "1\n" + PeriodText("01/09/2001", 0, c.line)));
    EXPECT_EQ(Column(1, 2, "2001-09-01", "FraisAntenne"), c.stored);
  }
}

// Day lines that do not hold exactly 48 tab-separated values are read cell
// by cell, never beyond the line's end (cells that are no price are refused:
// SpreadsheetSpellingTest).
TEST_F(TransferFileTest, DayLinesAreReadWithinTheLine) {
  struct Case {
    std::string line;
    long long slot0, slot1, slot2, slot47;
  } cases[] = {
      {"1\t2\t3", 1, 2, 3, 0},                            // short: the rest is 0
      {DayLine(10) + "\t99\t98", 10, 11, 12, 57},         // values after the 48th ignored
      {"", 0, 0, 0, 0},                                   // empty line: all 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    db.Exec("DELETE FROM Tarifs");
    // Only Monday's line varies. Six well-formed days follow to complete the week, and the fee
    // line may be absent because this is the last period.
    std::string file = kHeader + "1\n01/09/2001\n" + c.line + "\n";
    for (int d = 1; d < 7; ++d) file += DayLine(0) + "\n";
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Price(1, 2, "2001-09-01", 0, 0), c.slot0);
    EXPECT_EQ(Price(1, 2, "2001-09-01", 0, 1), c.slot1);
    EXPECT_EQ(Price(1, 2, "2001-09-01", 0, 2), c.slot2);
    EXPECT_EQ(Price(1, 2, "2001-09-01", 0, 47), c.slot47);
  }
}

// Every place the file can end or go wrong: the message, and the periods
// written before it stay.
TEST_F(TransferFileTest, MalformedFilesStopWithTheirMessageAndKeepEarlierPeriods) {
  const std::string eof = "Invalid fin du fichier!";
  // The default fee argument adds an empty fee line, so this period is complete and a file ending
  // right after it fails at the next date, not at the fee.
  const std::string one = PeriodText("01/09/2001", 1);
  const std::string two = PeriodText("01/10/2001", 2);
  // Two of the seven day lines, so the end of the file falls inside the week and this period is
  // not written.
  std::string twoDaysOnly = "01/10/2001\n" + DayLine(0) + "\n" + DayLine(0) + "\n";
  struct Case {
    const char* what;
    std::string content;
    std::string message;
    // Rows that must remain after the failure. The period lacking its fee line counts 0 although
    // its seven days were read: with a second period announced, the fee is required before the row
    // is written. The impossible date comes third, so 2 rows stay.
    long long rowsKept;
  } cases[] = {
      {"empty file", "", eof, 0},
      {"before the city", "1\n", eof, 0},
      {"before the count", kHeader, eof, 0},
      {"before the first date", kHeader + "2\n\n\n", eof, 0},
      {"before the second date", kHeader + "2\n" + one, eof, 1},
      {"inside the day lines", kHeader + "2\n" + one + twoDaysOnly, eof, 1},
      {"fee line of a period that is not the last", kHeader + "2\n" + PeriodText("01/09/2001", 1, nullptr), eof, 0},
      {"unknown station", "9\n2\n1\n" + one, "Numero de la station invalide, import abandonné!", 0},
      {"unknown city", "1\n999\n1\n" + one, "Numero de la Ville invalide, import abandonné! / NrVille = 999", 0},
      {"unreadable date", kHeader + "2\n" + one + PeriodText("le 1er mars", 2), "Date invalide, import abandonné!", 1},
      {"impossible date", kHeader + "3\n" + one + two + PeriodText("31/02/2002", 3), "Date invalide, import abandonné!", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.Exec("DELETE FROM Tarifs");
    // The recorder gathers messages across imports, so it is emptied for each case to let the
    // comparison below demand exactly one message.
    recorder.messages.clear();
    EXPECT_FALSE(Import(c.content));
    EXPECT_EQ(recorder.messages, QStringList{QString::fromStdString(c.message)});
    EXPECT_EQ(Rows(), c.rowsKept);
  }
}

TEST_F(TransferFileTest, MissingFileCannotBeOpened) {
  // InFolder only builds the path and creates nothing, so the file is really absent.
  EXPECT_FALSE(CImportTarifs().ImportTransferFile(InFolder("absent.txt")));
  EXPECT_EQ(recorder.messages, QStringList{"Ouverture du fichier impossible!"});
}

TEST_F(TransferFileTest, DatabaseErrorKeepsThePeriodsWrittenBeforeIt) {
  // The refusal is tied to the November start date, which makes the third period fail while the
  // two before it are accepted.
  db.RefuseInserts("Tarifs", "NEW.DateDebut = '2001-11-01 00:00:00'", "ligne refusee");
  std::string file = kHeader + "5\n";
  // Months 9 to 12 are followed by 13, which is written as January of the same year. The five
  // dates are all different, so no period replaces another and the row count tells how many were
  // written.
  for (int month = 9; month <= 13; ++month) file += PeriodText("01/" + std::to_string(month > 12 ? 1 : month) + "/2001", month);
  EXPECT_FALSE(Import(file));
  EXPECT_EQ(recorder.messages, QStringList{db.Source() + ",ligne refusee"});
  EXPECT_EQ(Rows(), 2);  // the third of five periods failed
}

TEST_F(TransferFileTest, WriteTarifReplacesTheRowOfTheSameKeyInPlaceOrAddsOne) {
  // The old row has a grid of zeros (two hex digits for each of 1344 bytes), an end date in 1999
  // and a fee of 7. All three differ from what is written below, so a column left untouched would
  // show.
  db.Exec("INSERT INTO Tarifs VALUES (" + db.BytesLiteral(std::string(2 * 1344, '0')) +
          ", '2001-09-01 00:00:00', '1999-01-01 00:00:00', 7, 1, 2)");
  const std::string rowid = Column(1, 2, "2001-09-01", "rowid");
  CImportTarifs importer;
  CTarif tarif;
  tarif.NrStation = 1;
  tarif.NrVille = 2;
  tarif.DateDebut = COleDateTime(2001, 9, 1);
  tarif.Grille[3][10] = 4242;
  tarif.FraisAntenne = 12;
  ASSERT_TRUE(importer.WriteTarif(tarif));  // on its own: committed at once
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(Column(1, 2, "2001-09-01", "rowid"), rowid);
  EXPECT_EQ(Price(1, 2, "2001-09-01", 3, 10), 4242);
  // The end date was never set on tarif, yet the stored one moves from 1999 to today: WriteTarif
  // supplies it itself.
  EXPECT_EQ(Column(1, 2, "2001-09-01", "FraisAntenne || ' ' || DateFin"), "12 " + TodayIso() + " 00:00:00");
  // The start date is part of the key, so moving it by one day makes the same object a second row
  // instead of replacing the first.
  tarif.DateDebut = COleDateTime(2001, 9, 2);
  ASSERT_TRUE(importer.WriteTarif(tarif));
  EXPECT_EQ(Rows(), 2);
}

TEST_F(TransferFileTest, CommandGoesOnAfterAFailedFileAndAlwaysEndsWithItsMessage) {
  const CFilePath bad = WriteFile("ville999.txt", "1\n999\n1\n" + PeriodText("01/09/2001", 1));
  // Valid station and city but no period: it must neither write a row nor count as a failure.
  const CFilePath empty = WriteFile("vide.txt", kHeader + "0\n");
  const CFilePath good = WriteFile("bon.txt", kHeader + "1\n" + PeriodText("01/09/2001", 1));
  // The failing file comes first, so the row found below proves that the run continued. One
  // failure is enough to make the whole command return false.
  EXPECT_FALSE(ImportTariffFiles({bad, empty, good}));
  // The importer's own message comes first, then the command's line naming the file. The empty and
  // the good file add nothing, and the closing message appears once for the run.
  EXPECT_EQ(recorder.messages,
            (QStringList{"Numero de la Ville invalide, import abandonné! / NrVille = 999",
                         "Error de chargement du fichier " + bad.ToQString(), "Import des Tarifs Terminé"}));
  EXPECT_EQ(Rows(), 1);

  recorder.messages.clear();
  // The good file is loaded a second time over its own row, so its key already exists and the
  // count has to stay at 1.
  EXPECT_TRUE(ImportTariffFiles({empty, good}));  // a count of 0 loads nothing, successfully
  EXPECT_EQ(recorder.messages, QStringList{"Import des Tarifs Terminé"});
  EXPECT_EQ(Rows(), 1);  // the same file twice: the same rows
}

}  // namespace
