#include <gtest/gtest.h>

#include "platform/CDao.h"
#include "platform/COleDateTime.h"
#include "platform/DaoFilter.h"

namespace {
const std::vector<std::string> kTarifColumns = {"Binary", "DateDebut", "DateFin", "FraisAntenne", "NrStation", "NrVille"};
}

TEST(DaoFilter, ParsesTheFiltersOfTheStores) {
  const CDaoFilter f = ParseDaoFilter("NrStation= 3 AND NrVille = 12 AND DateDebut = #03/15/2035#", kTarifColumns);
  ASSERT_EQ(f.m_terms.size(), 3u);
  EXPECT_EQ(f.m_terms[0].m_column, 4);
  EXPECT_EQ(std::get<std::int64_t>(f.m_terms[0].m_value), 3);
  EXPECT_EQ(f.m_terms[1].m_column, 5);
  EXPECT_EQ(std::get<std::int64_t>(f.m_terms[1].m_value), 12);
  EXPECT_EQ(f.m_terms[2].m_column, 1);
  EXPECT_EQ(std::get<std::string>(f.m_terms[2].m_value), "2035-03-15 00:00:00");

  const CDaoFilter g = ParseDaoFilter("[nrstation]=-7", kTarifColumns);
  ASSERT_EQ(g.m_terms.size(), 1u);
  EXPECT_EQ(std::get<std::int64_t>(g.m_terms[0].m_value), -7);
}

TEST(DaoFilter, ReadsTwoDigitYearsInTheSharedWindowAndWritesFourDigits) {
  EXPECT_EQ(std::get<std::string>(ParseDaoFilter("DateDebut = #09/01/01#", kTarifColumns).m_terms[0].m_value),
            "2001-09-01 00:00:00");
  EXPECT_EQ(std::get<std::string>(ParseDaoFilter("DateDebut = #03/15/35#", kTarifColumns).m_terms[0].m_value),
            "1935-03-15 00:00:00");
  EXPECT_EQ(DaoDateLiteral(COleDateTime(2035, 3, 15)).Ansi(), "#03/15/2035#");
  EXPECT_EQ(DaoDateLiteral(COleDateTime(2001, 9, 1)).Ansi(), "#09/01/2001#");
}

TEST(DaoFilter, RefusesEverythingElse) {
  const char* refused[] = {
      "",
      "NrStation",
      "NrStation = ",
      "NrStation = 1 AND",
      "NrStation = 1 OR 1 = 1",
      "NrStation = 1; DROP TABLE Tarifs",
      "NrStation = '1'",
      "NrStation = 1 AND Inconnu = 2",
      "Libelle = 3",
      "NrStation <> 1",
      "NrStation = 1.5",
      "NrStation = 99999999999999999999",
      "DateDebut = #02/30/2035#",
      "DateDebut = #2035-03-15#",
      "DateDebut = #03/15/2035",
      "NrStation = 1 ANDNrVille = 2",
      "(NrStation = 1)",
      "[NrStation = 1",
  };
  for (const char* text : refused) {
    try {
      ParseDaoFilter(text, kTarifColumns);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const CDaoException& e) {
      EXPECT_EQ(e.m_strSource.Ansi(), "Kestrane") << text;
      EXPECT_FALSE(e.m_strDescription.IsEmpty()) << text;
    }
  }
}
