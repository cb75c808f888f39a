#include "tools/createdb/Demo.h"

#include <algorithm>
#include <cmath>

#include <QString>

#include "model/BatchWriter.h"
#include "model/Cible.h"
#include "model/Format.h"
#include "model/Grp.h"
#include "model/Remise.h"
#include "model/InfoStationVille.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"

namespace {

constexpr size_t kDemoCities = 300;
// The largest cities get tariff periods for every demo station.
constexpr size_t kTariffCities = 10;

// The global tariff grid always names stations 1, 2 and 3, so the demo
// creates exactly those first.
const char* const kStations[] = {"Radio Alizé", "Ondes Centre", "Horizon FM"};
const char* const kTargets[] = {"Ensemble 13 ans et +", "Ménagères 15-49", "Hommes 25-59", "Jeunes 15-24",
                                "CSP+ 25-49"};

// Share of the breakfast price for each half hour of a weekday: the morning
// show (07:00-09:00) sells best, then the evening drive (17:00-19:00); the
// night, up to 05:00 the next morning, is cheap.
double SlotShare(int slot) {
  const int hour = 5 + slot / 2;  // runs past midnight: 24 is 00:00
  if (hour < 6) return 0.35;
  if (hour < 7) return 0.70;
  if (hour < 9) return 1.00;
  if (hour < 12) return 0.55;
  if (hour < 14) return 0.60;
  if (hour < 17) return 0.45;
  if (hour < 19) return 0.80;
  if (hour < 21) return 0.40;
  if (hour < 24) return 0.22;
  return 0.10;
}

// Weekends draw fewer listeners: Saturday sells at 75 %, Sunday at 60 %.
double DayShare(int day) { return day == 5 ? 0.75 : day == 6 ? 0.60 : 1.0; }

// A week of prices in hundredths of a euro, rounded to 50 cents.
CSemaine<std::uint32_t> DemoWeek(double breakfastPrice) {
  CSemaine<std::uint32_t> week;
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s)
      week[static_cast<size_t>(d)][s] =
          static_cast<std::uint32_t>(std::lround(breakfastPrice * SlotShare(s) * DayShare(d) / 50.0) * 50);
  return week;
}

// Periods of each station in each of the largest cities: prices fall with
// the city's rank and the station's reach, and rise about 4 % a period.
bool AddDemoTariffs(const CDatabaseName& database, const std::vector<std::int32_t>& stations,
                    const std::vector<std::int32_t>& cities) {
  const COleDateTime starts[] = {COleDateTime(2024, 1, 8), COleDateTime(2024, 9, 2), COleDateTime(2025, 1, 6)};
  const double stationReach[] = {1.0, 0.8, 0.65};
  CTarifWriter tarifs(database);
  for (size_t st = 0; st < stations.size(); ++st) {
    for (size_t c = 0; c < cities.size(); ++c) {
      const double cityPrice = 18000.0 * (1.0 - 0.06 * static_cast<double>(c)) * stationReach[st % 3];
      const size_t periods = (st + c) % 2 == 0 ? 3 : 2;  // not every pair has the latest period
      for (size_t p = 0; p < periods; ++p) {
        CTarif t;
        t.NrStation = stations[st];
        t.NrVille = cities[c];
        t.DateDebut = starts[p];
        t.Grille = DemoWeek(cityPrice * std::pow(1.04, static_cast<double>(p)));
        t.FraisAntenne = kFraisAntenneParDefaut;
        if (!tarifs.Write(t)) return false;
      }
    }
  }
  return tarifs.Finish();
}

// Share of the breakfast audience for each half hour: the morning show
// (07:00-09:00) draws the most listeners, the evening drive (17:00-19:00) is
// a shoulder, and the night, up to 05:00 the next morning, is low.
double AudienceShare(int slot) {
  const int hour = 5 + slot / 2;  // runs past midnight: 24 is 00:00
  if (hour < 6) return 0.12;
  if (hour < 7) return 0.50;
  if (hour < 9) return 1.00;
  if (hour < 12) return 0.62;
  if (hour < 14) return 0.48;
  if (hour < 17) return 0.38;
  if (hour < 19) return 0.66;
  if (hour < 21) return 0.30;
  if (hour < 24) return 0.14;
  return 0.05;
}

// Weekend mornings start later and lower: Saturday at 80 %, Sunday at 70 %.
double AudienceDayShare(int day) { return day == 5 ? 0.80 : day == 6 ? 0.70 : 1.0; }

// A week of GRP values (hundredths of a rating point) around a breakfast peak.
CSemaine<std::uint16_t> DemoGrpWeek(double breakfastGrp) {
  CSemaine<std::uint16_t> week;
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s)
      week[static_cast<size_t>(d)][s] =
          static_cast<std::uint16_t>(std::lround(breakfastGrp * AudienceShare(s) * AudienceDayShare(d)));
  return week;
}

// GRP periods of each station in the tariff cities for every target: the
// audience falls with the city's rank and the station's reach, and each
// target is a share of the whole population (the first target). The peak
// stays far below the editor's limit of 32768.
bool AddDemoGrps(const CDatabaseName& database, const std::vector<std::int32_t>& stations,
                 const std::vector<std::int32_t>& cities, const std::vector<std::int32_t>& targets) {
  const COleDateTime starts[] = {COleDateTime(2024, 1, 8), COleDateTime(2024, 9, 2)};
  const double stationReach[] = {1.0, 0.75, 0.55};
  const double targetShare[] = {1.0, 0.42, 0.36, 0.28, 0.22};
  CGrpWriter grps(database);
  for (size_t st = 0; st < stations.size(); ++st) {
    for (size_t c = 0; c < cities.size(); ++c) {
      for (size_t t = 0; t < targets.size(); ++t) {
        const double peak = 1500.0 * (1.0 - 0.05 * static_cast<double>(c)) * stationReach[st % 3] * targetShare[t % 5];
        for (size_t p = 0; p < std::size(starts); ++p) {
          CGrp g;
          g.NrStation = stations[st];
          g.NrVille = cities[c];
          g.NrCible = targets[t];
          g.DateDebut = starts[p];
          g.Grille = DemoGrpWeek(peak * (p == 0 ? 1.0 : 1.06));  // the autumn survey found a few more listeners
          if (!grps.Write(g)) return false;
        }
      }
    }
  }
  return grps.Finish();
}

// Format lists of every demo station: the 30-second spot is the base price,
// shorter ones cost less, longer ones more; a station that sells its
// shorter spots dearer gets a second list from January 2025.
bool AddDemoFormats(const CDatabaseName& database, const std::vector<std::int32_t>& stations) {
  struct Demo {
    COleDateTime debut;
    std::vector<CFormat> formats;
  };
  const Demo lists[] = {
      {COleDateTime(2024, 1, 8), {{"10s", 50}, {"15s", 65}, {"20s", 80}, {"30s", 100}, {"45s", 140}, {"60s", 175}}},
      {COleDateTime(2025, 1, 6), {{"10s", 55}, {"15s", 70}, {"20s", 85}, {"25s", 92.5f}, {"30s", 100}, {"60s", 180}}},
  };
  CFormatListWriter writer(database);
  for (size_t st = 0; st < stations.size(); ++st) {
    for (size_t l = 0; l < std::size(lists); ++l) {
      if (l > 0 && st % 3 == 2) continue;  // the third station keeps its first list
      CFormatList list;
      list.NrStation = stations[st];
      list.DateDebut = lists[l].debut;
      list.Formats = lists[l].formats;
      if (!writer.Write(list)) return false;
    }
  }
  return writer.Finish();
}

// Discount schedules: spot-count tiers (a number of spots bought) and
// financial tiers (an amount in euros), each revised in January 2025.
template <class TWriter>
bool AddDemoSchedules(const CDatabaseName& database,
                      const std::vector<std::pair<COleDateTime, std::vector<CPalier>>>& schedules) {
  TWriter writer(database);
  for (const auto& [debut, paliers] : schedules) {
    CRemise remise;
    remise.DateDebut = debut;
    remise.Paliers = paliers;
    if (!writer.Write(remise)) return false;
  }
  return writer.Finish();
}

bool AddDemoDiscounts(const CDatabaseName& database) {
  return AddDemoSchedules<CRemiseSpotWriter>(
             database, {{COleDateTime(2024, 1, 8), {{3, 10}, {5, 25}, {8, 50}, {12, 100}, {15, 200}}},
                    {COleDateTime(2025, 1, 6), {{2.5f, 10}, {5, 30}, {8.5f, 60}, {12, 120}, {16.5f, 250}}}}) &&
         AddDemoSchedules<CRemiseFinanciereWriter>(
             database, {{COleDateTime(2024, 1, 8), {{2, 5000}, {4, 15000}, {6, 30000}, {8.5f, 60000}, {10, 100000}}},
                    {COleDateTime(2025, 1, 6), {{2.5f, 7500}, {4.5f, 20000}, {7, 50000}, {10, 100000}, {12.5f, 250000}}}});
}

// Adds one row per name and returns the numbers the database gave them.
template <class TRows>
bool AddNamed(const CDatabaseName& database, const std::vector<const char*>& names,
              std::vector<std::int32_t>* numbers) {
  CBatchWriter<TRows> writer(database);
  for (const char* name : names) {
    typename TRows::Record record;
    record.Libelle = name;
    if (!writer.WriteTakingBack(record)) return false;
    if (numbers) numbers->push_back(record.NrUnique);
  }
  return writer.Finish();
}

// The communes as cities. The tariffs and GRP figures go to the largest ones
// and to the city whose name sorts first: the editors open on it, so the
// tariff and GRP editors open on something to look at.
// The contacts go to the two largest cities and to the first by name.
bool AddDemoCities(const CDatabaseName& database, const std::vector<Commune>& communes,
                   std::vector<std::int32_t>& tariffCities, std::vector<CVille>& contactCities) {
  CBatchWriter<CVilleRows> villes(database);
  CVille first;
  for (const Commune& commune : MostPopulous(communes, kDemoCities)) {
    CVille v;
    v.Libelle = CString::FromUtf8(commune.name);
    v.Commune = commune.code;
    v.NbHabitantsInsee = commune.population;
    if (!villes.WriteTakingBack(v)) return false;
    if (tariffCities.size() < kTariffCities) tariffCities.push_back(v.NrUnique);
    if (contactCities.size() < 2) contactCities.push_back(v);
    if (first.NrUnique == 0 || v.Libelle < first.Libelle) first = v;
  }
  if (first.NrUnique != 0 && std::find(tariffCities.begin(), tariffCities.end(), first.NrUnique) == tariffCities.end())
    tariffCities.push_back(first.NrUnique);
  if (first.NrUnique != 0 && std::none_of(contactCities.begin(), contactCities.end(),
                                          [&](const CVille& c) { return c.NrUnique == first.NrUnique; }))
    contactCities.push_back(first);
  return villes.Finish();
}

// "Radio Alizé" -> "radio-alize": lower-case letters and digits without
// accents, words joined by hyphens.
std::string AddressPart(const CString& name) {
  std::string part;
  for (QChar c : name.ToQString().normalized(QString::NormalizationForm_D)) {
    if (c.isMark()) continue;
    const char ascii = c.toLower().toLatin1();
    if ((ascii >= 'a' && ascii <= 'z') || (ascii >= '0' && ascii <= '9'))
      part += ascii;
    else if (!part.empty() && part.back() != '-')
      part += '-';
  }
  while (!part.empty() && part.back() == '-') part.pop_back();
  return part;
}

// A fax and an address for each station in each contact city but the last
// station in the last city, so that the editor also shows a pair without a
// contact. The numbers are in 01 99 00 xx xx, kept for fiction; the addresses
// at example.fr.
bool AddDemoContacts(const CDatabaseName& database, const std::vector<std::int32_t>& stations,
                     const std::vector<CVille>& contactCities) {
  CBatchWriter<CInfoStationVilleRows> contacts(database);
  for (size_t c = 0; c < contactCities.size(); ++c) {
    for (size_t st = 0; st < stations.size(); ++st) {
      if (c + 1 == contactCities.size() && st + 1 == stations.size()) continue;
      CInfoStationVille contact;
      contact.NrStation = stations[st];
      contact.NrVille = contactCities[c].NrUnique;
      contact.Fax = CString::Formatted("01 99 00 %02d %02d", static_cast<int>(st + 1), static_cast<int>(c + 1));
      contact.AdrMail = CString::FromUtf8(AddressPart(kStations[st]) + "." +
                                          AddressPart(contactCities[c].Libelle) + "@example.fr");
      if (!contacts.Write(contact)) return false;
    }
  }
  return contacts.Finish();
}

}  // namespace

bool FillDemoDatabase(const CDatabaseName& database, const std::vector<Commune>& communes) {
  std::vector<std::int32_t> stations, targets, tariffCities;
  std::vector<CVille> contactCities;
  return AddNamed<CStationRows>(database, {std::begin(kStations), std::end(kStations)}, &stations) &&
         AddNamed<CCibleRows>(database, {std::begin(kTargets), std::end(kTargets)}, &targets) &&
         AddDemoCities(database, communes, tariffCities, contactCities) &&
         AddDemoTariffs(database, stations, tariffCities) && AddDemoGrps(database, stations, tariffCities, targets) &&
         AddDemoFormats(database, stations) && AddDemoDiscounts(database) &&
         AddDemoContacts(database, stations, contactCities);
}
