#pragma once
// A fresh database with stations and cities, files written beside it, and
// the rows and messages an import leaves behind.

#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/ImportProgress.h"
#include "platform/CFilePath.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/TestDatabase.h"

// The importers' messages that several suites expect, as the program writes
// them.
inline const QString kEndOfFile = "Invalid fin du fichier!";
inline const QString kConversionFailed = "Problème de création fichier transfert tarif, vérifier votre fichier";
inline const QString kGlobalGridEnd = "FIN TRANSFERT FICHIER GLOBAL TARIF EN EUROS";

class ImportTest : public ::testing::Test {
 protected:
  explicit ImportTest(TestEngine engine = EngineOfThisRun()) : db(/*createFile=*/true, engine) {}

  // Stations 1..stations and cities 1..villes (NrUnique numbered by the database).
  void AddStations(int count);
  void AddVilles(int count);
  // Writes name in the database's folder and returns its full path.
  CFilePath WriteFile(const std::string& name, const std::string& content) const;
  std::string ReadFile(const CFilePath& path) const;
  // The name of a file in the database's folder, as the file system has it.
  CFilePath InFolder(const std::string& name) const { return CFilePath::FromNative(db.Folder() + "/" + name); }

  // kestrane-import (program) started on this database, in its folder, as a user starts it.
  std::unique_ptr<QProcess> StartTool(const char* program, const QStringList& arguments) const;

  long long Rows() const { return db.Count("Tarifs"); }
  // One column of the Tarifs row of that key ("" when there is none).
  std::string Column(int station, int ville, const std::string& isoDate, const std::string& column) const;
  // The price in day d, slot s of that row, as stored (unsigned 32 bits); -1 when there is none.
  long long Price(int station, int ville, const std::string& isoDate, int day, int slot) const;

  TestDatabase db;
  MessageRecorder recorder;
};

// Records every position an import reports.
struct ProgressRecorder : IImportProgress {
  void SetPos(int percent) override { positions.push_back(percent); }
  std::vector<int> positions;
};

// A small valid global grid (3 stations, cities 1 and 2, two dates in two
// periods); tests change the zones they are about.
struct GridCsv {
  std::vector<std::string> formats = {"A;1,5", "B;2"};
  std::string slotCount = "1", duration = "30";
  std::vector<std::string> slotLines = {"AAAAAAABBBBBBB       "};
  std::vector<std::string> periods = {"Basse;1", "Haute;1,2"};
  std::vector<std::string> dates = {"01/09/2001;Basse", "02/09/2001;Haute"};
  std::vector<std::string> cities = {"1;Ville 1;10;20;30", "2;Ville 2;12;0;5"};

  std::vector<std::string> Lines() const;
  std::string Text() const;
};

// The parts of a check's joined result (TestDatabase::Joined, Hex), in order.
std::vector<std::string> Split(const std::string& joined, char separator);

// The first count lines, each ended by CR LF.
std::string Join(const std::vector<std::string>& lines, size_t count);

// "v0\tv1\t…\tv47": a day line of 48 values first, first + 1, …
std::string DayLine(long long first);
// A period of a transfer file: date, seven day lines (day d starts at base +
// 100 d), and the fee line unless feeLine is nullptr.
std::string PeriodText(const std::string& date, long long base, const char* feeLine = "");
// A transfer file for station 1 in city 1 of count periods, one a day from
// first; period i carries base price i (Monday's first slot).
std::string DailyPeriods(const QDate& first, int count);
// The ISO date of today at 00:00, as DateFin is stored.
std::string TodayIso();
