#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cmath>
#include <cstring>

#include "platform/ui/CDialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/EditLimit.h"
#include "tests/app/fixtures/DlgEssai.h"
#include "tests/support/TestDatabase.h"

namespace {

using Ids = res::DlgEssai;

// A dialog over template 9001 exchanging one field of each kind, in order:
// a name of at most 10 characters, an integer 1..100, an unsigned 0..99999,
// a real 0..1, and a plain integer.
class TestDialog : public CDialog {
 public:
  TestDialog() : CDialog(Ids::IDD) {}
  CString name = "Nantes";
  std::int32_t count = 5;
  std::uint32_t price = 300;
  double coefficient = 0.5;
  std::int32_t code = 0;
  COleDateTime start = COleDateTime(2035, 3, 15);
  int okCount = 0;

 protected:
  void BindControls() override {
    m_nom = Control<QLineEdit>(Ids::IDC_NOM);
    m_nombre = Control<QLineEdit>(Ids::IDC_NOMBRE);
    m_prix = Control<QLineEdit>(Ids::IDC_PRIX);
    m_coefficient = Control<QLineEdit>(Ids::IDC_COEFFICIENT);
    m_code = Control<QLineEdit>(Ids::IDC_CODE);
    m_debut = Control<QDateEdit>(Ids::IDC_DEBUT);
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, m_nom, name);
    DDV_MaxChars(pDX, name, 10);
    DDX_Text(pDX, m_nombre, count);
    DDV_MinMaxInt(pDX, count, 1, 100);
    DDX_Text(pDX, m_prix, price);
    DDV_MinMaxUInt(pDX, price, 0, 99999);
    DDX_Text(pDX, m_coefficient, coefficient);
    DDV_MinMaxDouble(pDX, coefficient, 0, 1);
    DDX_Text(pDX, m_code, code);
    DDX_DateTimeCtrl(pDX, m_debut, start);
  }
  void OnOK() override {
    if (UpdateData(true)) ++okCount;
  }

 private:
  QLineEdit* m_nom = nullptr;
  QLineEdit* m_nombre = nullptr;
  QLineEdit* m_prix = nullptr;
  QLineEdit* m_coefficient = nullptr;
  QLineEdit* m_code = nullptr;
  QDateEdit* m_debut = nullptr;
};

QLineEdit* Edit(const CDialog& d, int id) { return FindControl<QLineEdit>(d, id); }
QPushButton* Button(const CDialog& d, int id) { return FindControl<QPushButton>(d, id); }

}  // namespace

TEST(DialogTemplate, BuildsControlsWithTheirIdsTextsAndTabOrder) {
  TestDialog d;
  d.Create();
  EXPECT_EQ(d.windowTitle(), "Essai");
  EXPECT_EQ(Button(d, IDOK)->text(), "OK");
  EXPECT_TRUE(Button(d, IDOK)->isDefault());
  EXPECT_EQ(Button(d, IDCANCEL)->text(), "Annuler");
  const auto labels = d.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), "Étiquette :");
  EXPECT_TRUE(Edit(d, Ids::IDC_NOMBRE)->alignment() & Qt::AlignRight);
  // Tab order is the template's order.
  std::vector<QString> order;
  QWidget* w = Button(d, IDOK);
  for (int i = 0; i < 8; ++i, w = w->nextInFocusChain()) {
    while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty()) w = w->nextInFocusChain();
    order.push_back(w->objectName());
  }
  std::vector<QString> expected;
  for (int id : {IDOK, IDCANCEL, Ids::IDC_NOM, Ids::IDC_NOMBRE, Ids::IDC_PRIX, Ids::IDC_COEFFICIENT, Ids::IDC_CODE,
                 Ids::IDC_DEBUT})
    expected.push_back(QString::number(id));
  EXPECT_EQ(order, expected);
  // Positions scale with the font: wider controls in dialog units are wider in pixels.
  EXPECT_GT(Edit(d, Ids::IDC_NOM)->width(), Button(d, IDOK)->width());
  EXPECT_EQ(Edit(d, Ids::IDC_NOM)->x(), Edit(d, Ids::IDC_NOMBRE)->x());
}

// A one-line label wider than its box in this font stays on one line, grown
// from its aligned side; a drop-down is as tall as a closed one, whatever
// height its open list is given.
TEST(DialogTemplate, OneLineLabelsKeepTheirLineAndDropDownsTheirHeight) {
  QWidget dialog;
  const auto items = BuildDialog(&dialog, ParseDialogTemplate(R"({"id":1,"caption":"x","size":[200,100],"controls":[
      {"kind":"ctext","text":"Station :","rect":[40,10,8,11]},
      {"kind":"ltext","text":"Station :","rect":[40,30,8,11]},
      {"kind":"ltext","text":"Deux lignes","rect":[40,50,8,20]},
      {"id":7,"kind":"combobox","rect":[100,10,60,68]}]})"));
  ASSERT_EQ(items.size(), 4u);
  auto* centred = qobject_cast<QLabel*>(items[0].widget);
  auto* left = qobject_cast<QLabel*>(items[1].widget);
  auto* twoLines = qobject_cast<QLabel*>(items[2].widget);
  const CDialogUnits du = CDialogUnits::ForWidget(&dialog);
  const int textWidth = centred->fontMetrics().horizontalAdvance(QStringLiteral("Station :"));
  EXPECT_FALSE(centred->wordWrap());
  EXPECT_GE(centred->width(), textWidth);
  EXPECT_NEAR(centred->geometry().center().x(), du.ToPixelsX(40) + du.ToPixelsX(8) / 2, 1);
  EXPECT_EQ(left->x(), du.ToPixelsX(40));
  EXPECT_GE(left->width(), textWidth);
  EXPECT_TRUE(twoLines->wordWrap());  // room for two lines: it wraps in its box
  EXPECT_EQ(twoLines->width(), du.ToPixelsX(8));
  EXPECT_LE(items[3].widget->height(), items[3].widget->sizeHint().height());
  EXPECT_LT(items[3].widget->height(), du.ToPixelsY(68));
}

TEST(DialogTemplate, RefusesMalformedTemplates) {
  const char* const broken[] = {
      "{",
      "[]",
      R"({"id":1,"caption":"x","size":[1,1],"controls":[{"id":1,"rect":[0,0,1,1]}]})",        // no kind
      R"({"id":1,"caption":"x","size":[1,1],"controls":[{"id":1,"kind":"edit","rect":[0,0,1]}]})",  // short rect
      R"({"id":1,"caption":"x","size":[1,1]})",                                                  // no controls
      R"({"id":1,"size":[1,1],"controls":[]})",                                                  // no caption
  };
  for (const char* json : broken) EXPECT_THROW(ParseDialogTemplate(json), CResourceError) << json;
  QWidget parent;
  EXPECT_THROW(BuildDialog(&parent, ParseDialogTemplate(
                                        R"({"id":1,"caption":"x","size":[1,1],"controls":[{"id":1,"kind":"gizmo","rect":[0,0,1,1]}]})")),
               CResourceError);
  EXPECT_THROW(LoadDialogTemplate(4242), CResourceError);
}

// A dialog whose template lacks a control it binds is a broken resource,
// reported when the dialog is built rather than when the control is first used.
TEST(CDialog, AMissingControlIsReportedWhenTheDialogIsBuilt) {
  class MissingControlDialog : public CDialog {
   public:
    MissingControlDialog() : CDialog(Ids::IDD) {}
    void BindControls() override { Control<QLineEdit>(4321); }
  };
  class WrongKindDialog : public CDialog {
   public:
    WrongKindDialog() : CDialog(Ids::IDD) {}
    void BindControls() override { Control<QDateEdit>(Ids::IDC_NOM); }
  };
  MissingControlDialog missing;
  EXPECT_THROW(missing.Create(), CResourceError);
  WrongKindDialog wrongKind;
  try {
    wrongKind.Create();
    ADD_FAILURE() << "no error";
  } catch (const CResourceError& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Ressource :/dialogs/%1.json inutilisable : le contrôle %2 "
                                                          "(QDateEdit) manque")
                                               .arg(Ids::IDD)
                                               .arg(Ids::IDC_NOM));
  }
}

TEST(DataExchange, ShowsValuesAndReadsThemBack) {
  TestDialog d;
  d.Create();
  ASSERT_TRUE(d.UpdateData(false));
  EXPECT_EQ(Edit(d, Ids::IDC_NOM)->text(), "Nantes");
  EXPECT_EQ(Edit(d, Ids::IDC_NOMBRE)->text(), "5");
  EXPECT_EQ(Edit(d, Ids::IDC_PRIX)->text(), "300");
  EXPECT_EQ(Edit(d, Ids::IDC_COEFFICIENT)->text(), "0.5");
  EXPECT_EQ(FindControl<QDateEdit>(d, Ids::IDC_DEBUT)->date(), QDate(2035, 3, 15));
  Edit(d, Ids::IDC_NOMBRE)->setText(" 42 ");
  Edit(d, Ids::IDC_CODE)->setText("-7");
  FindControl<QDateEdit>(d, Ids::IDC_DEBUT)->setDate(QDate(2001, 9, 1));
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
      {Ids::IDC_NOM, "Saint-Étienne", "Tapez 10 caractères au maximum."},
      {Ids::IDC_NOM, "Strasbourg", nullptr},
      {Ids::IDC_NOMBRE, "", "Tapez un nombre entier."},
      {Ids::IDC_NOMBRE, "12a", "Tapez un nombre entier."},
      {Ids::IDC_NOMBRE, "99999999999", "Tapez un nombre entier."},
      {Ids::IDC_NOMBRE, "0", "Tapez un nombre entier compris entre 1 et 100."},
      {Ids::IDC_NOMBRE, "101", "Tapez un nombre entier compris entre 1 et 100."},
      {Ids::IDC_NOMBRE, "100", nullptr},
      {Ids::IDC_PRIX, "", "Veuillez entrer un entier positif."},
      {Ids::IDC_PRIX, "-1", "Veuillez entrer un entier positif."},
      {Ids::IDC_PRIX, "100000", "Tapez un nombre entier compris entre 0 et 99999."},
      {Ids::IDC_PRIX, "99999", nullptr},
      {Ids::IDC_COEFFICIENT, "x", "Tapez un nombre."},
      {Ids::IDC_COEFFICIENT, "1.5", "Tapez un nombre compris entre 0 et 1."},
      {Ids::IDC_COEFFICIENT, "0.25", nullptr},
      {Ids::IDC_CODE, "", "Tapez un nombre entier."},
  };
  for (const Case& c : cases) {
    TestDialog d;
    d.Create();
    d.show();
    ASSERT_TRUE(d.UpdateData(false));
    Edit(d, Ids::IDC_CODE)->setText("1");
    SetEditText(Edit(d, c.id), QString::fromUtf8(c.text));  // what the field holds, however it got there
    // A later field is wrong too: only the first failure is reported.
    if (c.id != Ids::IDC_CODE) Edit(d, Ids::IDC_CODE)->setText("faux");
    MessageRecorder messages;
    const bool ok = d.UpdateData(true);
    if (!c.prompt) {
      EXPECT_EQ(messages.messages, QStringList(c.id != Ids::IDC_CODE ? "Tapez un nombre entier." : QString())) << c.text;
      continue;
    }
    EXPECT_FALSE(ok) << c.text;
    EXPECT_EQ(messages.messages, QStringList(QString::fromUtf8(c.prompt))) << c.text;
    EXPECT_EQ(d.focusWidget(), Edit(d, c.id)) << c.text;
    EXPECT_EQ(Edit(d, c.id)->selectedText(), Edit(d, c.id)->text()) << c.text;
  }
}

TEST(DataExchange, ALimitStopsTypingButNeverCutsAStoredText) {
  TestDialog d;
  d.name = "Boulogne-Billancourt";  // 20 characters, above the limit of 10
  d.Create();
  d.show();
  ASSERT_TRUE(d.UpdateData(false));
  QLineEdit* e = Edit(d, Ids::IDC_NOM);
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
  QTest::keyClicks(Edit(d, Ids::IDC_NOMBRE), "a1b2");
  EXPECT_EQ(Edit(d, Ids::IDC_NOMBRE)->text(), "512");
}

TEST(CDialog, OkAndCancelAreRoutedToTheirHandlers) {
  TestDialog d;
  d.Create();
  d.show();
  ASSERT_TRUE(d.UpdateData(false));
  QTest::mouseClick(Button(d, IDOK), Qt::LeftButton);
  EXPECT_EQ(d.okCount, 1);
  Edit(d, Ids::IDC_NOM)->setFocus();
  QTest::keyClick(Edit(d, Ids::IDC_NOM), Qt::Key_Return);  // Enter is OK wherever the focus is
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
  QObject::connect(Edit(d, Ids::IDC_NOM), &QLineEdit::textChanged, [&] { fillingAtChange.push_back(d.IsFilling()); });
  ASSERT_TRUE(d.UpdateData(false));
  d.show();
  Edit(d, Ids::IDC_NOM)->setFocus();
  QTest::keyClicks(Edit(d, Ids::IDC_NOM), "x");
  EXPECT_EQ(fillingAtChange, (std::vector<bool>{true, false}));
}

// A fill that fails half way must not leave the dialog believing it is still
// filling: the user's own changes would be ignored from then on.
TEST(CDialog, FillingEndsEvenWhenTheFillFails) {
  class FailingFill : public TestDialog {
   protected:
    void DoDataExchange(CDataExchange* pDX) override {
      TestDialog::DoDataExchange(pDX);
      if (!pDX->SaveAndValidate()) throw std::runtime_error("panne");
    }
  };
  FailingFill d;
  d.Create();
  EXPECT_THROW(d.UpdateData(false), std::runtime_error);
  EXPECT_FALSE(d.IsFilling());
}

namespace {

// LC_NUMERIC set to French (a decimal comma) for the scope's lifetime, as the
// program runs on a French desktop. A machine without the compiled locale
// gets it compiled, once, from the system's locale sources into a private
// folder.
class FrenchNumericLocale {
 public:
  FrenchNumericLocale() : m_previous(std::setlocale(LC_NUMERIC, nullptr)) {
    if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) return;
    qputenv("LOCPATH", CompiledLocales().path().toLocal8Bit());
    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  }
  ~FrenchNumericLocale() {
    std::setlocale(LC_NUMERIC, m_previous.c_str());
    qunsetenv("LOCPATH");
  }
  FrenchNumericLocale(const FrenchNumericLocale&) = delete;
  FrenchNumericLocale& operator=(const FrenchNumericLocale&) = delete;

  bool Active() const { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; }

 private:
  static const QTemporaryDir& CompiledLocales() {
    static const QTemporaryDir dir = [] {
      QTemporaryDir d;
      QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("fr_FR"), QStringLiteral("-f"),
                                                      QStringLiteral("UTF-8"), d.filePath(QStringLiteral("fr_FR.utf8"))});
      return d;
    }();
    return dir;
  }

  std::string m_previous;
};

// A single-precision coefficient, as the format and discount editors hold one.
class CoefficientDialog : public CDialog {
 public:
  CoefficientDialog() : CDialog(Ids::IDD) {}
  float coefficient = 0;

 protected:
  void BindControls() override { m_coefficient = Control<QLineEdit>(Ids::IDC_COEFFICIENT); }
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, m_coefficient, coefficient); }

 private:
  QLineEdit* m_coefficient = nullptr;
};

}  // namespace

// On a French desktop a coefficient is still typed with a point; a comma is
// refused like any other text that is not a number, and so are the forms
// nobody types as a coefficient.
TEST(DataExchange, NumbersUseAPointWhateverTheDesktopLocale) {
  FrenchNumericLocale french;
  if (!french.Active()) GTEST_SKIP() << "no French locale on this machine (localedef and the locale sources are missing)";
  const struct {
    const char* text;
    float value;  // NaN: refused
  } cases[] = {{"12.5", 12.5f}, {" 0.25 ", 0.25f}, {"1000", 1000.0f}, {"+7", 7.0f}, {"1e2", 100.0f},
               {"12,5", NAN},   {"nan", NAN},      {"inf", NAN},      {"0x10", NAN}, {"1e39", NAN}, {"", NAN}};
  for (const auto& c : cases) {
    CoefficientDialog d;
    d.Create();
    d.show();
    d.coefficient = -1;
    Edit(d, Ids::IDC_COEFFICIENT)->setText(QString::fromUtf8(c.text));
    MessageRecorder messages;
    const bool ok = d.UpdateData(true);
    if (std::isnan(c.value)) {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_EQ(messages.messages, QStringList("Tapez un nombre.")) << c.text;
      EXPECT_EQ(d.coefficient, -1.0f) << c.text;
    } else {
      EXPECT_TRUE(ok) << c.text;
      EXPECT_EQ(d.coefficient, c.value) << c.text;
    }
  }
}

// Shown, a coefficient takes the shortest form with up to 6 significant
// digits, and a point, whatever the desktop's locale.
TEST(DataExchange, ASinglePrecisionValueShowsSixSignificantDigits) {
  FrenchNumericLocale french;
  const struct {
    float value;
    const char* shown;
  } cases[] = {{100.0f, "100"}, {12.5f, "12.5"}, {0.1f, "0.1"}, {75.5f, "75.5"}, {1234.5678f, "1234.57"}, {0, "0"}};
  for (const auto& c : cases) {
    CoefficientDialog d;
    d.Create();
    d.coefficient = c.value;
    ASSERT_TRUE(d.UpdateData(false));
    EXPECT_EQ(Edit(d, Ids::IDC_COEFFICIENT)->text(), QString::fromUtf8(c.shown)) << c.value;
  }
}
