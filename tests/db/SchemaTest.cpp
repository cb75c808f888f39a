#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>

#include "platform/CDao.h"
#include "db/Schema.h"
#include "model/Format.h"
#include "model/Grp.h"
#include "model/Remise.h"
#include "tests/support/TestDatabase.h"

TEST(Schema, CreatesTheNineTablesWithAnIndexOnEveryKey) {
  TestDatabase t;
  EXPECT_EQ(t.Query("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name)"),
            "Cibles,Formats,Grp,RemiseFinanciere,RemiseSpot,StationVilleInfo,Stations,Tarifs,Villes");
  // The key lookups of the stores use an index, never a scan of the table.
  EXPECT_NE(t.Query("EXPLAIN QUERY PLAN SELECT rowid FROM Tarifs WHERE NrStation = 1 AND NrVille = 2 AND "
                    "DateDebut = '2001-09-01 00:00:00' ORDER BY rowid", 3)
                .find("INDEX Tarifs_Cle"),
            std::string::npos);
}

TEST(Schema, RefusesToOverwriteAnExistingFile) {
  TestDatabase t(/*createFile=*/false);
  { std::ofstream(t.Path()) << "precious"; }
  EXPECT_THROW(CreateDatabaseFile(t.Path()), CDaoException);
  std::ifstream in(t.Path());
  std::string content;
  in >> content;
  EXPECT_EQ(content, "precious");
}

TEST(Schema, TheCreateTool) {
  TestDatabase t(/*createFile=*/false);
  const QString tool = QStringLiteral(KESTRANE_CREATEDB);
  QProcess p;
  p.start(tool, {"--demo"});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(t.Query("SELECT group_concat(NrUnique || ' ' || Libelle, ', ') FROM Stations"),
            "1 Radio Alizé, 2 Ondes Centre, 3 Horizon FM");
  EXPECT_EQ(t.Count("Villes"), 300);
  EXPECT_EQ(t.Query("SELECT Commune || ' ' || NbHabitantsInsee FROM Villes WHERE Libelle = 'Ajaccio'").substr(0, 6), "20004 ");
  EXPECT_GE(t.Count("Cibles"), 3);
  // GRP periods for every station and target in the largest city, shaped
  // like a day of radio audience and far below the editor's limit.
  const int paris = std::stoi(t.Query("SELECT NrUnique FROM Villes WHERE Libelle = 'Paris'"));
  for (int station = 1; station <= 3; ++station) {
    for (int cible = 1; cible <= t.Count("Cibles"); ++cible) {
      CGrpList grps;
      ASSERT_TRUE(grps.Load(station, paris, cible));
      ASSERT_EQ(grps.GetSize(), 2) << station << " " << cible;
      const auto& monday = grps[0].Grille[0];
      EXPECT_GT(monday[5], monday[25]);  // 07:30, the morning show, over 17:30
      EXPECT_GT(monday[25], monday[43]);  // 17:30 over 02:30
      EXPECT_GT(monday[43], 0u);
      for (const auto& day : grps[1].Grille)
        for (int s = 0; s < kSlots; ++s) EXPECT_LT(day[s], 32768u);
    }
  }
  // Format lists for every station, and discount schedules in both tables, that the stores read.
  EXPECT_EQ(t.Query("SELECT count(DISTINCT NrStation) FROM Formats"), "3");
  CFormatListStore formats;
  ASSERT_TRUE(formats.Load(1));
  ASSERT_GE(formats.GetSize(), 1);
  ASSERT_GE(formats[0].Formats.size(), 4u);
  EXPECT_EQ(formats[0].Formats[0].Nom, CString("10s"));
  for (CRemiseList::Table table : {CRemiseList::Table::RemiseSpot, CRemiseList::Table::RemiseFinanciere}) {
    CRemiseList schedules(table);
    ASSERT_TRUE(schedules.Load());
    ASSERT_GE(schedules.GetSize(), 2);
    EXPECT_GE(schedules[0].Paliers.size(), 3u);
  }
  // A few contacts, with fictitious numbers and addresses, for pairs that exist.
  EXPECT_EQ(t.Count("StationVilleInfo"), 8);
  EXPECT_EQ(t.Query("SELECT count(*) FROM StationVilleInfo WHERE Fax GLOB '01 99 00 [0-9][0-9] [0-9][0-9]'"
                    " AND AdrMail GLOB '[a-z]*@example.fr' AND NrStation IN (SELECT NrUnique FROM Stations)"
                    " AND NrVille IN (SELECT NrUnique FROM Villes)"),
            "8");

  // A second run leaves the file alone and says why.
  const auto before = std::filesystem::file_size(t.Path());
  p.start(tool, {"--demo"});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_EQ(std::filesystem::file_size(t.Path()), before);
  EXPECT_EQ(t.Count("Villes"), 300);

  p.start(tool, {"--bogus"});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 2);
}
