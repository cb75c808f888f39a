// The "Import > Tarifs" and "Import > Grps" commands, run through the
// application's command map as the menu runs them: the file dialog, then
// each file in turn.
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>

#include "app/AdminApp.h"
#include "platform/ui/FileDialog.h"
#include "res/menus/MenuAdmin.h"
#include "tests/support/TestDatabase.h"

namespace {

class ImportTarifsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('A'), ('B')");
    db.Exec("INSERT INTO Villes (Libelle) VALUES ('Paris')");
  }
  CFilePath Write(const std::string& name, const std::string& text) {
    const std::string path = db.Folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return CFilePath::FromNative(path);
  }
  TestDatabase db;
  MessageRecorder recorder;
  CAdminApp app;
};

TEST_F(ImportTarifsCommand, GoesOnAfterAFailedFile) {
  std::string day;
  for (int s = 0; s < 48; ++s) day += std::to_string(100 + s) + (s < 47 ? "\t" : "\n");
  std::string period = "01/09/2001\n";
  for (int d = 0; d < 7; ++d) period += day;
  const CFilePath bad = Write("bad.txt", "1\n999\n1\n" + period);
  const CFilePath good = Write("good.txt", "2\n1\n1\n\n" + period + "400\n");
  ScopedFileChooser chooser([&] { return std::vector<CFilePath>{bad, good}; });

  app.OnCommand(res::MenuAdmin::ID_IMPORT_TARIFS);

  EXPECT_EQ(recorder.messages,
            QStringList({"Numero de la Ville invalide, import abandonné! / NrVille = 999",
                         "Error de chargement du fichier " + bad.ToQString(), "Import des Tarifs Terminé"}));
  EXPECT_EQ(db.Query("SELECT NrStation || ' ' || NrVille || ' ' || FraisAntenne FROM Tarifs"), "2 1 400");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ImportTarifsCommand, CancellingTheFileDialogDoesNothing) {
  ScopedFileChooser cancel([] { return std::vector<CFilePath>{}; });
  app.OnCommand(res::MenuAdmin::ID_IMPORT_TARIFS);
  EXPECT_TRUE(recorder.messages.isEmpty());
  EXPECT_EQ(db.Count("Tarifs"), 0);
}

// "Import > Grps": the same command for GRP files, with its own closing message.
class ImportGrpsCommand : public ImportTarifsCommand {};

TEST_F(ImportGrpsCommand, GoesOnAfterAFailedFile) {
  db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Ensemble')");
  std::string day;
  for (int s = 0; s < 48; ++s) day += std::to_string(100 + s) + (s < 47 ? "\t" : "\n");
  std::string period = "01/09/2001\n";
  for (int d = 0; d < 7; ++d) period += day;
  const CFilePath bad = Write("bad.txt", "1\n1\n7\n1\n" + period);
  const CFilePath good = Write("good.txt", "2\n1\n1\n1\n" + period);
  ScopedFileChooser chooser([&] { return std::vector<CFilePath>{bad, good}; });

  app.OnCommand(res::MenuAdmin::ID_IMPORT_GRPS);

  EXPECT_EQ(recorder.messages, QStringList({QStringLiteral("Numero de la Cible invalide, import abandonné!"),
                                            "Error de chargement du fichier " + bad.ToQString(),
                                            QStringLiteral("Import des Grps Terminé")}));
  EXPECT_EQ(db.Query("SELECT NrStation || ' ' || NrVille || ' ' || NrCible FROM Grp"), "2 1 1");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
