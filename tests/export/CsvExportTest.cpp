// Tables out for spreadsheets: read back cell by cell (quotes, semicolons,
// line ends) with the numbers a spreadsheet shows, names for numbers.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "model/Format.h"
#include "model/Remise.h"
#include "model/Tarif.h"
#include "tests/support/TestDatabase.h"
#include "tools/export/CsvExport.h"

namespace {

// RFC 4180 as spreadsheets write it, with ';' between cells.
std::vector<QStringList> ReadCsv(const QByteArray& bytes) {
  // A line is stored only when its CR LF arrives. Text after the last line end is dropped, so a
  // file whose last line is left open comes back one line short and the count check in Export()
  // fails.
  std::vector<QStringList> lines;
  const QString text = QString::fromUtf8(bytes);
  QStringList line;
  QString cell;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one: "Radio ""Alizé""; FM" reads back as Radio
      // "Alizé"; FM. The extra step of i skips the second quote, which would otherwise close the
      // cell.
      if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
        cell += c;
        ++i;
      } else if (c == QLatin1Char('"')) {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c == QLatin1Char(';')) {
      line << cell;
      cell.clear();
    } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
      // Only a CR LF outside quotes gets here. Inside quotes the first branch keeps both
      // characters as part of the cell.
      line << cell;
      cell.clear();
      lines.push_back(line);
      line.clear();
      ++i;
    } else {
      cell += c;
    }
  }
  return lines;
}

// GoogleTest builds a new fixture for each test, so each starts with its own database. The tests
// count on that: the first station or city they insert gets number 1, and later rows refer to it
// by that number.
class CsvExportTest : public ::testing::Test {
 protected:
  QString File() const { return QString::fromStdString(db.Folder()) + QStringLiteral("/table.csv"); }
  QByteArray Written() const {
    QFile file(File());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  std::vector<QStringList> Export(const char* table) {
    // Replacing is on because a test may export several tables in turn to the same path.
    const CCsvOutcome outcome = ExportCsv(QString::fromUtf8(table), File(), /*replace=*/true);
    EXPECT_TRUE(outcome.ok) << table << ": " << outcome.message.toStdString();
    const QByteArray bytes = Written();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << table;
    // The three bytes of the UTF-8 mark are cut off; left in, they would stick to the first
    // heading and no header would compare equal.
    std::vector<QStringList> lines = ReadCsv(bytes.mid(3));
    // outcome.lines leaves the header out: one tariff period gives 7, and 8 lines are read back.
    EXPECT_EQ(outcome.lines + 1, static_cast<std::int64_t>(lines.size())) << table;
    return lines;
  }

  TestDatabase db;
  MessageRecorder messages;
};

TEST_F(CsvExportTest, TariffsAreOneLinePerDayInEurosWithNames) {
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio \"Alizé\"; FM');"
          "INSERT INTO Villes (Libelle) VALUES ('Besançon');");
  CTarif tarif;
  tarif.NrStation = 1;
  tarif.NrVille = 1;
  tarif.DateDebut = COleDateTime(2025, 9, 1);
  // Prices are stored in hundredths of a euro and slots are half hours from 05:00: 2500 shows as
  // 25,00, 7 as 0,07, and slot 47 is 23 h 30 after 05:00, hence 04:30.
  tarif.Grille[0][0] = 2500;
  tarif.Grille[2][47] = 100005;
  tarif.Grille[6][1] = 7;
  tarif.FraisAntenne = 335;
  CTarifList list;
  ASSERT_TRUE(list.Add(tarif));

  const std::vector<QStringList> lines = Export("tarifs");
  ASSERT_EQ(lines.size(), 8u);  // the header and seven days
  ASSERT_EQ(lines[0].size(), 4 + 48 + 1);
  EXPECT_EQ(lines[0].mid(0, 5), (QStringList{"Station", "Ville", "Début", "Jour", "05:00"}));
  EXPECT_EQ(lines[0][4 + 47], "04:30");
  EXPECT_EQ(lines[0].back(), "Frais mise à l'antenne");
  EXPECT_EQ(lines[1].mid(0, 5), (QStringList{"Radio \"Alizé\"; FM", "Besançon", "01/09/2025", "Lundi", "25,00"}));
  EXPECT_EQ(lines[1][5], "0,00");
  EXPECT_EQ(lines[3][3], "Mercredi");
  EXPECT_EQ(lines[3][4 + 47], "1000,05");
  EXPECT_EQ(lines[7][3], "Dimanche");
  EXPECT_EQ(lines[7][5], "0,07");
  for (const QStringList& line : lines) EXPECT_EQ(line.size(), lines[0].size());
  // The fee goes out as the stored whole number, without the division by 100 that prices get.
  EXPECT_EQ(lines[7].back(), "335");
}

TEST_F(CsvExportTest, ListsTakeOneLinePerEntryWithExactDecimals) {
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Horizon FM');");
  CFormatList formats;
  formats.NrStation = 1;
  formats.DateDebut = COleDateTime(2024, 1, 8);
  // Entered out of order, while the lines are expected sorted. As a float, 0.8 is really about
  // 0.800000012, so the cell "0,8" also checks that this tail is not written out.
  formats.Formats = {CFormat("30s", 1.0f), CFormat("20s", 0.8f), CFormat("45s", 1.25f)};
  CFormatListStore store;
  ASSERT_TRUE(store.Add(formats));
  CRemise remise;
  remise.DateDebut = COleDateTime(2024, 2, 1);
  remise.Paliers = {CPalier(12.5f, 50), CPalier(0.1f, 10)};
  CRemiseList spot(CRemiseList::Table::RemiseSpot);
  ASSERT_TRUE(spot.Add(remise));

  std::vector<QStringList> lines = Export("Formats");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (QStringList{"Station", "Début", "Format", "Coefficient"}));
  const std::vector<QStringList> rows(lines.begin() + 1, lines.end());
  EXPECT_EQ(rows, (std::vector<QStringList>{{"Horizon FM", "08/01/2024", "20s", "0,8"},
                                             {"Horizon FM", "08/01/2024", "30s", "1"},
                                             {"Horizon FM", "08/01/2024", "45s", "1,25"}}));
  lines = Export("RemiseSpot");
  EXPECT_EQ(lines, (std::vector<QStringList>{{"Début", "Palier", "Remise %"},
                                              {"01/02/2024", "10", "0,1"},
                                              {"01/02/2024", "50", "12,5"}}));
  lines = Export("RemiseFinanciere");
  EXPECT_EQ(lines, (std::vector<QStringList>{{"Début", "Palier", "Remise %"}}));  // no schedule: the header alone
}

TEST_F(CsvExportTest, ReferencesAndContactsKeepTheirTextWhole) {
  // The doubled apostrophe is SQL for a single one. The second contact refers to city 99, which is
  // not inserted.
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé');"
          "INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES ('L''Haÿ-les-Roses', 94038, 31000);"
          "INSERT INTO StationVilleInfo (NrStation, NrVille, AdrMail, Fax) VALUES (1, 1, 'pub@alize.fr', '01 23');"
          "INSERT INTO StationVilleInfo (NrStation, NrVille, AdrMail, Fax) VALUES (1, 99, 'x@y.fr', '');");
  EXPECT_EQ(Export("Villes"), (std::vector<QStringList>{{"Numéro", "Nom", "Code Commune", "Habitants INSEE"},
                                                         {"1", "L'Haÿ-les-Roses", "94038", "31000"}}));
  // A contact of a city that no longer exists keeps the number it refers to.
  EXPECT_EQ(Export("StationVilleInfo"), (std::vector<QStringList>{{"Station", "Ville", "Fax", "E-mail"},
                                                                   {"Radio Alizé", "L'Haÿ-les-Roses", "01 23", "pub@alize.fr"},
                                                                   {"Radio Alizé", "99", "", "x@y.fr"}}));
}

TEST_F(CsvExportTest, RefusalsLeaveTheFileAsItWas) {
  QFile existing(File());
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("mine");
  existing.close();
  // The second and third cases allow replacing, so their refusal must come from the table name or
  // the absent folder, not from the file that already exists.
  struct Case {
    const char* table;
    QString file;
    bool replace;
    const char* says;
  } cases[] = {
      {"Villes", File(), false, "existe déjà"},
      {"Utilisateurs", File(), true, "Table inconnue : Utilisateurs"},
      {"Villes", QString::fromStdString(db.Folder()) + QStringLiteral("/absent/table.csv"), true, "impossible"},
  };
  for (const Case& c : cases) {
    const CCsvOutcome outcome = ExportCsv(QString::fromUtf8(c.table), c.file, c.replace);
    EXPECT_FALSE(outcome.ok) << c.table;
    EXPECT_TRUE(outcome.message.contains(QString::fromUtf8(c.says))) << outcome.message.toStdString();
    EXPECT_EQ(Written(), "mine");
  }
  // The trailing star and the hidden files make this find leftovers named after the target as
  // well; a count of one means that only the original file is there.
  EXPECT_EQ(QDir(QString::fromStdString(db.Folder())).entryList({"table.csv*"}, QDir::Files | QDir::Hidden).size(), 1);
}

}  // namespace
