// The schedule editors at the keyboard alone: a button that greys out under
// the focus hands it to the list (browse mode) or to the first field (add
// and modify mode), never to a button that deletes a list or changes the
// mode, so a key pressed again, or Enter, does no harm.
#include <gtest/gtest.h>

#include <QPushButton>

#include "model/Format.h"
#include "model/Remise.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/schedules/ScheduleDriver.h"
#include "ui/DlgFormats.h"
#include "ui/DlgRemise.h"

using namespace schedule;

namespace {

class SchedulesAtTheKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé')");
    CFormatList list;
    list.NrStation = 1;
    list.DateDebut = COleDateTime(2024, 1, 8);
    list.Formats = {{"30s", 100}, {"20s", 80}};
    CFormatListStore formats;
    ASSERT_TRUE(formats.Add(list));
    CRemise remise;
    remise.DateDebut = COleDateTime(2024, 1, 8);
    remise.Paliers = {{3, 10}, {5, 25}};
    CRemiseList spot(CRemiseList::Table::RemiseSpot);
    ASSERT_TRUE(spot.Add(remise));
    storedFormats = db.Query("SELECT hex(Data) FROM Formats");
    storedTiers = db.Query("SELECT hex(Data) FROM RemiseSpot");
  }
  static bool FocusOnPushButton(Driver& ui) { return qobject_cast<QPushButton*>(ui.dlg().focusWidget()) != nullptr; }

  TestDatabase db;
  MessageRecorder messages;
  std::string storedFormats, storedTiers;
};

// Tab to the list's "Modifier", Space, Escape, Enter: the focus leaves the
// greyed "Modifier" for the name, not for the list's "Supprimer" (enabled
// while modifying); after Escape it rests on the list; Enter is the browsing
// OK, which closes. Nothing is written or deleted.
TEST_F(SchedulesAtTheKeyboard, ModifierEscapeEnterChangesNothing) {
  Driver ui = Driver::Open<CDlgFormats>();
  ASSERT_TRUE(ui.TabTo(kModifierListe));
  ui.Press(Qt::Key_Space);
  EXPECT_EQ(ui.Enabling(), "liste:aSm nav:---- date CLE COEF ligne:AMS OK ANNULER");
  EXPECT_EQ(ui.FocusId(), kCle);
  ui.Press(Qt::Key_Escape);
  EXPECT_EQ(ui.Enabling(), "liste:ASM nav:---- date cle coef ligne:ams OK annuler");
  EXPECT_EQ(ui.FocusId(), kListe);
  ui.Press(Qt::Key_Return);
  EXPECT_FALSE(ui.dlg().isVisible());
  EXPECT_EQ(ui.dlg().result(), kOk);
  EXPECT_EQ(db.Query("SELECT hex(Data) FROM Formats"), storedFormats);
  EXPECT_TRUE(messages.messages.isEmpty());
}

// Pressing the tier's "Supprimer" removes one tier and hands the focus to
// the palier, so the next Space types a blank there instead of removing the
// next tier; down to the last tier; Escape then drops the edit.
TEST_F(SchedulesAtTheKeyboard, RemovingATierLeavesTheFocusInTheField) {
  Driver ui = Driver::Open<CDlgRemiseSpot>();
  ASSERT_TRUE(ui.TabTo(kModifierListe));
  ui.Press(Qt::Key_Space);
  ASSERT_TRUE(ui.TabTo(kSupprimerLigne));
  ui.Press(Qt::Key_Space);
  EXPECT_EQ(ui.FocusId(), kCle);
  ui.Press(Qt::Key_Space);
  EXPECT_EQ(ui.Lines(), (QStringList{"25\t5.00%"}));
  ASSERT_TRUE(ui.TabTo(kSupprimerLigne));
  ui.Press(Qt::Key_Space);
  EXPECT_TRUE(ui.Lines().isEmpty());
  EXPECT_EQ(ui.FocusId(), kCle);
  ui.Press(Qt::Key_Space);
  ui.Press(Qt::Key_Escape);
  EXPECT_EQ(ui.Lines(), (QStringList{"10\t3.00%", "25\t5.00%"}));
  EXPECT_EQ(db.Count("RemiseSpot"), 1);
  EXPECT_EQ(db.Query("SELECT hex(Data) FROM RemiseSpot"), storedTiers);
  EXPECT_TRUE(messages.messages.isEmpty());
}

// A new schedule from the keyboard alone: "Ajouter" hands the focus to the
// start date; Tab leads through the palier and the coefficient to the
// tier's "Ajouter"; Space on OK writes the schedule, and Enter on OK, now
// browsing, closes.
TEST_F(SchedulesAtTheKeyboard, ComposingANewScheduleWithTheKeyboard) {
  Driver ui = Driver::Open<CDlgRemiseSpot>();
  ASSERT_TRUE(ui.TabTo(kAjouterListe));
  ui.Press(Qt::Key_Space);
  EXPECT_EQ(ui.FocusId(), kDebut);
  ui.TypeDate(QDate(2025, 1, 6));
  ASSERT_TRUE(ui.TabTo(kCle));
  ui.Press(Qt::Key_5);
  ui.Press(Qt::Key_0);
  ui.Press(Qt::Key_Tab);
  ASSERT_EQ(ui.FocusId(), kCoefficient);
  ui.Press(Qt::Key_8);
  ui.Press(Qt::Key_Period);
  ui.Press(Qt::Key_5);
  ASSERT_TRUE(ui.TabTo(kAjouterLigne));
  ui.Press(Qt::Key_Space);
  EXPECT_EQ(ui.Lines(), QStringList{"50\t8.50%"});
  ASSERT_TRUE(ui.TabTo(kOk));
  ui.Press(Qt::Key_Space);
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_EQ(db.Query("SELECT hex(Data) FROM RemiseSpot WHERE DateDebut = '2025-01-06 00:00:00'"),
            "01000000" "32000000" "00000841");
  EXPECT_EQ(ui.Enabling(), "liste:ASM nav:<<-- date cle coef ligne:ams OK annuler");
  ui.Press(Qt::Key_Return);
  EXPECT_FALSE(ui.dlg().isVisible());
  EXPECT_EQ(db.Count("RemiseSpot"), 2);
}

// "> |" greys out once pressed; pressing on must neither add nor delete.
TEST_F(SchedulesAtTheKeyboard, LastPressedTwiceStaysOnTheLastList) {
  CFormatList later;
  later.NrStation = 1;
  later.DateDebut = COleDateTime(2025, 1, 6);
  CFormatListStore formats;
  ASSERT_TRUE(formats.Add(later));
  Driver ui = Driver::Open<CDlgFormats>();
  ASSERT_TRUE(ui.TabTo(kDernier));
  ui.Press(Qt::Key_Space);
  ui.Press(Qt::Key_Space);
  EXPECT_EQ(ui.Date(), QDate(2025, 1, 6));
  EXPECT_EQ(ui.Enabling(), "liste:ASM nav:<<-- date cle coef ligne:ams OK annuler");
  EXPECT_FALSE(FocusOnPushButton(ui));
  EXPECT_EQ(db.Count("Formats"), 2);
}

}  // namespace
