#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>

#include "platform/CDao.h"
#include "db/Schema.h"
#include "model/Format.h"
#include "model/Grp.h"
#include "model/Remise.h"
#include "model/Ville.h"
#include "tests/support/TestDatabase.h"

namespace {

// Runs kestrane-createdb in the database's folder and environment.
std::pair<int, QString> CreateTool(const TestDatabase& t, const QStringList& arguments) {
  QProcess p;
  p.setWorkingDirectory(QString::fromStdString(t.Folder()));
  p.setProcessEnvironment(t.ProgramEnvironment());
  p.start(QStringLiteral(KESTRANE_CREATEDB), arguments);
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(SchemaOnFile, CreatesTheNineTablesAndTheJournalWithAnIndexOnEveryKey) {
  TestDatabase t(/*createFile=*/true, TestEngine::File);
  EXPECT_EQ(t.Query("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name)"),
            "Cibles,Formats,Grp,Journal,RemiseFinanciere,RemiseSpot,StationVilleInfo,Stations,Tarifs,Villes");
  // The key lookups of the stores use an index, never a scan of the table.
  EXPECT_NE(t.Query("EXPLAIN QUERY PLAN SELECT rowid FROM Tarifs WHERE NrStation = 1 AND NrVille = 2 AND "
                    "DateDebut = '2001-09-01 00:00:00' ORDER BY rowid", 3)
                .find("INDEX Tarifs_Cle"),
            std::string::npos);
}

// Names in lower case (as the server folds unquoted names), text as text,
// dates to the second, byte arrays as bytea, numbers as identity columns,
// every key indexed.
TEST(SchemaOnServer, CreatesTheNineTablesAndTheJournalWithTheirTypesKeysAndIndexes) {
  TestDatabase t(/*createFile=*/true, TestEngine::Server);
  EXPECT_EQ(t.Joined("SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY tablename"),
            "cibles,formats,grp,journal,remisefinanciere,remisespot,stations,stationvilleinfo,tarifs,villes");
  auto columns = [&](const char* table) {
    return t.Joined(std::string("SELECT attname || ' ' || format_type(atttypid, atttypmod) || "
                                "CASE attidentity WHEN 'a' THEN ' always' WHEN 'd' THEN ' identity' ELSE '' END "
                                "FROM pg_attribute WHERE attrelid = '") +
                        table + "'::regclass AND attnum > 0 AND NOT attisdropped ORDER BY attnum",
                    ", ");
  };
  EXPECT_EQ(columns("tarifs"),
            "binary bytea, datedebut timestamp(0) without time zone, datefin timestamp(0) without time zone, "
            "fraisantenne smallint, nrstation integer, nrville integer, rowid bigint always");
  EXPECT_EQ(columns("villes"), "nrunique integer identity, libelle text, commune integer, nbhabitantsinsee integer, "
                               "rowid bigint always");
  EXPECT_EQ(columns("stationvilleinfo"), "nrstation integer, nrville integer, adrmail text, fax text, rowid bigint always");
  EXPECT_EQ(t.Joined("SELECT indexdef FROM pg_indexes WHERE schemaname = 'public' AND indexname LIKE '%cle' "
                     "ORDER BY indexname",
                     "; "),
            "CREATE INDEX formats_cle ON public.formats USING btree (nrstation, datedebut); "
            "CREATE INDEX grp_cle ON public.grp USING btree (nrstation, nrville, nrcible, datedebut); "
            "CREATE INDEX remisefinanciere_cle ON public.remisefinanciere USING btree (datedebut); "
            "CREATE INDEX remisespot_cle ON public.remisespot USING btree (datedebut); "
            "CREATE INDEX stationvilleinfo_cle ON public.stationvilleinfo USING btree (nrstation, nrville); "
            "CREATE INDEX tarifs_cle ON public.tarifs USING btree (nrstation, nrville, datedebut)");
  EXPECT_EQ(t.Query("SELECT indexdef FROM pg_indexes WHERE indexname = 'villes_pkey'"),
            "CREATE UNIQUE INDEX villes_pkey ON public.villes USING btree (nrunique)");
}

TEST(SchemaOnFile, RefusesToOverwriteAnExistingFile) {
  TestDatabase t(/*createFile=*/false, TestEngine::File);
  { std::ofstream(t.Path()) << "precious"; }
  EXPECT_THROW(CreateDatabaseFile(t.Path()), CDaoException);
  std::ifstream in(t.Path());
  std::string content;
  in >> content;
  EXPECT_EQ(content, "precious");
}

// Any one of the nine tables is enough: nothing is created, nothing changes.
TEST(SchemaOnServer, RefusesADatabaseThatHoldsAnyOfTheTablesAndTouchesNothing) {
  TestDatabase t(/*createFile=*/false, TestEngine::Server);
  t.Exec("CREATE TABLE Tarifs (note text); INSERT INTO Tarifs VALUES ('precious')");
  try {
    CreateDatabase(t.Name());
    ADD_FAILURE() << "created over an existing table";
  } catch (const CDaoException& e) {
    EXPECT_EQ(e.GetErrorText().ToUtf8(), "Kestrane,La base contient déjà des tables (tarifs) : rien n'a été créé");
  }
  EXPECT_EQ(t.Joined("SELECT tablename FROM pg_tables WHERE schemaname = 'public'"), "tarifs");
  EXPECT_EQ(t.Query("SELECT note FROM Tarifs"), "precious");
}

// On the file: the default ondavera.mdb of the folder. On the server: the
// empty database KESTRANE_DATABASE names, then --database.
TEST(Schema, TheCreateTool) {
  TestDatabase t(/*createFile=*/false);
  const QStringList database = t.OnServer() ? QStringList{"--database", QString::fromStdString(t.Name().Text())}
                                            : QStringList{};
  auto [status, errors] = CreateTool(t, {"--demo"});
  EXPECT_EQ(status, 0) << errors.toStdString();
  EXPECT_EQ(t.Joined("SELECT NrUnique || ' ' || Libelle FROM Stations ORDER BY rowid", ", "),
            "1 Radio Alizé, 2 Ondes Centre, 3 Horizon FM");
  EXPECT_EQ(t.Count("Villes"), 300);
  EXPECT_EQ(t.Query("SELECT Commune || ' ' || NbHabitantsInsee FROM Villes WHERE Libelle = 'Ajaccio'").substr(0, 6), "20004 ");
  EXPECT_GE(t.Count("Cibles"), 3);
  EXPECT_GT(t.Count("Tarifs"), 0);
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
  EXPECT_EQ(t.Query("SELECT count(*) FROM StationVilleInfo WHERE Fax LIKE '01 99 00 __ __'"
                    " AND AdrMail LIKE '%@example.fr' AND NrStation IN (SELECT NrUnique FROM Stations)"
                    " AND NrVille IN (SELECT NrUnique FROM Villes)"),
            "8");

  // A second run leaves the database alone and says why.
  const auto before = t.OnServer() ? 0 : std::filesystem::file_size(t.Path());
  std::tie(status, errors) = CreateTool(t, database + QStringList{"--demo"});
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(errors.startsWith("kestrane-createdb: Kestrane,")) << errors.toStdString();
  if (!t.OnServer()) {
    EXPECT_EQ(std::filesystem::file_size(t.Path()), before);
  }
  EXPECT_EQ(t.Count("Villes"), 300);

  EXPECT_EQ(CreateTool(t, {"--bogus"}).first, 2);
  EXPECT_EQ(CreateTool(t, {"--database"}).first, 2);
  EXPECT_EQ(CreateTool(t, {"--database", "ondavera.mdb", "autre.mdb"}).first, 2);
  std::tie(status, errors) = CreateTool(t, {"--database", "mysql://db/ondavera"});
  EXPECT_EQ(status, 2);
  EXPECT_EQ(errors, QString("kestrane-createdb: ") + kUnknownDatabaseMessage + "\n");
}

// --journal gives a database without the journal one, touching nothing
// else; a database that has one is left alone.
TEST(Schema, TheCreateToolAddsTheJournalToADatabaseWithoutOne) {
  TestDatabase t;
  t.Exec("DROP TABLE Journal");
  t.Exec("INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES ('Agde', 34003, 29000)");
  const QStringList database = t.OnServer() ? QStringList{"--database", QString::fromStdString(t.Name().Text())}
                                            : QStringList{};
  auto [status, errors] = CreateTool(t, QStringList{"--journal"} + database);
  EXPECT_EQ(status, 0) << errors.toStdString();
  EXPECT_EQ(t.Count("Journal"), 0);
  EXPECT_EQ(t.Joined("SELECT Libelle || ' ' || Commune || ' ' || NbHabitantsInsee FROM Villes"), "Agde 34003 29000");
  MessageRecorder messages;
  CVilleList villes;
  ASSERT_TRUE(villes.Load());
  CVille sete;
  sete.Libelle = "Sete";
  ASSERT_TRUE(villes.Add(sete));
  EXPECT_EQ(t.Joined("SELECT Operation || ' ' || Libelle FROM Journal"), "ajout Sete");

  std::tie(status, errors) = CreateTool(t, QStringList{"--journal"} + database);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(errors.contains("rien n'a été créé")) << errors.toStdString();
  EXPECT_EQ(t.Count("Journal"), 1);
}
