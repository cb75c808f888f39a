// The contact store: its order, its writes and the rows they find.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/InfoStationVille.h"
#include "model/Connection.h"
#include "tests/support/TestDatabase.h"

namespace {

std::vector<std::string> Addresses(const CInfoStationVilleList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(list[i].AdrMail.ToUtf8());
  return out;
}

// Rows in table order, as "station ville address fax".
std::string Rows(const TestDatabase& t) {
  return t.Joined(
      "SELECT NrStation || ' ' || NrVille || ' ' || AdrMail || ' ' || Fax FROM StationVilleInfo ORDER BY rowid", ", ");
}

CInfoStationVille Contact(int station, int ville, const char* mail, const char* fax) {
  CInfoStationVille c;
  c.NrStation = station;
  c.NrVille = ville;
  c.AdrMail = mail;
  c.Fax = fax;
  return c;
}

class ContactStore : public ::testing::Test {
 protected:
  // Four contacts; by address, upper case comes before lower case and
  // accented letters after 'z' (Windows-1252 bytes, unsigned).
  void SetUp() override {
    t.Exec("INSERT INTO StationVilleInfo (NrStation, NrVille, AdrMail, Fax) VALUES"
           " (1, 10, 'zoe@example.fr', '01 99 00 00 01'), (2, 10, 'élodie@example.fr', '01 99 00 00 02'),"
           " (1, 11, 'Marc@example.fr', '01 99 00 00 03'), (2, 11, 'anne@example.fr', '01 99 00 00 04')");
    ASSERT_TRUE(list.Load());
  }
  TestDatabase t;
  MessageRecorder messages;
  CInfoStationVilleList list;
};

TEST_F(ContactStore, LoadsEveryRowSortedByAddressByteWise) {
  EXPECT_EQ(Addresses(list),
            (std::vector<std::string>{"Marc@example.fr", "anne@example.fr", "zoe@example.fr", "élodie@example.fr"}));
  EXPECT_EQ(list[3].NrStation, 2);
  EXPECT_EQ(list[3].NrVille, 10);
  EXPECT_EQ(list[3].Fax.ToUtf8(), "01 99 00 00 02");
}

// FindIndex searches the list alone: it answers with the file gone.
TEST_F(ContactStore, FindIndexGivesThePairsFirstEntryWithoutTheDatabase) {
  std::filesystem::remove(t.Path());
  EXPECT_EQ(list.FindIndex(1, 10), 2);
  EXPECT_EQ(list.FindIndex(1, 11), 0);
  EXPECT_EQ(list.FindIndex(2, 12), -1);
  EXPECT_EQ(list.FindIndex(10, 1), -1);
  EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ContactStore, AddAppendsWithoutSorting) {
  CInfoStationVille added = Contact(3, 12, "Aaron@example.fr", "01 99 00 00 05");
  ASSERT_TRUE(list.Add(added));
  EXPECT_EQ(list.GetSize(), 5);
  EXPECT_EQ(list[4].AdrMail.ToUtf8(), "Aaron@example.fr");
  EXPECT_EQ(list.FindIndex(3, 12), 4);
  EXPECT_EQ(t.Query("SELECT AdrMail || ' ' || Fax FROM StationVilleInfo WHERE NrStation = 3 AND NrVille = 12"),
            "Aaron@example.fr 01 99 00 00 05");
}

// The row is found by the pair of the entry at the position; all four
// columns are written and the list is sorted again.
TEST_F(ContactStore, ModifyRewritesTheEntrysRowAndSortsAgain) {
  CInfoStationVille changed = list[0];  // Marc, pair (1, 11)
  changed.AdrMail = "zz@example.fr";
  changed.Fax = "01 99 00 00 33";
  ASSERT_TRUE(list.Modify(changed, 0));
  EXPECT_EQ(list.LastOutcome(), CRowOutcome::Written);
  EXPECT_EQ(Addresses(list),
            (std::vector<std::string>{"anne@example.fr", "zoe@example.fr", "zz@example.fr", "élodie@example.fr"}));
  EXPECT_EQ(list.FindIndex(1, 11), 2);
  EXPECT_EQ(Rows(t), "1 10 zoe@example.fr 01 99 00 00 01, 2 10 élodie@example.fr 01 99 00 00 02, "
                     "1 11 zz@example.fr 01 99 00 00 33, 2 11 anne@example.fr 01 99 00 00 04");

  // A record that names another pair moves the row to that pair.
  CInfoStationVille moved = list[0];  // anne, (2, 11)
  moved.NrStation = 4;
  moved.NrVille = 14;
  ASSERT_TRUE(list.Modify(moved, 0));
  EXPECT_EQ(t.Query("SELECT NrStation || ' ' || NrVille FROM StationVilleInfo WHERE AdrMail = 'anne@example.fr'"),
            "4 14");
}

// The gap closes and the later entries keep their order, unsorted: an added
// contact that belongs first stays last.
TEST_F(ContactStore, DeleteRemovesTheEntrysRowAndClosesTheGap) {
  CInfoStationVille added = Contact(3, 12, "Aaron@example.fr", "");
  ASSERT_TRUE(list.Add(added));
  ASSERT_TRUE(list.Delete(1));  // anne, (2, 11)
  EXPECT_EQ(list.LastOutcome(), CRowOutcome::Written);
  EXPECT_EQ(Addresses(list), (std::vector<std::string>{"Marc@example.fr", "zoe@example.fr", "élodie@example.fr",
                                                         "Aaron@example.fr"}));
  EXPECT_EQ(t.Count("StationVilleInfo"), 4);
  EXPECT_EQ(t.Query("SELECT count(*) FROM StationVilleInfo WHERE NrStation = 2 AND NrVille = 11"), "0");
}

// Another program emptied the table: both succeed and write nothing; the
// Modify leaves the list as it was, the Delete drops the entry whose row is gone.
TEST_F(ContactStore, ModifyAndDeleteOnAnEmptyTableSucceedWithoutWriting) {
  t.Exec("DELETE FROM StationVilleInfo");
  const CInfoStationVille changed = Contact(1, 11, "new@example.fr", "");
  ASSERT_TRUE(list.Modify(changed, 0));
  EXPECT_EQ(list.LastOutcome(), CRowOutcome::Gone);
  EXPECT_EQ(list.GetSize(), 4);
  EXPECT_EQ(list[0].AdrMail.ToUtf8(), "Marc@example.fr");
  ASSERT_TRUE(list.Delete(0));
  EXPECT_EQ(list.LastOutcome(), CRowOutcome::Gone);
  EXPECT_EQ(t.Count("StationVilleInfo"), 0);
  EXPECT_EQ(list.GetSize(), 3);
  EXPECT_TRUE(messages.messages.isEmpty());
}

// The table's columns held 255 characters in the seed database; this one
// keeps any length, and a longer text is written and read back whole.
TEST_F(ContactStore, ALongAddressIsStoredAndReadWhole) {
  const std::string longMail = std::string(300, 'x') + "@example.fr";
  CInfoStationVille added = Contact(5, 15, longMail.c_str(), "");
  ASSERT_TRUE(list.Add(added));
  CInfoStationVilleList reread;
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread[reread.FindIndex(5, 15)].AdrMail.ToUtf8(), longMail);
}

// The binding opens the table for direct access, which walks the rows but
// cannot find one by a filter; Modify and Delete open a dynaset to find theirs.
TEST(ContactBinding, OpensAsATableThatCannotBeSearched) {
  TestDatabase t;
  t.Exec("INSERT INTO StationVilleInfo (NrStation, NrVille, AdrMail, Fax) VALUES (1, 10, 'a@example.fr', '')");
  CDaoDatabase db;
  OpenDatabase(db, Access::Read);
  CTblMailFax table(&db);
  table.Open();
  EXPECT_EQ(table.GetOpenType(), dbOpenTable);
  EXPECT_EQ(table.m_AdrMail.ToUtf8(), "a@example.fr");
  EXPECT_THROW(table.FindFirst("NrStation = 1 AND NrVille = 10"), CDaoException);
  table.Close();
  CTblMailFax dynaset(&db);
  dynaset.Open(dbOpenDynaset);
  EXPECT_TRUE(dynaset.FindFirst("NrStation= 1 AND NrVille = 10"));
}

}  // namespace
