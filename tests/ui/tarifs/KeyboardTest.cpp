// The tariff editor at the keyboard: no keystroke deletes or adds by
// surprise, a refused value keeps the focus, the start date behaves as a
// drop-down, the prices stay readable and the city drop-down stays usable.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/Contrast.h"
#include "platform/ui/DatePicker.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/tarifs/TarifsDialogDriver.h"

namespace {

using Ids = res::DlgTarifs;

class TarifsAtTheKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM');"
            "INSERT INTO Villes (Libelle) VALUES ('Paris'), ('Marseille');");
  }
  void StoreThreePeriods() {
    StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 100));
    StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 6, 3), 200));
    StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2025, 1, 6), 300));
  }
  // Tab to "Modifier" and press it, on the one period of the pair.
  static void StartModifying(TarifsDialogDriver& ui) {
    ASSERT_TRUE(ui.TabTo(Ids::IDC_MODIFIER));
    ui.Press(Qt::Key_Space);
    ASSERT_TRUE(ui.Enabled(Ids::IDC_MEMORISER));
  }
  static bool FocusOnPushButton(TarifsDialogDriver& ui) {
    return qobject_cast<QPushButton*>(ui.dlg().focusWidget()) != nullptr;
  }
  QComboBox* Villes(TarifsDialogDriver& ui) { return FindControl<QComboBox>(ui.dlg(), Ids::IDC_VILLE); }
  CDatePicker* Debut(TarifsDialogDriver& ui) { return FindControl<CDatePicker>(ui.dlg(), Ids::IDC_DEBUT); }

  TestDatabase db;
  MessageRecorder messages;
};

// Tab to "Modifier", Space, Escape, Enter: the focus leaves the greyed
// "Modifier" for the first price, not for the period's "Supprimer"; after
// Escape it rests on the day; Enter is the browsing OK. The period stays.
TEST_F(TarifsAtTheKeyboard, ModifierEscapeEnterDeletesNothing) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  StartModifying(ui);
  EXPECT_EQ(ui.FocusId(), Slot(0));
  ui.Press(Qt::Key_Escape);
  EXPECT_FALSE(ui.Enabled(Ids::IDC_MEMORISER));
  EXPECT_EQ(ui.FocusId(), Ids::IDC_LUNDI);
  ui.Press(Qt::Key_Return);
  EXPECT_EQ(db.Count("Tarifs"), 1);
  EXPECT_TRUE(messages.messages.isEmpty());
}

// "> |" greys out once pressed; pressing on must not start an addition.
TEST_F(TarifsAtTheKeyboard, LastPressedTwiceStaysOnTheLastPeriod) {
  StoreThreePeriods();
  TarifsDialogDriver ui;
  ASSERT_TRUE(ui.TabTo(Ids::IDC_DERNIER));
  ui.Press(Qt::Key_Space);
  ui.Press(Qt::Key_Space);
  EXPECT_EQ(ui.Date(), QDate(2025, 1, 6));
  EXPECT_FALSE(ui.Enabled(Ids::IDC_MEMORISER));  // not adding
  EXPECT_TRUE(ui.Enabled(Ids::IDC_AJOUTER));
  EXPECT_FALSE(FocusOnPushButton(ui));
  EXPECT_EQ(db.Count("Tarifs"), 3);
}

// After "Mémoriser" the focus rests on the day: an arrow key shows another
// day of the same period, it does not change the city.
TEST_F(TarifsAtTheKeyboard, AnArrowAfterMemoriserDoesNotChangeTheCity) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  StartModifying(ui);
  ASSERT_TRUE(ui.TabTo(Ids::IDC_FRAIS_ANTENNE));  // Tab selects the fee: typing replaces it
  ui.TypeKeys("400");
  ASSERT_TRUE(ui.TabTo(Ids::IDC_MEMORISER));
  ui.Press(Qt::Key_Space);
  EXPECT_EQ(db.Query("SELECT FraisAntenne FROM Tarifs"), "400");
  ui.Press(Qt::Key_Right);
  EXPECT_EQ(Villes(ui)->currentText(), "Marseille");
  EXPECT_TRUE(ui.Checked(Ids::IDC_MARDI));
  EXPECT_EQ(ui.Text(Slot(0)), QString::number(Price(1, 0)));
  EXPECT_TRUE(messages.messages.isEmpty());
}

// Changing the day reads the day on screen; a refused value shows its prompt
// and keeps the focus, as every other refusal does.
TEST_F(TarifsAtTheKeyboard, ARefusedValueWhenChangingTheDayTakesTheFocus) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  StartModifying(ui);
  ASSERT_TRUE(ui.TabTo(Slot(7)));
  ui.TypeKeys("100000");
  ASSERT_TRUE(ui.TabTo(Ids::IDC_LUNDI, /*backwards=*/true));
  ui.Press(Qt::Key_Right);
  EXPECT_EQ(messages.messages, QStringList{"Tapez un nombre entier compris entre 0 et 99999."});
  EXPECT_EQ(ui.FocusId(), Slot(7));
  EXPECT_TRUE(ui.Checked(Ids::IDC_LUNDI));
  EXPECT_EQ(ui.Text(Slot(7)), "100000");
}

// F4 and Alt+Down open the calendar, as on any drop-down; neither moves the date.
TEST_F(TarifsAtTheKeyboard, TheCalendarOpensWithF4AndAltDown) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  StartModifying(ui);
  ASSERT_TRUE(ui.TabTo(Ids::IDC_DEBUT));
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
    ui.Press(key, modifiers);
    ASSERT_NE(Debut(ui)->calendarWidget(), nullptr);
    EXPECT_TRUE(Debut(ui)->calendarWidget()->isVisible()) << key;
    EXPECT_EQ(ui.Date(), QDate(2024, 1, 8)) << key;
    QTest::keyClick(Debut(ui)->calendarWidget(), Qt::Key_Escape);
    EXPECT_FALSE(Debut(ui)->calendarWidget()->isVisible()) << key;
  }
}

// 31/02/2020 does not exist: the field refuses the keystroke that would make
// it, rather than quietly turning it into 29/02/2020.
TEST_F(TarifsAtTheKeyboard, AnImpossibleDateIsRefusedNotChanged) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  StartModifying(ui);
  ASSERT_TRUE(ui.TabTo(Ids::IDC_DEBUT));
  ui.TypeKeys("31");  // 31/01/2024: a real date
  EXPECT_EQ(ui.Date(), QDate(2024, 1, 31));
  ui.TypeKeys("02");  // February has no 31st: the month is refused
  EXPECT_NE(Debut(ui)->text(), "31/02/2024");
  EXPECT_NE(ui.Date().month(), 2);
  ui.TypeKeys("2020");
  ASSERT_TRUE(ui.TabTo(Ids::IDC_MEMORISER));
  EXPECT_EQ(ui.Date(), QDate(2024, 1, 31));
  EXPECT_EQ(Debut(ui)->text(), "31/01/2024");
}

// The prices of a period being browsed are disabled fields; their text must
// still read well: at least 4.5:1 against the field, as it is drawn.
TEST_F(TarifsAtTheKeyboard, DisabledPricesAreReadable) {
  CTarif tarif = MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250);
  tarif.Grille[0][0] = 88888;
  StoreTarif(tarif);
  TarifsDialogDriver ui;
  auto* price = FindControl<QLineEdit>(ui.dlg(), Slot(0));
  ASSERT_FALSE(price->isEnabled());
  const QImage image = price->grab().toImage();
  // The background is the colour at the centre of the field's left half
  // (the price is right-aligned); the text is the darkest pixel of its right
  // half, the core of a stroke.
  const QColor background = image.pixelColor(image.width() / 4, image.height() / 2);
  QColor text = background;
  for (int y = 0; y < image.height(); ++y)
    for (int x = image.width() / 2; x < image.width() - 3; ++x)
      if (image.pixelColor(x, y).lightness() < text.lightness()) text = image.pixelColor(x, y);
  EXPECT_GE(ContrastRatio(text, background), kReadableContrast)
      << text.name().toStdString() << " on " << background.name().toStdString();
  // Still drawn as disabled: lighter than the text of an enabled field.
  EXPECT_GT(price->palette().color(QPalette::Disabled, QPalette::Text).lightness(),
            price->palette().color(QPalette::Active, QPalette::Text).lightness());
}

// A drop-down of 300 cities opens a list of about 20 lines, not one the
// height of the screen, and typing the start of a name finds it.
TEST_F(TarifsAtTheKeyboard, TheCityDropDownIsBoundedAndFindsANameAsItIsTyped) {
  std::string cities = "INSERT INTO Villes (Libelle) VALUES ";
  for (int i = 0; i < 300; ++i) cities += (i ? ",('Commune " : "('Commune ") + std::to_string(1000 + i) + "')";
  db.Exec(cities);
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  QComboBox* villes = Villes(ui);
  ASSERT_TRUE(ui.TabTo(Ids::IDC_VILLE, /*backwards=*/true));
  ui.Press(Qt::Key_Down, Qt::AltModifier);
  QAbstractItemView* popup = villes->view();
  ASSERT_TRUE(popup->isVisible());
  const int row = popup->sizeHintForRow(0);
  EXPECT_LE(popup->window()->height(), 22 * row);
  EXPECT_GE(popup->window()->height(), 15 * row);
  for (QChar c : QStringLiteral("mar")) QTest::sendKeyEvent(QTest::Click, popup, Qt::Key_unknown, QString(c), Qt::NoModifier);
  QTest::keyClick(popup, Qt::Key_Return);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(villes->currentText(), "Marseille");
  EXPECT_EQ(ui.Date(), QDate(2024, 1, 8));  // Marseille's period is on screen
}

}  // namespace
