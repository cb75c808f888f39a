#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/CDialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/EditLimit.h"
#include "tests/support/TestDatabase.h"

namespace {

// A dialog over template 9001 exchanging one field of each kind, in order:
// a name of at most 10 characters, an integer 1..100, an unsigned 0..99999,
// a real 0..1, and a plain integer.
class TestDialog : public CDialog {
 public:
  TestDialog() : CDialog(9001) {}
  CString name = "Nantes";
  std::int32_t count = 5;
  std::uint32_t price = 300;
  double coefficient = 0.5;
  std::int32_t code = 0;
  COleDateTime start = COleDateTime(2035, 3, 15);
  int okCount = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 1000, name);
    DDV_MaxChars(pDX, name, 10);
    DDX_Text(pDX, 1001, count);
    DDV_MinMaxInt(pDX, count, 1, 100);
    DDX_Text(pDX, 1002, price);
    DDV_MinMaxUInt(pDX, price, 0, 99999);
    DDX_Text(pDX, 1003, coefficient);
    DDV_MinMaxDouble(pDX, coefficient, 0, 1);
    DDX_Text(pDX, 1004, code);
    DDX_DateTimeCtrl(pDX, 1005, start);
  }
  void OnOK() override {
    if (UpdateData(true)) ++okCount;
  }
};

QLineEdit* Edit(const CDialog& d, int id) { return d.Item<QLineEdit>(id); }

}  // namespace

TEST(DialogTemplate, BuildsControlsWithTheirIdsTextsAndTabOrder) {
  TestDialog d;
  d.Create();
  EXPECT_EQ(d.windowTitle(), "Essai");
  EXPECT_EQ(d.Item<QPushButton>(1)->text(), "OK");
  EXPECT_TRUE(d.Item<QPushButton>(1)->isDefault());
  EXPECT_EQ(d.Item<QPushButton>(2)->text(), "Annuler");
  const auto labels = d.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), "Étiquette :");
  EXPECT_TRUE(Edit(d, 1001)->alignment() & Qt::AlignRight);
  // Tab order is the template's order.
  std::vector<QString> order;
  QWidget* w = d.GetDlgItem(1);
  for (int i = 0; i < 8; ++i, w = w->nextInFocusChain()) {
    while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty()) w = w->nextInFocusChain();
    order.push_back(w->objectName());
  }
  EXPECT_EQ(order, (std::vector<QString>{"1", "2", "1000", "1001", "1002", "1003", "1004", "1005"}));
  // Positions scale with the font: wider controls in dialog units are wider in pixels.
  EXPECT_GT(d.GetDlgItem(1000)->width(), d.GetDlgItem(1)->width());
  EXPECT_EQ(d.GetDlgItem(1000)->x(), d.GetDlgItem(1001)->x());
}

TEST(DialogTemplate, RefusesMalformedTemplates) {
  EXPECT_THROW(ParseDialogTemplate("{"), std::runtime_error);
  EXPECT_THROW(ParseDialogTemplate(R"({"controls":[{"id":1,"rect":[0,0,1,1]}]})"), std::runtime_error);
  QWidget parent;
  EXPECT_THROW(BuildDialog(&parent, ParseDialogTemplate(R"({"controls":[{"id":1,"kind":"gizmo","rect":[0,0,1,1]}]})")),
               std::runtime_error);
  EXPECT_THROW(LoadDialogTemplate(4242), std::runtime_error);
}

TEST(DataExchange, ShowsValuesAndReadsThemBack) {
  TestDialog d;
  d.Create();
  ASSERT_TRUE(d.UpdateData(false));
  EXPECT_EQ(Edit(d, 1000)->text(), "Nantes");
  EXPECT_EQ(Edit(d, 1001)->text(), "5");
  EXPECT_EQ(Edit(d, 1002)->text(), "300");
  EXPECT_EQ(Edit(d, 1003)->text(), "0.5");
  EXPECT_EQ(d.Item<QDateEdit>(1005)->date(), QDate(2035, 3, 15));
  Edit(d, 1001)->setText(" 42 ");
  Edit(d, 1004)->setText("-7");
  d.Item<QDateEdit>(1005)->setDate(QDate(2001, 9, 1));
  ASSERT_TRUE(d.UpdateData(true));
  EXPECT_EQ(d.count, 42);
  EXPECT_EQ(d.code, -7);
  EXPECT_EQ(d.start, COleDateTime(2001, 9, 1));
}

TEST(DataExchange, StopsAtTheFirstFailingFieldWithItsPrompt) {
  struct Case {
    int id;
    const char* text;
    const char* prompt;  // nullptr: accepted
  };
  const Case cases[] = {
      {1000, "Saint-Étienne", "Tapez 10 caractères au maximum."},
      {1000, "Strasbourg", nullptr},
      {1001, "", "Tapez un nombre entier."},
      {1001, "12a", "Tapez un nombre entier."},
      {1001, "99999999999", "Tapez un nombre entier."},
      {1001, "0", "Tapez un nombre entier compris entre 1 et 100."},
      {1001, "101", "Tapez un nombre entier compris entre 1 et 100."},
      {1001, "100", nullptr},
      {1002, "", "Veuillez entrer un entier positif."},
      {1002, "-1", "Veuillez entrer un entier positif."},
      {1002, "100000", "Tapez un nombre entier compris entre 0 et 99999."},
      {1002, "99999", nullptr},
      {1003, "x", "Tapez un nombre."},
      {1003, "1.5", "Tapez un nombre compris entre 0 et 1."},
      {1003, "0.25", nullptr},
      {1004, "", "Tapez un nombre entier."},
  };
  for (const Case& c : cases) {
    TestDialog d;
    d.Create();
    d.show();
    ASSERT_TRUE(d.UpdateData(false));
    Edit(d, 1004)->setText("1");
    SetEditText(Edit(d, c.id), QString::fromUtf8(c.text));  // what the field holds, however it got there
    // A later field is wrong too: only the first failure is reported.
    if (c.id < 1004) Edit(d, 1004)->setText("faux");
    MessageRecorder messages;
    const bool ok = d.UpdateData(true);
    if (!c.prompt) {
      EXPECT_EQ(messages.messages, QStringList(c.id < 1004 ? "Tapez un nombre entier." : QString())) << c.text;
      continue;
    }
    EXPECT_FALSE(ok) << c.text;
    EXPECT_EQ(messages.messages, QStringList(QString::fromUtf8(c.prompt))) << c.text;
    EXPECT_EQ(d.focusWidget(), d.GetDlgItem(c.id)) << c.text;
    EXPECT_EQ(Edit(d, c.id)->selectedText(), Edit(d, c.id)->text()) << c.text;
  }
}

TEST(DataExchange, ALimitStopsTypingButNeverCutsAStoredText) {
  TestDialog d;
  d.name = "Boulogne-Billancourt";  // 20 characters, above the limit of 10
  d.Create();
  d.show();
  ASSERT_TRUE(d.UpdateData(false));
  QLineEdit* e = Edit(d, 1000);
  EXPECT_EQ(e->text(), "Boulogne-Billancourt");
  e->setFocus();
  e->end(false);
  QTest::keyClicks(e, "xyz");
  EXPECT_EQ(e->text(), "Boulogne-Billancourt");  // cannot grow
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->text(), "Boulogne-Billancour");  // can shrink
  e->clear();
  QTest::keyClicks(e, "abcdefghijklmnop");
  EXPECT_EQ(e->text(), "abcdefghij");
  // Digits-only fields take no other characters.
  QTest::keyClicks(Edit(d, 1001), "a1b2");
  EXPECT_EQ(Edit(d, 1001)->text(), "512");
}

TEST(CDialog, OkAndCancelAreRoutedToTheirHandlers) {
  TestDialog d;
  d.Create();
  d.show();
  ASSERT_TRUE(d.UpdateData(false));
  QTest::mouseClick(d.Item<QPushButton>(1), Qt::LeftButton);
  EXPECT_EQ(d.okCount, 1);
  Edit(d, 1000)->setFocus();
  QTest::keyClick(Edit(d, 1000), Qt::Key_Return);  // Enter is OK wherever the focus is
  EXPECT_EQ(d.okCount, 2);
  EXPECT_TRUE(d.isVisible());
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), IDCANCEL);
}

TEST(CDialog, ChangeNotificationsWhileTheProgramFillsAreMarked) {
  TestDialog d;
  d.Create();
  std::vector<bool> fillingAtChange;
  QObject::connect(Edit(d, 1000), &QLineEdit::textChanged, [&] { fillingAtChange.push_back(d.IsFilling()); });
  ASSERT_TRUE(d.UpdateData(false));
  d.show();
  Edit(d, 1000)->setFocus();
  QTest::keyClicks(Edit(d, 1000), "x");
  EXPECT_EQ(fillingAtChange, (std::vector<bool>{true, false}));
}
