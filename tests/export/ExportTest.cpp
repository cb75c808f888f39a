// Tariff and GRP periods out as transfer files and back in through the
// imports: every period identical, and refusals that write nothing.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <vector>

#include "import/ImportCommands.h"
#include "model/Grp.h"
#include "model/Tarif.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestDatabase.h"
#include "import/TransferExport.h"

namespace {

// Shared ground for the round trips: rows go into the database, files come out in the "sortie"
// subfolder, and WrittenPaths() hands those same files to the imports.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The numbers used throughout follow from the order of insertion: station 1 is Radio Alizé and
    // 2 Horizon FM, city 1 is Paris and 2 Agde, target 1 is the only one.
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM');"
            "INSERT INTO Villes (Libelle) VALUES ('Paris'), ('Agde');"
            "INSERT INTO Cibles (Libelle) VALUES ('Ensemble 13 ans et +');");
    // Exports get a folder of their own, so that Written() lists nothing else that lives in the
    // database's folder.
    ASSERT_TRUE(QDir(Folder()).mkpath(QStringLiteral("sortie")));
  }
  QString Folder() const { return QString::fromStdString(db.Folder()); }
  QString Out() const { return Folder() + QStringLiteral("/sortie"); }
  // QDir::System also lists links whose target is missing, which a plain file filter passes over.
  // Sorting by name lets the tests compare with a fixed list.
  QStringList Written() const { return QDir(Out()).entryList(QDir::Files | QDir::System, QDir::Name); }
  QByteArray Read(const QString& name) const {
    QFile file(Out() + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  std::vector<CFilePath> WrittenPaths() const {
    std::vector<CFilePath> paths;
    for (const QString& name : Written()) paths.push_back(CFilePath::FromQString(Out() + QLatin1Char('/') + name));
    return paths;
  }

  TestDatabase db;
  MessageRecorder messages;
};

// Builds a period in which no two cells are equal: a slot is below 48 and a day adds 100, so with
// base 2500 the last cell is 2500 + 600 + 47 = 3147. Swapped days or shifted slots therefore show
// up in a comparison.
CTarif Tarif(int station, int ville, COleDateTime start, std::uint32_t base, std::int32_t fee) {
  CTarif tarif;
  tarif.NrStation = station;
  tarif.NrVille = ville;
  tarif.DateDebut = start;
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) tarif.Grille[d][s] = base + static_cast<std::uint32_t>(100 * d + s);
  tarif.FraisAntenne = fee;
  return tarif;
}

std::vector<CTarif> StoredTarifs(int station, int ville) {
  CTarifList list;
  // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, so they do not
  // compile in a function that returns one.
  EXPECT_TRUE(list.Load(station, ville));
  std::vector<CTarif> periods;
  for (int i = 0; i < list.GetSize(); ++i) periods.push_back(list[i]);
  return periods;
}

TEST_F(ExportTest, TariffPeriodsComeBackIdenticalThroughTheImport) {
  std::vector<CTarif> stored = {
      Tarif(1, 2, COleDateTime(2025, 9, 1), 2500, 335), Tarif(1, 2, COleDateTime(2024, 1, 8), 100000, 0),
      Tarif(1, 2, COleDateTime(2026, 12, 31), 0, 40000),  // a fee beyond 16 signed bits, stored as such
      Tarif(2, 1, COleDateTime(2025, 3, 3), 700, 12)};
  // stored[1] is the period of 8 January 2024, and this is the last slot of its last day. In the
  // file it comes right before the fee line, which the check on the text below relies on.
  stored[1].Grille[6][47] = 4294967295u;  // the largest price a file can say
  {
    CTarifList list;
    for (const CTarif& t : stored) ASSERT_TRUE(list.Add(t));
  }
  // The reference is what the store gives back, not the values built above, so the comparison
  // after the import measures the trip through the files alone.
  const std::vector<CTarif> before12 = StoredTarifs(1, 2), before21 = StoredTarifs(2, 1);
  ASSERT_EQ(before12.size(), 3u);

  // An empty selection takes the whole table, and the final false forbids overwriting. There is
  // one file per pair of station and city: three periods for 1 and 2, one for 2 and 1, so 2 files
  // and 4 periods.
  const CExportOutcome outcome = ExportTransferFiles(CTransferKind::Tarifs, Out(), {}, false);
  ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
  EXPECT_EQ(outcome.files, 2);
  EXPECT_EQ(outcome.periods, 4);
  EXPECT_EQ(Written(), (QStringList{"tarifs-S1-V2.txt", "tarifs-S2-V1.txt"}));
  const QByteArray text = Read(QStringLiteral("tarifs-S1-V2.txt"));
  // The head of the file is station, city and number of periods, then a blank line. The periods
  // follow by start date, so 2024 leads although it was added second. Day and month are padded
  // with a space to two characters.
  EXPECT_TRUE(text.startsWith("1\n2\n3\n\n 8/ 1/2024\n100000\t100001\t")) << text.left(60).toStdString();
  EXPECT_TRUE(text.contains("\t4294967295\n0\n 1/ 9/2025\n")) << "the first period's fee line, then the second";

  // The table is emptied first, so whatever is loaded afterwards can only come from the files.
  db.Exec("DELETE FROM Tarifs");
  ASSERT_TRUE(ImportTariffFiles(WrittenPaths()));
  const std::vector<CTarif> after12 = StoredTarifs(1, 2), after21 = StoredTarifs(2, 1);
  ASSERT_EQ(after12.size(), before12.size());
  ASSERT_EQ(after21.size(), before21.size());
  for (size_t i = 0; i < after12.size(); ++i) EXPECT_TRUE(SameRow(after12[i], before12[i])) << i;
  EXPECT_TRUE(SameRow(after21[0], before21[0]));
  // Index 2 is the period of 31 December 2026, the one with the fee of 40000, which does not fit
  // in 16 signed bits (at most 32767).
  EXPECT_EQ(after12[2].FraisAntenne, before12[2].FraisAntenne);
  // The whole list is compared: two files imported together give a single closing message, and the
  // export gave none.
  EXPECT_EQ(messages.messages, QStringList{"Import des Tarifs Terminé"});
}

TEST_F(ExportTest, GrpPeriodsComeBackIdenticalAndTheSelectionIsKept) {
  {
    CGrpList list;
    for (const auto& [station, start, top] : {std::tuple{1, COleDateTime(2024, 1, 8), 65535},
                                               std::tuple{1, COleDateTime(2023, 5, 1), 7},
                                               std::tuple{2, COleDateTime(2024, 1, 8), 300}}) {
      CGrp grp;
      grp.NrStation = station;
      grp.NrVille = 2;
      grp.NrCible = 1;
      grp.DateDebut = start;
      // Cells run from 0 to 6 * 48 + 47 = 335, all different. The first is then replaced by top,
      // which reaches 65535, the largest value 16 unsigned bits hold.
      for (int d = 0; d < kDays; ++d)
        for (int s = 0; s < kSlots; ++s) grp.Grille[d][s] = static_cast<std::uint16_t>(d * kSlots + s);
      grp.Grille[0][0] = static_cast<std::uint16_t>(top);
      ASSERT_TRUE(list.Add(grp));
    }
  }
  CGrpList before;
  ASSERT_TRUE(before.Load(1, 2, 1));

  CExportSelection selection;
  // Each condition leaves out one of the three periods: the station drops that of station 2, the
  // date drops that of May 2023. Only 8 January 2024 remains.
  selection.station = 1;
  selection.depuis = COleDateTime(2024, 1, 1);
  const CExportOutcome outcome = ExportTransferFiles(CTransferKind::Grps, Out(), selection, false);
  ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
  EXPECT_EQ(Written(), QStringList{"grps-S1-V2-C1.txt"});
  // GRP files carry one more line at the head than tariff files: station 1, city 2, target 1, then
  // one period.
  EXPECT_TRUE(Read(QStringLiteral("grps-S1-V2-C1.txt")).startsWith("1\n2\n1\n1\n\n 8/ 1/2024\n65535\t1\t"));

  // This also deletes the 2023 period, which was not exported. One row is left, and the import
  // brings the count to two.
  db.Exec("DELETE FROM Grp WHERE NrStation = 1");
  ASSERT_TRUE(ImportGrpFiles(WrittenPaths()));
  EXPECT_EQ(db.Count("Grp"), 2);  // station 2's period untouched, the exported one back
  CGrpList after;
  ASSERT_TRUE(after.Load(1, 2, 1));
  ASSERT_EQ(after.GetSize(), 1);
  // The list is ordered by start date, so 2023 is at index 0 and the exported 2024 period at index
  // 1.
  ASSERT_EQ(before.GetSize(), 2);
  EXPECT_TRUE(SameRow(after[0], before[1]));  // the 2024 period; 2023's was before --depuis
}

// Each refusal says why, names what it refuses, and writes no file.
TEST_F(ExportTest, RefusalsWriteNothing) {
  {
    CTarifList list;
    ASSERT_TRUE(list.Add(Tarif(1, 2, COleDateTime(2025, 9, 1), 2500, 335)));
    ASSERT_TRUE(list.Add(Tarif(2, 2, COleDateTime(2025, 9, 1), 2500, 335)));
  }
  // Only the second of the two files to write is already there. One clash must refuse the whole
  // export, so tarifs-S1-V2.txt, whose name is free, may not appear either.
  QFile existing(Out() + QStringLiteral("/tarifs-S2-V2.txt"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("mine");
  existing.close();

  struct Case {
    const char* name;
    QString folder;
    CExportSelection selection;
    const char* says;
  };
  // City 1 exists but has no tariff, and no period starts in 2030 or later: two selections that
  // are valid yet empty, which counts as a refusal and not as a success with no file.
  CExportSelection nobody;
  nobody.ville = 1;
  CExportSelection future;
  future.depuis = COleDateTime(2030, 1, 1);
  const Case cases[] = {
      {"an existing file", Out(), {}, "tarifs-S2-V2.txt existe déjà"},
      {"a missing folder", Out() + QStringLiteral("/absent"), {}, "absent n'existe pas"},
      {"no period of that city", Out(), nobody, "Aucune période"},
      {"no period since", Out(), future, "Aucune période"},
  };
  for (const Case& c : cases) {
    const CExportOutcome outcome = ExportTransferFiles(CTransferKind::Tarifs, c.folder, c.selection, false);
    EXPECT_FALSE(outcome.ok) << c.name;
    EXPECT_TRUE(outcome.message.contains(QString::fromUtf8(c.says))) << c.name << ": " << outcome.message.toStdString();
    EXPECT_EQ(Written(), QStringList{"tarifs-S2-V2.txt"}) << c.name;
    EXPECT_EQ(Read(QStringLiteral("tarifs-S2-V2.txt")), "mine") << c.name;
  }
  // Replacing was asked for: both written, the old one replaced whole.
  const CExportOutcome replaced = ExportTransferFiles(CTransferKind::Tarifs, Out(), {}, true);
  ASSERT_TRUE(replaced.ok) << replaced.message.toStdString();
  EXPECT_EQ(Written(), (QStringList{"tarifs-S1-V2.txt", "tarifs-S2-V2.txt"}));
  EXPECT_TRUE(Read(QStringLiteral("tarifs-S2-V2.txt")).startsWith("2\n2\n1\n\n 1/ 9/2025\n"));
}

// Replacing a file that is a link replaces the link, never the file it points at.
TEST_F(ExportTest, ALinkInTheFolderIsReplacedNotFollowed) {
  {
    CTarifList list;
    ASSERT_TRUE(list.Add(Tarif(1, 2, COleDateTime(2025, 9, 1), 2500, 335)));
  }
  // The target sits outside the output folder, so it can be read back on its own after the link
  // has been replaced.
  QFile target(Folder() + QStringLiteral("/autre.txt"));
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  target.write("intact");
  target.close();
  ASSERT_TRUE(QFile::link(target.fileName(), Out() + QStringLiteral("/tarifs-S1-V2.txt")));
  // A link under the file's name counts as an existing file, so without permission to replace the
  // export is refused.
  EXPECT_FALSE(ExportTransferFiles(CTransferKind::Tarifs, Out(), {}, false).ok);
  ASSERT_TRUE(ExportTransferFiles(CTransferKind::Tarifs, Out(), {}, true).ok);
  EXPECT_FALSE(QFileInfo(Out() + QStringLiteral("/tarifs-S1-V2.txt")).isSymLink());
  ASSERT_TRUE(target.open(QIODevice::ReadOnly));
  EXPECT_EQ(target.readAll(), "intact");
}

// The program: its exit status and messages for each way of calling it.
TEST_F(ExportTest, TheProgramSaysWhatItDidAndExitsAccordingly) {
  {
    CTarifList list;
    ASSERT_TRUE(list.Add(Tarif(1, 2, COleDateTime(2025, 9, 1), 2500, 335)));
  }
  // The cases run in order and share the folder: the first call writes the file, the second finds
  // it there, the third replaces it. The csv cases depend on each other in the same way, so they
  // cannot be reordered.
  struct Case {
    QStringList arguments;
    // 0 when the work is done, 1 when the data or the files stand in the way, 2 when the command
    // line itself is wrong.
    int exitCode;
    const char* says;
  } cases[] = {
      {{"tarifs", "sortie"}, 0, "1 fichiers, 1 périodes écrits"},
      {{"tarifs", "sortie"}, 1, "existe déjà"},
      {{"tarifs", "sortie", "--remplacer", "--depuis", "01/09/2025"}, 0, "1 fichiers"},
      {{"tarifs", "sortie", "--depuis", "2025-09-01"}, 2, "option ou valeur incorrecte : --depuis 2025-09-01"},
      {{"tarifs", "sortie", "--cible", "1"}, 2, "option ou valeur incorrecte"},
      {{"grps", "sortie", "--station", "abc"}, 2, "option ou valeur incorrecte"},
      {{"grps", "sortie"}, 1, "Aucune période"},
      {{"csv", "Tarifs", "tarifs.csv"}, 0, "7 lignes écrites dans tarifs.csv"},
      {{"csv", "Tarifs", "tarifs.csv"}, 1, "existe déjà"},
      {{"csv", "Clients", "c.csv"}, 1, "Table inconnue : Clients"},
      {{"csv", "Tarifs"}, 2, "Usage"},
      {{"carte"}, 2, "Usage"},
      {{"--help"}, 0, ""},
  };
  for (const Case& c : cases) {
    QProcess tool;
    tool.setProcessEnvironment(db.ProgramEnvironment());
    // The relative names in the arguments, such as sortie and tarifs.csv, are resolved from here.
    tool.setWorkingDirectory(Folder());
    tool.start(QStringLiteral(KESTRANE_EXPORT_TOOL), c.arguments);
    // This also fails when the program could not be started, and stops the test before an exit
    // code that means nothing is read.
    ASSERT_TRUE(tool.waitForFinished(60000));
    // Both streams are joined, so a case need not say on which one its text is expected.
    const QString said = QString::fromLocal8Bit(tool.readAllStandardError() + tool.readAllStandardOutput());
    EXPECT_EQ(tool.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString() << ": " << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << c.arguments.join(' ').toStdString() << ": "
                                                          << said.toStdString();
  }
}

}  // namespace

namespace {

// The rate card of the period in force on the day asked, read back from the
// PDF; and each refusal, which leaves no file.
TEST_F(ExportTest, TheRateCardShowsThePeriodInForceInEuros) {
  {
    CTarifList list;
    CTarif first = Tarif(1, 2, COleDateTime(2025, 1, 6), 2500, 335);
    first.Grille[2][47] = 100005;  // Wednesday 04:30
    ASSERT_TRUE(list.Add(first));
    // The two periods share no price: the first runs from 25,00 to 31,47 apart from its one
    // special cell, the second starts at 99,00. The prices on the card thus tell which period was
    // chosen.
    ASSERT_TRUE(list.Add(Tarif(1, 2, COleDateTime(2025, 9, 1), 9900, 40)));
  }
  // Runs the tool in the test's folder and returns its exit code; a caller that passes said also
  // gets the error output.
  const auto run = [this](const QStringList& arguments, QString* said = nullptr) {
    QProcess tool;
    tool.setProcessEnvironment(db.ProgramEnvironment());
    tool.setWorkingDirectory(Folder());
    tool.start(QStringLiteral(KESTRANE_EXPORT_TOOL), arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    if (said) *said = QString::fromLocal8Bit(tool.readAllStandardError());
    return tool.exitCode();
  };
  // 31 August is the last day before the second period starts, so the first one must still be
  // chosen.
  ASSERT_EQ(run({"carte", "--station", "1", "--ville", "2", "--date", "31/08/2025", "carte.pdf"}), 0);
  const QString text = PdfText(Folder() + QStringLiteral("/carte.pdf"));
  // Without this stop, an empty text would satisfy the check below that 99,00 is absent.
  ASSERT_FALSE(text.isEmpty()) << "pdftotext read nothing";
  for (const char* expected : {"Grille tarifaire", "Station : Radio Alizé", "Ville : Agde", "Début : 06/01/2025",
                               "Frais mise à l'antenne : 335", "05:00", "04:30", "Dimanche", "25,00", "1000,05",
                               "Imprimé le"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("99,00")));  // the later period is not in force yet

  // 5 January 2025 is the day before the first period, a valid question without an answer, hence
  // 1. 31 February is no date at all, hence 2, like the missing city.
  struct Case {
    QStringList arguments;
    int exitCode;
    const char* says;
  } refusals[] = {
      {{"carte", "--station", "1", "--ville", "2", "carte.pdf"}, 1, "existe déjà"},
      {{"carte", "--station", "1", "--ville", "2", "--date", "05/01/2025", "avant.pdf"}, 1,
       "Aucune période de tarifs de Radio Alizé à Agde n'est en vigueur le 05/01/2025"},
      {{"carte", "--station", "7", "--ville", "2", "autre.pdf"}, 1, "Aucune station n'a le numéro 7"},
      {{"carte", "--station", "1", "autre.pdf"}, 2, "Usage"},
      {{"carte", "--station", "1", "--ville", "2", "--date", "31/02/2025", "autre.pdf"}, 2, "--date"},
  };
  for (const Case& c : refusals) {
    QString said;
    EXPECT_EQ(run(c.arguments, &said), c.exitCode) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
  }
  // The pattern and the hidden files would reveal avant.pdf, autre.pdf or a partial file left by a
  // refused call.
  EXPECT_EQ(QDir(Folder()).entryList({"*.pdf*"}, QDir::Files | QDir::Hidden), QStringList{"carte.pdf"});
  // The same card replaced, for the later period.
  ASSERT_EQ(run({"carte", "--station", "1", "--ville", "2", "--date", "01/09/2025", "carte.pdf", "--remplacer"}), 0);
  // The date asked for is the very day the second period starts, so a period is in force from its
  // first day on.
  EXPECT_TRUE(PdfText(Folder() + QStringLiteral("/carte.pdf")).contains(QStringLiteral("99,00")));
}

}  // namespace
