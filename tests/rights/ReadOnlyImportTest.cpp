// The imports by an operator who may only read stop before they read a
// file: kestrane-import says why on stderr and exits with status 1, the menu
// commands say it before their file dialog, and nothing is written — not
// even the transfer file a global grid is converted into. Against it, an
// operator who may write gets the file read (a file that fails is reported)
// and loaded.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>

#include "app/AdminApp.h"
#include "platform/ui/FileDialog.h"
#include "res/menus/MenuAdmin.h"
#include "tests/faults/FileFaults.h"
#include "tests/rights/Operator.h"

namespace {

// A file no import can read: each would report it, were it read.
constexpr const char* kUnreadable = "pas un fichier d'import\n";

struct ImportCase {
  const char* command;  // of kestrane-import
  const char* file;
  const char* failure;  // what the import says of the file once it has read it
};

void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.command; }

const ImportCase kImports[] = {
    {"tarifs", "t.txt", "Error de chargement du fichier t.txt"},
    {"grps", "g.txt", "Error de chargement du fichier g.txt"},
    {"grille-euro", "grille.csv", "Problème de création fichier transfert tarif, vérifier votre fichier"},
};

// The refusal, as the operator's database is named in it.
QString Refusal(const TestDatabase& db, const Operator& who) {
  return (db.OnServer() ? "La connexion « " + QString::fromStdString(who.Login()) + " » ne peut que lire la base"
                        : QStringLiteral("Ce compte ne peut que lire la base ondavera.mdb (le fichier ou son dossier "
                                         "est protégé en écriture)")) +
         " : rien n'a été importé";
}

QStringList FolderNames(const TestDatabase& db) {
  return QDir(QString::fromStdString(db.Folder())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

class ImportTool : public ::testing::TestWithParam<ImportCase> {
 protected:
  void SetUp() override {
    FillOneRowPerTable(db);
    std::ofstream(db.Folder() + "/" + GetParam().file, std::ios::binary) << kUnreadable;
  }
  ProgramRun Import(const Operator& who) const {
    return who.Run(KESTRANE_IMPORT_TOOL, {GetParam().command, GetParam().file});
  }
  long long Periods() const { return db.Count("Tarifs") + db.Count("Grp"); }

  TestDatabase db;
};

TEST_P(ImportTool, AnOperatorWhoMayOnlyReadIsRefusedBeforeTheFileIsRead) {
  Operator reader(db, Right::Read);
  const QStringList names = FolderNames(db);
  const ProgramRun run = Import(reader);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, Refusal(db, reader) + "\n");
  EXPECT_EQ(FolderNames(db), names);  // no transfer file, no journal
  EXPECT_EQ(Periods(), 2);
}

TEST_P(ImportTool, AnOperatorWhoMayWriteHasTheFileRead) {
  Operator writer(db, Right::Write);
  const ProgramRun run = Import(writer);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains(GetParam().failure)) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("ne peut que lire")) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, ImportTool, ::testing::ValuesIn(kImports), [](const auto& param) {
  const std::string command = param.param.command;
  return command == "grille-euro" ? std::string("grilleEuro") : command;
});

// A login in kestrane_saisie loads a tariff file: its role grants the
// writes and the row numbers an import takes.
TEST(ImportToolRights, AnOperatorWhoMayWriteLoadsAFile) {
  TestDatabase db;
  FillOneRowPerTable(db);
  std::string day;
  for (int s = 0; s < 48; ++s) day += std::to_string(100 + s) + (s < 47 ? "\t" : "\n");
  std::string period = "01/10/2001\n";
  for (int d = 0; d < 7; ++d) period += day;
  std::ofstream(db.Folder() + "/t.txt", std::ios::binary) << "1\n1\n1\n" << period << "400\n";
  Operator writer(db, Right::Write);
  const ProgramRun run = writer.Run(KESTRANE_IMPORT_TOOL, {"tarifs", "t.txt"});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(db.Joined("SELECT FraisAntenne FROM Tarifs ORDER BY FraisAntenne"), "335,400");
}

// "Import > Tarifs" and "Import > Grps" from the menu: the refusal comes
// before the file dialog.
class ImportMenu : public ::testing::TestWithParam<int> {};

TEST_P(ImportMenu, AnOperatorWhoMayOnlyReadIsToldBeforeChoosingFiles) {
  TestDatabase db;
  FillOneRowPerTable(db);
  MessageRecorder messages;
  CAdminApp app;
  Operator reader(db, Right::Read);
  int dialogs = 0;
  ScopedFileChooser chooser([&] {
    ++dialogs;
    return std::vector<CFilePath>{};
  });
  app.OnCommand(GetParam());
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(messages.messages, QStringList{Refusal(db, reader)});
}

INSTANTIATE_TEST_SUITE_P(Commands, ImportMenu,
                         ::testing::Values(res::MenuAdmin::ID_IMPORT_TARIFS, res::MenuAdmin::ID_IMPORT_GRPS),
                         [](const auto& param) {
                           return std::string(param.param == res::MenuAdmin::ID_IMPORT_TARIFS ? "Tarifs" : "Grps");
                         });

}  // namespace
