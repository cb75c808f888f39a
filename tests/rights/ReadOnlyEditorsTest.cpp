// An operator who may only read opens every editor read-only: the buttons
// that write or start an edit are disabled, the caption says so, and the
// keyboard gets no further than the mouse (F2, Ctrl+S, Enter, Delete).
// Against it, an operator who may write gets the same editor as always, and
// the same F2 starts an edit. On the server the operators are real logins in
// kestrane_lecture and kestrane_saisie; on a file, the file is read-only.
//
// Each check runs in a process of its own, as every test does: the program
// asks once per process what a database allows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "model/Rights.h"
#include "res/dialogs/DlgCibles.h"
#include "res/dialogs/DlgFormats.h"
#include "res/dialogs/DlgGrps.h"
#include "res/dialogs/DlgImportTarifGlobal.h"
#include "res/dialogs/DlgMailFax.h"
#include "res/dialogs/DlgRemiseFinanciere.h"
#include "res/dialogs/DlgRemiseSpot.h"
#include "res/dialogs/DlgStations.h"
#include "res/dialogs/DlgTarifs.h"
#include "res/dialogs/DlgVilles.h"
#include "tests/faults/FileFaults.h"
#include "tests/rights/Operator.h"
#include "ui/DlgCibles.h"
#include "ui/DlgFormats.h"
#include "ui/DlgGrps.h"
#include "ui/DlgImportTarifGlobal.h"
#include "ui/DlgMailFax.h"
#include "ui/DlgRemise.h"
#include "ui/DlgStations.h"
#include "ui/DlgTarifs.h"
#include "ui/DlgVilles.h"

namespace {

struct EditorCase {
  const char* name;
  std::function<std::unique_ptr<CDialog>()> make;
  QString caption;          // the template's
  std::vector<int> writers;  // every button that writes or starts an edit
  int browseWriter;          // the one browse mode enables on a stored row ("Modifier")
  bool edits;                // F2 starts an edit ("Import Tarif" has none)
};

void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

template <class TDialog>
std::function<std::unique_ptr<CDialog>()> Make() {
  return [] { return std::make_unique<TDialog>(); };
}

template <class TIds>
std::vector<int> ReferenceWriters() {
  return {TIds::IDC_AJOUTER, TIds::IDC_MODIFIER, TIds::IDC_SUPPRIMER};
}
template <class TIds>
std::vector<int> PeriodWriters() {
  return {TIds::IDC_AJOUTER, TIds::IDC_MODIFIER, TIds::IDC_SUPPRIMER_PERIODE, TIds::IDC_MEMORISER};
}
template <class TIds>
std::vector<int> ScheduleWriters() {
  return {TIds::IDC_AJOUTER_LISTE,  TIds::IDC_MODIFIER_LISTE,  TIds::IDC_SUPPRIMER_LISTE,
          TIds::IDC_AJOUTER_LIGNE, TIds::IDC_MODIFIER_LIGNE, TIds::IDC_SUPPRIMER_LIGNE};
}

const std::vector<EditorCase>& Editors() {
  using namespace res;
  static const std::vector<EditorCase> editors = {
      {"Villes", Make<CDlgVilles>(), "Villes", ReferenceWriters<DlgVilles>(), DlgVilles::IDC_MODIFIER, true},
      {"Stations", Make<CDlgStations>(), "Stations", ReferenceWriters<DlgStations>(), DlgStations::IDC_MODIFIER, true},
      {"Cibles", Make<CDlgCibles>(), "Cibles", ReferenceWriters<DlgCibles>(), DlgCibles::IDC_MODIFIER, true},
      {"Tarifs", Make<CDlgTarifs>(), "Tarifs", PeriodWriters<DlgTarifs>(), DlgTarifs::IDC_MODIFIER, true},
      {"Grps", Make<CDlgGrps>(), "Grps", PeriodWriters<DlgGrps>(), DlgGrps::IDC_MODIFIER, true},
      {"Formats", Make<CDlgFormats>(), "Formats", ScheduleWriters<DlgFormats>(), DlgFormats::IDC_MODIFIER_LISTE, true},
      {"RemiseSpot", Make<CDlgRemiseSpot>(), "Remise Spots", ScheduleWriters<DlgRemiseSpot>(),
       DlgRemiseSpot::IDC_MODIFIER_LISTE, true},
      {"RemiseFinanciere", Make<CDlgRemiseFinanciere>(), "Remise Financière", ScheduleWriters<DlgRemiseFinanciere>(),
       DlgRemiseFinanciere::IDC_MODIFIER_LISTE, true},
      {"MailFax", Make<CDlgMailFax>(), "Dialog", ReferenceWriters<DlgMailFax>(), DlgMailFax::IDC_MODIFIER, true},
      {"ImportTarifGlobal", Make<CDlgImportTarifGlobal>(), "IMPORT TARIF GLOBAL STATIONS/VILLES",
       {DlgImportTarifGlobal::IDC_IMPORT_TARIF}, DlgImportTarifGlobal::IDC_IMPORT_TARIF, false},
  };
  return editors;
}

// Everything an editor could have written, table by table.
std::string Contents(const TestDatabase& db) {
  return db.Joined("SELECT Libelle FROM Villes") + "|" + db.Joined("SELECT Libelle FROM Stations") + "|" +
         db.Joined("SELECT Libelle FROM Cibles") + "|" + db.Hex("SELECT \"binary\" FROM Tarifs") + "|" +
         db.Joined("SELECT FraisAntenne FROM Tarifs") + "|" + db.Hex("SELECT \"binary\" FROM Grp") + "|" +
         db.Hex("SELECT Data FROM Formats") + "|" + db.Hex("SELECT Data FROM RemiseSpot") + "|" +
         db.Hex("SELECT Data FROM RemiseFinanciere") + "|" + db.Joined("SELECT AdrMail || Fax FROM StationVilleInfo");
}

class OneEditor : public ::testing::TestWithParam<EditorCase> {
 protected:
  void SetUp() override { FillOneRowPerTable(db); }

  // Builds and shows the editor with the keyboard, as opening it does.
  std::unique_ptr<CDialog> Open() {
    std::unique_ptr<CDialog> dlg = GetParam().make();
    dlg->Create();
    dlg->show();
    dlg->activateWindow();
    if (!QTest::qWaitForWindowActive(dlg.get())) throw std::runtime_error("the editor never got the keyboard");
    return dlg;
  }

  static bool Enabled(const CDialog& dlg, int id) {
    const QWidget* control = FindControl(dlg, id);
    if (!control) throw std::runtime_error("no control " + std::to_string(id));
    return control->isEnabled();
  }

  // A key to whichever control has the focus (the dialog when none has).
  static void Press(CDialog& dlg, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = dlg.focusWidget();
    QTest::keyClick(target ? target : &dlg, static_cast<Qt::Key>(key), modifiers);
  }
  static void Type(CDialog& dlg, const QString& text) {
    for (const QChar c : text) {
      QWidget* target = dlg.focusWidget();
      QTest::sendKeyEvent(QTest::Click, target ? target : &dlg, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  TestDatabase db;
  MessageRecorder messages;
  QuestionRecorder questions;
};

TEST_P(OneEditor, AnOperatorWhoMayOnlyReadOpensItReadOnly) {
  Operator reader(db, Right::Read);
  const std::string before = Contents(db);
  std::unique_ptr<CDialog> dlg = Open();
  EXPECT_EQ(dlg->windowTitle(), GetParam().caption + " (lecture seule)");
  for (int id : GetParam().writers) EXPECT_FALSE(Enabled(*dlg, id)) << "control " << id;

  // F2 would be "Modifier"; then a value, Delete, Ctrl+S (save) and Enter
  // (save while editing, OK otherwise). Any write would meet the engine's
  // refusal, which would be shown.
  Press(*dlg, Qt::Key_F2);
  if (GetParam().edits) {
    EXPECT_FALSE(Enabled(*dlg, IDCANCEL)) << "F2 started an edit";
  }
  for (int id : GetParam().writers) EXPECT_FALSE(Enabled(*dlg, id)) << "control " << id << " after F2";
  Type(*dlg, "9");
  Press(*dlg, Qt::Key_Delete);
  Press(*dlg, Qt::Key_S, Qt::ControlModifier);
  Press(*dlg, Qt::Key_Return);
  EXPECT_TRUE(dlg->HasEnded()) << "Enter is OK in browse mode: it closes";
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
  EXPECT_TRUE(questions.questions.isEmpty()) << questions.questions.join(" | ").toStdString();
  EXPECT_EQ(Contents(db), before);
}

TEST_P(OneEditor, AnOperatorWhoMayWriteOpensItAsAlways) {
  Operator writer(db, Right::Write);
  std::unique_ptr<CDialog> dlg = Open();
  EXPECT_EQ(dlg->windowTitle(), GetParam().caption);
  EXPECT_TRUE(Enabled(*dlg, GetParam().browseWriter));
  if (GetParam().edits) {
    Press(*dlg, Qt::Key_F2);
    EXPECT_TRUE(Enabled(*dlg, IDCANCEL)) << "F2 starts an edit";
  }
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editors, OneEditor, ::testing::ValuesIn(Editors()),
                         [](const auto& param) { return std::string(param.param.name); });

// A login in kestrane_saisie saves through an editor: its role grants what
// the save needs (an update, and the number of a new row).
TEST(ReadOnlyEditors, AnOperatorWhoMayWriteSavesThroughAnEditor) {
  TestDatabase db;
  FillOneRowPerTable(db);
  MessageRecorder messages;
  Operator writer(db, Right::Write);
  CDlgVilles dlg;
  dlg.Create();
  dlg.show();
  QTest::mouseClick(FindControl<QAbstractButton>(dlg, res::DlgVilles::IDC_AJOUTER), Qt::LeftButton);
  QTest::mouseClick(FindControl<QAbstractButton>(dlg, IDOK), Qt::LeftButton);
  QTest::mouseClick(FindControl<QAbstractButton>(dlg, res::DlgVilles::IDC_MODIFIER), Qt::LeftButton);
  QTest::keyClicks(FindControl(dlg, res::DlgVilles::IDC_NOM), "-Ouest");
  QTest::mouseClick(FindControl<QAbstractButton>(dlg, IDOK), Qt::LeftButton);
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
  EXPECT_EQ(db.Joined("SELECT NrUnique || ' ' || Libelle FROM Villes ORDER BY NrUnique"), "1 Brest-Ouest,2 Nouvelle Ville");
}

}  // namespace
