#pragma once
// A fresh database with stations and cities, files written beside it, and
// the rows and messages an import leaves behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/ImportProgress.h"
#include "tests/support/TestDatabase.h"

class ImportTest : public ::testing::Test {
 protected:
  // Stations 1..stations and cities 1..villes (NrUnique numbered by the database).
  void AddStations(int count);
  void AddVilles(int count);
  // Writes name in the database's folder and returns its full path.
  CString WriteFile(const std::string& name, const std::string& content) const;
  std::string ReadFile(const CString& path) const;

  long long Rows() const { return db.Count("Tarifs"); }
  // One column of the Tarifs row of that key ("" when there is none).
  std::string Column(int station, int ville, const std::string& isoDate, const std::string& column) const;
  // The price in day d, slot s of that row, as stored (unsigned 32 bits).
  long long Price(int station, int ville, const std::string& isoDate, int day, int slot) const;

  TestDatabase db;
  MessageRecorder recorder;
};

// Records every position an import reports.
struct ProgressRecorder : IImportProgress {
  void SetPos(int percent) override { positions.push_back(percent); }
  std::vector<int> positions;
};

// "v0\tv1\t…\tv47": a day line of 48 values first, first + 1, …
std::string DayLine(long long first);
// A period of a transfer file: date, seven day lines (day d starts at base +
// 100 d), and the fee line unless feeLine is nullptr.
std::string PeriodText(const std::string& date, long long base, const char* feeLine = "");
// The ISO date of today at 00:00, as DateFin is stored.
std::string TodayIso();
