// Stations keep the table's order; targets are sorted by name. Both editors
// follow the cities editor otherwise.
#include <gtest/gtest.h>

#include "ui/DlgCibles.h"
#include "ui/DlgStations.h"
#include "tests/ui/reference/EditorDriver.h"
#include "tests/support/TestDatabase.h"

using namespace editor;

namespace {

// Stations whose numbers skip from 2 to 5 and whose names are not in alphabetical order, so a list
// sorted by name, or a row position mistaken for a station number, shows up in the checks.
class StationsEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (NrUnique, Libelle) VALUES (1, 'Radio Nord'), (2, 'Azur FM'), (5, 'Océane')");
  }
  TestDatabase db;
  MessageRecorder messages;
};

// Table order, not the names' order.
const QStringList kStations{"   1\tRadio Nord", "   2\tAzur FM", "   5\tOcéane"};

TEST_F(StationsEditor, ListsTheStationsInTableOrder) {
  Opened<CDlgStations> e;
  EXPECT_EQ(Lines(e.dlg), kStations);
  EXPECT_EQ(List(e.dlg)->currentRow(), 0);
  EXPECT_EQ(Text(e.dlg, kName), "Radio Nord");
  EXPECT_EQ(Enabling(e.dlg), kBrowse);
}

TEST_F(StationsEditor, RenamingDoesNotMoveTheStation) {
  Opened<CDlgStations> e;
  // Rows count from 0: row 2 is Océane, number 5.
  ClickLine(e.dlg, 2);
  Click(e.dlg, kModifier);
  // Sorted by name, "Aaa Radio" would come first; the station must stay third.
  Retype(e.dlg, kName, "Aaa Radio");
  Click(e.dlg, kOk);
  EXPECT_EQ(db.Query("SELECT Libelle FROM Stations WHERE NrUnique = 5"), "Aaa Radio");
  EXPECT_EQ(Lines(e.dlg), (QStringList{"   1\tRadio Nord", "   2\tAzur FM", "   5\tAaa Radio"}));
  // After OK the selection returns to the first line, not to the renamed station.
  EXPECT_EQ(List(e.dlg)->currentRow(), 0);
  EXPECT_EQ(Enabling(e.dlg), kBrowse);
}

TEST_F(StationsEditor, AddedStationComesWithItsNewNumberAtTheEnd) {
  Opened<CDlgStations> e;
  Click(e.dlg, kAjouter);
  EXPECT_EQ(Text(e.dlg, kName), "Nouvelle Station");
  Click(e.dlg, kOk);
  // The new number is one past the highest, 5 + 1 = 6; the free numbers 3 and 4 are not filled.
  EXPECT_EQ(Lines(e.dlg), kStations + QStringList{"   6\tNouvelle Station"});
  EXPECT_EQ(Text(e.dlg, kName), "Radio Nord");
  EXPECT_EQ(db.Count("Stations"), 4);
}

TEST_F(StationsEditor, DeletingKeepsTheOthersInOrderAndSelectsTheFirst) {
  Opened<CDlgStations> e;
  ClickLine(e.dlg, 1);
  Click(e.dlg, kSupprimer);
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_EQ(Lines(e.dlg), (QStringList{"   1\tRadio Nord", "   5\tOcéane"}));
  EXPECT_EQ(List(e.dlg)->currentRow(), 0);
  EXPECT_EQ(db.Query("SELECT count(*) FROM Stations WHERE NrUnique = 2"), "0");
}

// Targets inserted so that number order and name order differ: by name the numbers run 2, 3, 1, 4.
class TargetsEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Cibles (NrUnique, Libelle) VALUES (1, 'Hommes 25-49 ans'), (2, 'Ensemble 13 ans et +'),"
            " (3, 'Femmes 25-49 ans'), (4, 'Ménagères -50 ans')");
  }
  TestDatabase db;
  MessageRecorder messages;
};

TEST_F(TargetsEditor, ListsTheTargetsByName) {
  Opened<CDlgCibles> e;
  EXPECT_EQ(Lines(e.dlg), (QStringList{"   2\tEnsemble 13 ans et +", "   3\tFemmes 25-49 ans", "   1\tHommes 25-49 ans",
                                       "   4\tMénagères -50 ans"}));
  EXPECT_EQ(Text(e.dlg, kName), "Ensemble 13 ans et +");
}

TEST_F(TargetsEditor, SupprimerOnTheThirdDeletesItAndSelectsTheFirst) {
  Opened<CDlgCibles> e;
  ClickLine(e.dlg, 2);
  EXPECT_EQ(Text(e.dlg, kName), "Hommes 25-49 ans");
  Click(e.dlg, kSupprimer);
  // The third line by name is number 1. Deleting by table position instead would have removed
  // number 3 and left 1,2,4.
  EXPECT_EQ(db.Query("SELECT group_concat(NrUnique) FROM Cibles"), "2,3,4");
  EXPECT_EQ(List(e.dlg)->count(), 3);
  EXPECT_EQ(List(e.dlg)->currentRow(), 0);
  EXPECT_EQ(Text(e.dlg, kName), "Ensemble 13 ans et +");
}

TEST_F(TargetsEditor, RenamingRedrawsTheListSorted) {
  Opened<CDlgCibles> e;
  // Row 3 is the last line by name, "Ménagères -50 ans", number 4.
  ClickLine(e.dlg, 3);
  Click(e.dlg, kModifier);
  Retype(e.dlg, kName, "Actifs CSP+");
  Click(e.dlg, kOk);
  EXPECT_EQ(db.Query("SELECT Libelle FROM Cibles WHERE NrUnique = 4"), "Actifs CSP+");
  // "Actifs" sorts before "Ensemble", so the renamed target moves from the last line to the first.
  EXPECT_EQ(Lines(e.dlg).first(), "   4\tActifs CSP+");
  // The first line is also the renamed target here, so this check alone does not tell whether the
  // selection follows the target or returns to the top.
  EXPECT_EQ(List(e.dlg)->currentRow(), 0);
  EXPECT_EQ(Text(e.dlg, kName), "Actifs CSP+");
}

}  // namespace
