/*
 * Parses semicolon-separated commune rows, dropping those whose code CommuneCodeToNumber rejects,
 * and ranks a parsed list by population.
 */
#include "tools/common/Communes.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::int32_t CommuneCodeToNumber(const std::string& insee) {
  if (insee.size() != 5) return -1;
  std::string digits = insee;
  // Only the letter is replaced, so 2A004 reads as 20004; a lower-case letter fails the digit test
  // below and gives -1.
  if (digits[0] == '2' && (digits[1] == 'A' || digits[1] == 'B')) digits[1] = '0';
  std::int32_t value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::vector<Commune> ParseCommunes(const std::string& csvText) {
  std::vector<Commune> out;
  std::istringstream in(csvText);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t a = line.find(';');
    // Without a first separator b is npos too, so one test skips lines with fewer than two.
    const size_t b = a == std::string::npos ? a : line.find(';', a + 1);
    if (b == std::string::npos) continue;
    Commune c;
    c.code = CommuneCodeToNumber(line.substr(0, a));
    if (c.code < 0) continue;
    c.name = line.substr(a + 1, b - a - 1);
    // atoi gives 0 for an empty field and stops at the next separator, so further columns are
    // ignored.
    c.population = std::atoi(line.c_str() + b + 1);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<Commune> ReadCommunes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return ParseCommunes(text.str());
}

std::vector<Commune> MostPopulous(std::vector<Commune> communes, size_t n) {
  std::sort(communes.begin(), communes.end(), [](const Commune& x, const Commune& y) {
    // std::sort is not stable, so without the code equal populations could come out in any order.
    return x.population != y.population ? x.population > y.population : x.code < y.code;
  });
  if (communes.size() > n) communes.resize(n);
  return communes;
}
