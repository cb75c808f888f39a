// Every editor at the keyboard: no key sequence deletes more than the user
// asked for. After "Supprimer" the focus leaves the button, so the Enter or
// Space that follows never deletes a second row; the arrow keys never carry
// the focus onto a button; and the reference editors open on their list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "res/dialogs/DlgFormats.h"
#include "res/dialogs/DlgGrps.h"
#include "res/dialogs/DlgMailFax.h"
#include "res/dialogs/DlgRemiseSpot.h"
#include "res/dialogs/DlgTarifs.h"
#include "res/dialogs/DlgVilles.h"
#include "tests/support/TestDatabase.h"
#include "ui/DlgCibles.h"
#include "ui/DlgFormats.h"
#include "ui/DlgGrps.h"
#include "ui/DlgMailFax.h"
#include "ui/DlgRemise.h"
#include "ui/DlgStations.h"
#include "ui/DlgTarifs.h"
#include "ui/DlgVilles.h"

namespace {

// Each editor with rows to delete: its table, three rows of it, and its
// "Supprimer" for what the table holds.
struct Editor {
  const char* name;
  std::function<std::unique_ptr<CDialog>()> open;
  const char* table;
  int supprimer;
};

template <class TDlg>
std::unique_ptr<CDialog> Make() {
  return std::make_unique<TDlg>();
}

const char* const kSeed =
    "INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM'), ('Azur');"
    "INSERT INTO Villes (Libelle) VALUES ('Agde'), ('Béziers'), ('Sète');"
    "INSERT INTO Cibles (Libelle) VALUES ('Tous'), ('Femmes'), ('Hommes');"
    "INSERT INTO Tarifs (\"binary\", DateDebut, DateFin, FraisAntenne, NrStation, NrVille) VALUES"
    " (x'00', '2025-01-06 00:00:00', '2025-01-06 00:00:00', 335, 1, 1),"
    " (x'00', '2025-02-03 00:00:00', '2025-02-03 00:00:00', 335, 1, 1),"
    " (x'00', '2025-03-03 00:00:00', '2025-03-03 00:00:00', 335, 1, 1);"
    "INSERT INTO Grp (NrCible, NrVille, NrStation, DateDebut, \"binary\") VALUES"
    " (2, 1, 1, '2025-01-06 00:00:00', x'00'), (2, 1, 1, '2025-02-03 00:00:00', x'00'),"
    " (2, 1, 1, '2025-03-03 00:00:00', x'00');"
    "INSERT INTO Formats (NrStation, DateDebut, Data) VALUES (1, '2025-01-06 00:00:00', x'00000000'),"
    " (1, '2025-02-03 00:00:00', x'00000000'), (1, '2025-03-03 00:00:00', x'00000000');"
    "INSERT INTO RemiseSpot (DateDebut, Data) VALUES ('2025-01-06 00:00:00', x'00000000'),"
    " ('2025-02-03 00:00:00', x'00000000'), ('2025-03-03 00:00:00', x'00000000');"
    // Contacts: the pair shown first (station 1, Agde) has two, in case the
    // focus stayed on "Supprimer" and deleted the next one.
    "INSERT INTO StationVilleInfo (NrStation, NrVille, AdrMail, Fax) VALUES (1, 1, 'a@example.fr', ''),"
    " (1, 1, 'b@example.fr', ''), (2, 2, 'c@example.fr', '');";

// Stations, cities and targets are seeded for the other editors too; the
// ones deleted here are those nothing refers to (the editors ask first
// otherwise): the last of each list (Azur, Sète, Tous).
const std::vector<Editor>& Editors() {
  static const std::vector<Editor> editors = {
      {"Villes", Make<CDlgVilles>, "Villes", res::DlgVilles::IDC_SUPPRIMER},
      {"Stations", Make<CDlgStations>, "Stations", res::DlgVilles::IDC_SUPPRIMER},
      {"Cibles", Make<CDlgCibles>, "Cibles", res::DlgVilles::IDC_SUPPRIMER},
      {"Tarifs", Make<CDlgTarifs>, "Tarifs", res::DlgTarifs::IDC_SUPPRIMER_PERIODE},
      {"Grps", Make<CDlgGrps>, "Grp", res::DlgGrps::IDC_SUPPRIMER_PERIODE},
      {"Formats", Make<CDlgFormats>, "Formats", res::DlgFormats::IDC_SUPPRIMER_LISTE},
      {"RemiseSpot", Make<CDlgRemiseSpot>, "RemiseSpot", res::DlgRemiseSpot::IDC_SUPPRIMER_LISTE},
      {"Contacts", Make<CDlgMailFax>, "StationVilleInfo", res::DlgMailFax::IDC_SUPPRIMER},
  };
  return editors;
}

void PrintTo(const Editor& editor, std::ostream* os) { *os << editor.name; }

enum class Start { ClickSupprimer, AtOpening };
struct Sequence {
  const char* name;
  Start start;
  std::vector<Qt::Key> keys;
  int deleted;
};

void PrintTo(const Sequence& sequence, std::ostream* os) { *os << sequence.name; }

const std::vector<Sequence> kSequences = {
    {"SupprimerThenEnter", Start::ClickSupprimer, {Qt::Key_Return}, 1},
    {"SupprimerThenSpace", Start::ClickSupprimer, {Qt::Key_Space}, 1},
    {"SupprimerThenArrowsAndEnter", Start::ClickSupprimer, {Qt::Key_Up, Qt::Key_Left, Qt::Key_Return}, 1},
    {"DownDownEnterAtOpening", Start::AtOpening, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 0},
    {"RightRightSpaceAtOpening", Start::AtOpening, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Space}, 0},
};

class KeyboardSafety : public ::testing::TestWithParam<std::tuple<Editor, Sequence>> {
 protected:
  void SetUp() override { db.Exec(kSeed); }
  // The reference editors open on their list: End selects its last row.
  static void SelectUnreferenced(CDialog& dlg, const Editor& editor) {
    const std::string name = editor.name;
    if (name == "Stations" || name == "Villes" || name == "Cibles") QTest::keyClick(dlg.focusWidget(), Qt::Key_End);
  }

  TestDatabase db;
  MessageRecorder messages;
  QuestionRecorder questions;
};

TEST_P(KeyboardSafety, DeletesOnlyWhatWasAskedFor) {
  const auto& [editor, sequence] = GetParam();
  const long long before = db.Count(editor.table);
  std::unique_ptr<CDialog> dlg = editor.open();
  dlg->Create();
  dlg->show();
  dlg->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
  if (sequence.start == Start::ClickSupprimer) {
    SelectUnreferenced(*dlg, editor);
    auto* supprimer = FindControl<QPushButton>(*dlg, editor.supprimer);
    ASSERT_TRUE(supprimer && supprimer->isEnabled());
    QTest::mouseClick(supprimer, Qt::LeftButton);
  }
  for (Qt::Key key : sequence.keys) {
    if (dlg->HasEnded()) break;
    QWidget* focus = dlg->focusWidget();
    QTest::keyClick(focus ? focus : dlg.get(), key);
  }
  EXPECT_EQ(db.Count(editor.table), before - sequence.deleted);
  EXPECT_TRUE(questions.questions.isEmpty()) << questions.questions.join('\n').toStdString();
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, KeyboardSafety, ::testing::Combine(::testing::ValuesIn(Editors()),
                                                                         ::testing::ValuesIn(kSequences)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).name;
                         });

// The reference editors open with the focus on their list.
TEST(ReferenceEditors, OpenWithTheFocusOnTheirList) {
  TestDatabase db;
  db.Exec("INSERT INTO Villes (Libelle) VALUES ('Agde')");
  CDlgVilles dlg;
  dlg.Create();
  dlg.show();
  dlg.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  EXPECT_EQ(dlg.focusWidget(), FindControl(dlg, res::DlgVilles::IDC_LISTE));
}

}  // namespace
