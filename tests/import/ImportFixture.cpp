/*
 * Seeds a test database, writes import files beside it, starts a program on it and reads stored
 * cells back. The text builders nest: DayLine makes one row, PeriodText stacks seven of them under
 * a date, and DailyPeriods strings such periods together. Stations and cities have to be added
 * before importing a file that refers to them. Since each value grows from a base by day and slot,
 * a test can work out what Price should return.
 */
#include "tests/import/ImportFixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/COleDateTime.h"

void ImportTest::AddStations(int count) {
  for (int i = 1; i <= count; ++i) db.Exec("INSERT INTO Stations (Libelle) VALUES ('Station " + std::to_string(i) + "')");
}

void ImportTest::AddVilles(int count) {
  for (int i = 1; i <= count; ++i) db.Exec("INSERT INTO Villes (Libelle) VALUES ('Ville " + std::to_string(i) + "')");
}

CFilePath ImportTest::WriteFile(const std::string& name, const std::string& content) const {
  // By its bytes: a name need not be UTF-8 for the file system.
  const CFilePath path = InFolder(name);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const bool written = file && std::fwrite(content.data(), 1, content.size(), file) == content.size();
  // fclose comes before the test of written, so the handle is closed even after a short write. The
  // failure is not fatal: the path is returned anyway.
  if (!(file && std::fclose(file) == 0 && written)) ADD_FAILURE() << "cannot write " << path.Native();
  return path;
}

std::string ImportTest::ReadFile(const CFilePath& path) const {
  std::ifstream file(path.Native(), std::ios::binary);
  if (!file) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string ImportTest::Column(int station, int ville, const std::string& isoDate, const std::string& column) const {
  return db.Query("SELECT " + column + " FROM Tarifs WHERE NrStation = " + std::to_string(station) +
                  " AND NrVille = " + std::to_string(ville) + " AND DateDebut = '" + isoDate + " 00:00:00'");
}

long long ImportTest::Price(int station, int ville, const std::string& isoDate, int day, int slot) const {
  const std::vector<unsigned char> grid =
      db.Bytes("SELECT \"binary\" FROM Tarifs WHERE NrStation = " + std::to_string(station) + " AND NrVille = " +
               std::to_string(ville) + " AND DateDebut = '" + isoDate + " 00:00:00'");
  // A day takes 48 slots of 4 bytes, so 192. Day 6, slot 47 starts at 1340 and ends at 1344, the
  // grid's full length.
  const size_t offset = static_cast<size_t>(192 * day + 4 * slot);
  if (grid.size() < offset + 4) return -1;
  long long value = 0;
  // The lowest byte is stored first, so the loop runs from the last byte down: E8 03 00 00 gives 3
  // * 256 + 232 = 1000.
  for (size_t b = 4; b-- > 0;) value = value * 256 + grid[offset + b];
  return value;
}

std::vector<std::string> GridCsv::Lines() const {
  // Counts come from the vectors at call time, so a test may add or drop entries freely; slotCount
  // is plain text and does not follow slotLines.
  std::vector<std::string> l = {"Tarifs Ondavera;;;;", std::to_string(formats.size())};
  l.insert(l.end(), formats.begin(), formats.end());
  l.insert(l.end(), {"Tranches;;", ";;", slotCount, duration});
  l.insert(l.end(), slotLines.begin(), slotLines.end());
  l.insert(l.end(), {"Periodes;", std::to_string(periods.size())});
  l.insert(l.end(), periods.begin(), periods.end());
  l.insert(l.end(), {"Dates;", std::to_string(dates.size())});
  l.insert(l.end(), dates.begin(), dates.end());
  l.insert(l.end(), {"Villes;", std::to_string(cities.size())});
  l.insert(l.end(), cities.begin(), cities.end());
  return l;
}

std::string Join(const std::vector<std::string>& lines, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\r\n";
  return text;
}

std::string GridCsv::Text() const { return Join(Lines(), SIZE_MAX); }

std::string DayLine(long long first) {
  std::string line;
  for (int s = 0; s < 48; ++s) line += std::to_string(first + s) + (s < 47 ? "\t" : "");
  return line;
}

std::string PeriodText(const std::string& date, long long base, const char* feeLine) {
  std::string text = date + "\r\n";
  for (int d = 0; d < 7; ++d) text += DayLine(base + 100 * d) + "\r\n";
  // nullptr leaves the line out, while "" still writes an empty one; the importers' tests depend
  // on the difference.
  if (feeLine) text += std::string(feeLine) + "\r\n";
  return text;
}

std::string DailyPeriods(const QDate& first, int count) {
  std::string file = "1\n1\n" + std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i) {
    const QDate d = first.addDays(i);
    file += PeriodText(QString::asprintf("%2d/%2d/%4d", d.day(), d.month(), d.year()).toStdString(), i);
  }
  return file;
}

std::string TodayIso() { return COleDateTime::Today().ToIso().substr(0, 10); }


std::unique_ptr<QProcess> ImportTest::StartTool(const char* program, const QStringList& arguments) const {
  auto tool = std::make_unique<QProcess>();
  tool->setWorkingDirectory(QString::fromStdString(db.Folder()));
  tool->setProcessEnvironment(db.ProgramEnvironment());
  tool->start(program, arguments);
  EXPECT_TRUE(tool->waitForStarted());
  return tool;
}

std::vector<std::string> Split(const std::string& joined, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(joined);
  // An empty field between two separators is kept, but a trailing separator adds no part and an
  // empty string gives an empty vector.
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}
