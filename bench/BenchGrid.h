#pragma once
// The global Euro grid the import benchmarks load: a year of tariffs for real
// communes (stations 1 to 3, cities 1..n in the communes' order), loaded
// against the reference lists of BenchReferences.h.

#include <cstdio>
#include <string>
#include <vector>

#include "model/GrilleJour.h"
#include "platform/CString.h"
#include "tools/common/Communes.h"

// 365 dates from 1 January 2002 in six runs of seasonal periods: six tariff
// periods per station and city.
inline constexpr int kGridDates = 365;
inline constexpr int kGridPeriods = 6;

inline std::string GridCsv(const std::vector<Commune>& communes) {
  std::string csv = "Tarifs Ondavera;;;\n4\nA;1,5\nB;1,2\nC;0,8\nD;2\n;;\n;;\n48\n30\n";
  const char codes[] = "ABCD";
  for (int t = 0; t < kSlots; ++t) {
    std::string line;
    for (int i = 0; i < 21; ++i) line += codes[(t + i) % 4];
    csv += line + "\n";
  }
  csv += ";;\n6\nP0;1\nP1;1,1\nP2;1,25\nP3;0,9\nP4;1,4\nP5;0,75\n;;\n" + std::to_string(kGridDates) + "\n";
  for (int d = 0; d < kGridDates; ++d) {
    const int dayOfYear = d;  // 2002 is not a leap year
    static const int monthStart[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    int month = 0;
    while (dayOfYear >= monthStart[month + 1]) ++month;
    char line[64];
    std::snprintf(line, sizeof line, "%02d/%02d/2002;P%d\n", dayOfYear - monthStart[month] + 1, month + 1,
                  d * kGridPeriods / kGridDates);
    csv += line;
  }
  csv += ";;\n" + std::to_string(communes.size()) + "\n";
  for (size_t i = 0; i < communes.size(); ++i)
    csv += std::to_string(i + 1) + ";" + CString::FromUtf8(communes[i].name).Ansi() + ";" + std::to_string(10 + i % 90) +
           ";" + std::to_string(20 + i % 50) + ";" + std::to_string(5 + i % 30) + "\n";
  return csv;
}

inline void WriteGridCsv(const std::string& path, const std::vector<Commune>& communes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  const std::string csv = GridCsv(communes);
  std::fwrite(csv.data(), 1, csv.size(), f);
  std::fclose(f);
}
