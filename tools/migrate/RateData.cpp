/*
 * Describes the tables a migration handles, checks that a database has them, and converts dates
 * between text, day numbers and calendar fields. RateTables() is the base list and
 * MigratedTables() extends a copy of it; both are built once, on first use, and last until the
 * program ends, so callers may keep pointers to the layouts. Both date readers return nothing
 * rather than an impossible date: FromIso relies on IsValid, FromDayNumber on range checks before
 * and after CivilFromDays.
 */
#include "tools/migrate/RateData.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace migrate {

namespace {

using K = ColumnKind;

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// The civil date of a day counted from 1970-01-01 (proleptic Gregorian calendar).
DateTime CivilFromDays(long long z) {
  // Day 0 moves to 0000-03-01, so that years start in March and the leap day comes last. For
  // 1970-01-01, z becomes 719468: era 4, day 135080 of the era, year 369 of it, day 306 of that
  // year, month index 10, hence January 1 of 1600 + 369 + 1.
  z += 719468;
  // Integer division truncates toward zero, so a negative z is shifted first to round down; doe
  // then stays within 0 to 146096.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  DateTime d;
  d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

// Day 0 of the day numbers, 1899-12-30, counted from 1970-01-01.
constexpr long long kDayNumberEpoch = -25569;

}  // namespace

std::string Quoted(const std::string& text) { return "« " + text + " »"; }

bool CheckKestraneTable(const std::string& database, const TableLayout& layout,
                        const std::vector<std::string>& columnsFound) {
  // Only a wholly absent optional table is excused; one that exists but lacks a column is refused
  // like the others.
  if (layout.optional && columnsFound.empty()) return false;  // a database without a journal of changes
  const std::string notKestrane = Quoted(database) + " n'est pas une base Kestrane : ";
  if (columnsFound.empty()) throw MigrationError(notKestrane + "la table " + Quoted(layout.name) + " manque.");
  for (const ColumnLayout& column : layout.columns) {
    const bool found = std::any_of(columnsFound.begin(), columnsFound.end(),
                                   [&](const std::string& name) { return strcasecmp(name.c_str(), column.name) == 0; });
    if (!found)
      throw MigrationError(notKestrane + "la colonne " + Quoted(column.name) + " manque dans la table " +
                           Quoted(layout.name) + ".");
  }
  return true;
}

const std::vector<TableLayout>& RateTables() {
  // The order of the columns matters: a Row carries no names, so its values are matched to them by
  // position.
  static const std::vector<TableLayout> tables = {
      {"Villes", {{"NrUnique", K::Integer32}, {"Libelle", K::Text}, {"Commune", K::Integer32},
                  {"NbHabitantsInsee", K::Integer32}}, true},
      {"Stations", {{"NrUnique", K::Integer32}, {"Libelle", K::Text}}, true},
      {"Cibles", {{"NrUnique", K::Integer32}, {"Libelle", K::Text}}, true},
      {"Tarifs", {{"Binary", K::Bytes}, {"DateDebut", K::DateTime}, {"DateFin", K::DateTime},
                  {"FraisAntenne", K::Integer16}, {"NrStation", K::Integer32}, {"NrVille", K::Integer32}}},
      {"Grp", {{"NrCible", K::Integer32}, {"NrVille", K::Integer32}, {"NrStation", K::Integer32},
               {"DateDebut", K::DateTime}, {"Binary", K::Bytes}}},
      {"Formats", {{"NrStation", K::Integer32}, {"DateDebut", K::DateTime}, {"Data", K::Bytes}}},
      {"RemiseSpot", {{"DateDebut", K::DateTime}, {"Data", K::Bytes}}},
      {"RemiseFinanciere", {{"DateDebut", K::DateTime}, {"Data", K::Bytes}}},
      {"StationVilleInfo", {{"NrStation", K::Integer32}, {"NrVille", K::Integer32}, {"AdrMail", K::Text},
                            {"Fax", K::Text}}},
  };
  return tables;
}

const std::vector<TableLayout>& MigratedTables() {
  static const std::vector<TableLayout> tables = [] {
    std::vector<TableLayout> all = RateTables();
    all.push_back({"Journal",
                   {{"NrUnique", K::Integer32}, {"Quand", K::DateTime}, {"Qui", K::Text}, {"NomTable", K::Text},
                    {"Cle", K::Text}, {"Libelle", K::Text}, {"Operation", K::Text}, {"Detail", K::Text},
                    {"Avant", K::Bytes}},
                   /*numbered=*/true,
                   /*optional=*/true});
    return all;
  }();
  return tables;
}

std::string DateTime::ToIso() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

std::optional<DateTime> DateTime::FromIso(std::string_view text) {
  // Exactly "dddd-dd-dd dd:dd:dd".
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  // The length is tested first, so that the loop below can index text by the shape.
  if (text.size() != kShape.size()) return std::nullopt;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  auto number = [&](size_t at, size_t width) {
    int n = 0;
    for (size_t i = at; i < at + width; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  DateTime d{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
  // The shape alone would let 2023-02-30 through; IsValid refuses it.
  if (!d.IsValid()) return std::nullopt;
  return d;
}

std::optional<DateTime> DateTime::FromDayNumber(double days) {
  // Years 100 to 9999 lie between the day numbers -657434 and 2958465.99…
  if (!std::isfinite(days) || days <= -657435.0 || days >= 2958466.0) return std::nullopt;
  // Truncating toward zero, not rounding down, makes the fraction count forward from the start of
  // the day even for a negative number: -2.75 gives day -2 and 64800 seconds, which is 1899-12-28
  // 18:00:00.
  const double whole = std::trunc(days);
  long long day = static_cast<long long>(whole);
  long long seconds = std::llround(std::fabs(days - whole) * 86400.0);
  if (seconds >= 86400) {  // rounded up to midnight: the next day begins
    seconds -= 86400;
    ++day;
  }
  DateTime d = CivilFromDays(day + kDayNumberEpoch);
  d.hour = static_cast<int>(seconds / 3600);
  d.minute = static_cast<int>(seconds / 60 % 60);
  d.second = static_cast<int>(seconds % 60);
  // Rounding can step past the upper bound: 2958465.999999 becomes midnight of 10000-01-01,
  // refused here.
  if (d.year < 100 || d.year > 9999) return std::nullopt;
  return d;
}

bool DateTime::IsValid() const {
  // The month is tested before the day because DaysInMonth indexes an array with it, and && stops
  // at the first failure. Year 0 passes here, though FromDayNumber starts at 100.
  return year >= 0 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

}  // namespace migrate
