// "Aperçu de la semaine" from the tariff editor, at the keyboard: the week
// grid's context menu opens the whole week of the period on display.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "tests/support/TestDatabase.h"
#include "tests/ui/tarifs/TarifsDialogDriver.h"
#include "ui/WeekOverview.h"

namespace {

using Ids = res::DlgTarifs;

QString Subtitle(const CWeekOverviewDlg& overview) {
  for (const QLabel* label : overview.findChildren<QLabel*>())
    if (label->text().contains(QStringLiteral("Début"))) return label->text();
  return {};
}

TEST(TarifsOverview, TheMenuKeyOnTheDaysShowsTheWeekOfThePeriodOnDisplay) {
  TestDatabase db;
  MessageRecorder messages;
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM');"
          "INSERT INTO Villes (Libelle) VALUES ('Paris'), ('Marseille');");
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  CTarif second = MakeTarif(kStation1, kMarseille, COleDateTime(2024, 6, 3), 300);
  second.Grille[3][10] = 77777;  // Thursday 10:00
  StoreTarif(second);
  TarifsDialogDriver ui;
  ASSERT_TRUE(ui.TabTo(Ids::IDC_SUIVANT));
  ui.Press(Qt::Key_Space);  // the second period; the greyed ">>" hands the focus to the day
  ASSERT_EQ(ui.FocusId(), Ids::IDC_LUNDI);

  ui.Press(Qt::Key_Menu);
  QMenu* menu = PeriodEditorDriver::OpenMenu();
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  for (const QAction* action : menu->actions()) entries << action->text();
  EXPECT_EQ(entries, (QStringList{"Aperçu de la semaine", "Tableau de la semaine", "", "Imprimer la grille…",
                                  "Exporter les périodes…", "", "Historique…"}));
  EXPECT_TRUE(menu->actions()[0]->isEnabled());
  QTest::keyClick(menu, Qt::Key_Return);  // the overview, first and active

  CWeekOverviewDlg* overview = ui.Overview();
  ASSERT_NE(overview, nullptr);
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s)
      EXPECT_EQ(overview->HeatMap()->Value(d, s), d == 3 && s == 10 ? 77777u : Price(d, s)) << d << "/" << s;
  EXPECT_EQ(Subtitle(*overview), QStringLiteral("Radio Alizé — Marseille — Début : 03/06/2024"));
  QTest::keyClick(overview->HeatMap(), Qt::Key_Escape);
  EXPECT_EQ(ui.Overview(), nullptr);

  // Nothing changed: still browsing the second period.
  EXPECT_TRUE(ui.Enabled(Ids::IDC_MODIFIER));
  EXPECT_EQ(ui.Date(), QDate(2024, 6, 3));
  EXPECT_EQ(db.Count("Tarifs"), 2);
  EXPECT_TRUE(messages.messages.isEmpty());
}

}  // namespace
