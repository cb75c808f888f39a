#pragma once
// The French communes list shipped in data/communes.csv (INSEE code, name,
// population), used for the demo database, the large-data tests and the
// benchmarks.

#include <cstdint>
#include <string>
#include <vector>

struct Commune {
  std::int32_t code = 0;        // INSEE code as a number; Corsica's 2A/2B become 20
  std::string name;             // UTF-8
  std::int32_t population = 0;  // 0 where the source gives none
};

// INSEE code text to the number stored in Villes.Commune: "02565" -> 2565,
// "2A004" -> 20004, "2B033" -> 20033. Returns -1 for anything else.
std::int32_t CommuneCodeToNumber(const std::string& insee);

// Parses the CSV text (header line first). Malformed lines are skipped.
std::vector<Commune> ParseCommunes(const std::string& csvText);

// Reads the list from a file; throws std::runtime_error when it cannot be read.
std::vector<Commune> ReadCommunes(const std::string& path);

// The n most populous communes, most populous first (ties by code).
std::vector<Commune> MostPopulous(std::vector<Commune> communes, size_t n);
