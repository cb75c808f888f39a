// « Historique » for an operator who may only read: the window says it is
// read-only and « Rétablir… » stays greyed, whatever the keyboard does;
// against it, an operator who may write puts the same deletion back (on the
// server, through the rights of kestrane_saisie alone). On a file and on the
// server; each operator in a process of its own, as the program asks once
// per process what a database allows.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "model/Station.h"
#include "res/dialogs/DlgHistorique.h"
#include "tests/rights/Operator.h"
#include "ui/DlgHistorique.h"
#include "ui/JournalModel.h"

namespace {

using Ids = res::DlgHistorique;

class HistoryOfADeletion : public ::testing::Test {
 protected:
  void SetUp() override {
    CStationList stations;
    CStation radio, onde;
    radio.Libelle = "Radio Alizé";
    onde.Libelle = "Onde Bleue";
    ASSERT_TRUE(stations.Add(radio) && stations.Add(onde));
    ASSERT_TRUE(stations.Load() && stations.Delete(1));
  }
  // The window on the stations' lines, the deletion selected, with the keyboard.
  std::unique_ptr<CDlgHistorique> Open() {
    auto dlg = std::make_unique<CDlgHistorique>(CHistoryRow{"Stations", "", {}});
    dlg->Create();
    dlg->show();
    dlg->activateWindow();
    if (!QTest::qWaitForWindowActive(dlg.get())) throw std::runtime_error("the window never got the keyboard");
    EXPECT_EQ(dlg->Model()->Entry(0).line.Operation.ToUtf8(), "suppression");
    return dlg;
  }
  static void Press(CDlgHistorique& dlg, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = dlg.focusWidget();
    QTest::keyClick(target ? target : &dlg, key, modifiers);
  }

  TestDatabase db;
  MessageRecorder messages;
  QuestionRecorder questions{{CAnswer::Oui}};
};

TEST_F(HistoryOfADeletion, AnOperatorWhoMayOnlyReadCannotPutItBack) {
  Operator reader(db, Right::Read);
  const std::unique_ptr<CDlgHistorique> dlg = Open();
  EXPECT_EQ(dlg->windowTitle(), "Historique (lecture seule)");
  EXPECT_FALSE(FindControl(*dlg, Ids::IDC_RETABLIR)->isEnabled());
  Press(*dlg, Qt::Key_R, Qt::AltModifier);  // the button's own key, which would click it a moment later
  QTest::qWait(300);
  Press(*dlg, Qt::Key_Return);
  Press(*dlg, Qt::Key_Down);  // another line: still greyed
  Press(*dlg, Qt::Key_Up);
  EXPECT_FALSE(FindControl(*dlg, Ids::IDC_RETABLIR)->isEnabled());
  EXPECT_TRUE(questions.questions.isEmpty()) << questions.questions.join(" | ").toStdString();
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
  EXPECT_EQ(db.Joined("SELECT Libelle FROM Stations"), "Radio Alizé");
  EXPECT_EQ(dlg->Model()->rowCount(), 3);
}

TEST_F(HistoryOfADeletion, AnOperatorWhoMayWritePutsItBackWithItsNumber) {
  Operator writer(db, Right::Write);
  const std::unique_ptr<CDlgHistorique> dlg = Open();
  EXPECT_EQ(dlg->windowTitle(), "Historique");
  ASSERT_TRUE(FindControl(*dlg, Ids::IDC_RETABLIR)->isEnabled());
  Press(*dlg, Qt::Key_R, Qt::AltModifier);  // a button's own key clicks it a moment later
  EXPECT_TRUE(QTest::qWaitFor([&] { return questions.questions.size() == 1; }, 2000));
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
  EXPECT_EQ(db.Joined("SELECT NrUnique || ' ' || Libelle FROM Stations ORDER BY NrUnique"), "1 Radio Alizé,2 Onde Bleue");
  if (db.OnServer()) {
    EXPECT_EQ(db.Query("SELECT Qui FROM Journal ORDER BY NrUnique DESC LIMIT 1"), writer.Login());
  }
}

}  // namespace
