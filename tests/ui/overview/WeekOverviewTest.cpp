/*
 * Checks the week heat map and its dialog by what they give back: slot and cell texts, painted
 * pixels, hit testing and the status line. The widget tests fill a day by slot table, build the
 * map on it and compare colours or text with that same table. The painting tests first resize the
 * map to its size hint, so that CellRect and the grabbed image describe one layout.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "tests/support/TestDatabase.h"
#include "ui/WeekOverview.h"

namespace {

// A week with a breakfast peak on Tuesday 07:30 (slot 5) and free nights.
CWeekValues BreakfastWeek() {
  CWeekValues v{};
  // The base value gives its slot away: slot 47 holds 1000 + 10 × 47 = 1470, which the keyboard
  // test reads back.
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) v[d][s] = static_cast<std::uint32_t>(1000 + 10 * s);
  v[1][5] = 90000;
  v[6][44] = 0;
  return v;
}

}  // namespace

TEST(WeekOverview, SlotsReadOnTheBroadcastDaysClock) {
  // Slot n starts n half hours after 05:00 and the hours run on past midnight: slot 47 is 05:00 +
  // 23:30 = 28:30.
  const std::pair<int, const char*> cases[] = {{0, "05:00"}, {1, "05:30"}, {37, "23:30"}, {38, "24:00"}, {47, "28:30"}};
  for (const auto& [slot, text] : cases) EXPECT_EQ(SlotStartText(slot), QString::fromLatin1(text)) << slot;
  EXPECT_EQ(CellDescription(2, 1, 300), QStringLiteral("Mercredi 05:30 : 300"));
}

TEST(WeekOverview, EachCellIsPaintedWhereItsDayAndHalfHourAre) {
  const CWeekValues week = BreakfastWeek();
  CWeekHeatMap map(week);
  map.resize(map.sizeHint());
  EXPECT_EQ(map.Minimum(), 0u);
  EXPECT_EQ(map.Maximum(), 90000u);
  const QImage image = map.grab().toImage();
  const struct {
    int day, slot;
  } cells[] = {{1, 5}, {6, 44}, {0, 0}, {3, 47}};
  for (const auto& c : cells) {
    const QPoint centre = map.CellRect(c.day, c.slot).center();
    int day = -1, slot = -1;
    ASSERT_TRUE(map.CellAt(centre, day, slot));
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(slot, c.slot);
    EXPECT_EQ(image.pixelColor(centre), map.ColorOf(week[c.day][c.slot])) << c.day << "/" << c.slot;
  }
  EXPECT_NE(map.ColorOf(90000), map.ColorOf(0));
  int day = 0, slot = 0;
  EXPECT_FALSE(map.CellAt(QPoint(0, 0), day, slot));  // the labels are not cells
}

TEST(WeekOverview, AFlatWeekIsOneColourWithoutDividingByZero) {
  CWeekValues flat{};
  for (auto& day : flat) day.fill(500);
  CWeekHeatMap map(flat);
  map.resize(map.sizeHint());
  EXPECT_EQ(map.Minimum(), 500u);
  EXPECT_EQ(map.Maximum(), 500u);
  CWeekValues ramp{};
  ramp[0][0] = 100;
  const CWeekHeatMap scale(ramp);  // 0 to 100: its middle is the flat colour
  EXPECT_EQ(map.ColorOf(500), scale.ColorOf(50));
  EXPECT_EQ(map.grab().toImage().pixelColor(map.CellRect(3, 20).center()), scale.ColorOf(50));
}

TEST(WeekOverview, TheKeyboardWalksTheCellsAndSaysTheirValue) {
  const CWeekValues week = BreakfastWeek();
  CWeekOverviewDlg dlg(week, QStringLiteral("Radio Alpha — Paris"));
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  CWeekHeatMap* map = dlg.HeatMap();
  map->setFocus();
  QTest::keyClick(map, Qt::Key_Right);
  // From Monday's first slot, one Right and five Downs reach day 1, slot 5, the peak.
  for (int i = 0; i < 5; ++i) QTest::keyClick(map, Qt::Key_Down);
  EXPECT_EQ(dlg.StatusText(), QStringLiteral("Mardi 07:30 : 90000"));
  QTest::keyClick(map, Qt::Key_End);
  EXPECT_EQ(dlg.StatusText(), QStringLiteral("Mardi 28:30 : 1470"));
  QTest::keyClick(map, Qt::Key_Left);
  QTest::keyClick(map, Qt::Key_Left);  // stops at Monday
  EXPECT_EQ(map->CurrentDay(), 0);
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
}
