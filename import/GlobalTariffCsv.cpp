#include "import/GlobalTariffCsv.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/GrilleJour.h"
#include "import/ImportMessages.h"
#include "import/KnownNumbers.h"
#include "platform/Message.h"
#include "import/TextLines.h"

namespace {

constexpr int kStations = 3;  // the grid always prices stations 1, 2 and 3
constexpr int kMaxDates = 700;

// Format coefficients by code. Codes are one character, or empty for a format
// line with no characters; when a code is defined twice the last one counts,
// and a code nobody defines weighs 1.
class CFormatTable {
 public:
  CFormatTable() {
    m_coef.fill(1.0f);
  }
  void Define(std::string_view code, float coefficient) {
    m_coef[code.empty() ? kEmptyCode : static_cast<unsigned char>(code[0])] = coefficient;
  }
  // The coefficient of character index of a slot string, the empty code beyond its end.
  float Coefficient(const std::string& slotString, size_t index) const {
    return m_coef[index < slotString.size() ? static_cast<unsigned char>(slotString[index]) : kEmptyCode];
  }

 private:
  static constexpr size_t kEmptyCode = 256;
  std::array<float, 257> m_coef{};
};

struct CSeasonPeriod {
  std::string name;
  float coefficient = 0;
};

struct CPeriodStart {
  std::string dateText;  // "%2d/%2d/%4d", as the transfer file carries it
  float coefficient = 0;
};

struct CCity {
  std::int32_t nrVille = 0;
  std::array<std::int32_t, kStations> basePrice{};  // whole Euros
};

struct CGlobalGrid {
  CFormatTable formats;
  std::array<std::string, kSlots> slotStrings;  // slot t: 21 codes, station-major then day
  std::vector<CSeasonPeriod> periods;
  std::vector<CPeriodStart> starts;
  std::vector<CCity> cities;
};

// trunc(format × base × 100 × period + 0.5), multiplied in that order in double
// precision from single-precision inputs: 12 × 1.5f × 1.1f gives 1980, not the
// 1979 a float product would. Prices beyond 32 bits (absurd coefficients)
// saturate instead of being undefined.
std::int32_t SlotPrice(float formatCoef, std::int32_t basePrice, float periodCoef) {
  const double price = std::trunc(static_cast<double>(formatCoef) * static_cast<double>(static_cast<float>(basePrice)) *
                                      static_cast<double>(100.0f) * static_cast<double>(periodCoef) +
                                  0.5);
  if (std::isnan(price)) return 0;
  if (price >= 2147483647.0) return INT32_MAX;
  if (price <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(price);
}

bool Fail(const CString& message) {
  ShowMessage(message);
  return false;
}

CString WithNumber(const char* utf8, int number, const char* after = "") {
  return CString(utf8) + CString::Formatted("%d", number) + CString(after);
}

// Reads the CSV zone by zone into a CGlobalGrid. Each zone's check, when it
// fails, shows its message (some have none) and ends the conversion.
class CCsvReader {
 public:
  CCsvReader(CLineReader& in, IImportProgress* progress) : m_in(in), m_progress(progress) {}

  bool Read(CGlobalGrid& grid) {
    return ReadHeader() && ReadFormats(grid) && Skip() && Progress(5) && Skip() && ReadSlots(grid) && Skip() &&
           Progress(10) && ReadPeriods(grid) && Skip() && Progress(15) && ReadDates(grid) && Skip() && Progress(20) &&
           ReadCities(grid) && Progress(30);
  }

 private:
  bool Next() { return m_in.ReadLine(m_line); }
  // A zone's failure. When the zone stopped at a line too long to read, that
  // is what the user is told, not that a line is missing.
  bool Fail(const CString& message) const { return ::Fail(m_in.TooLong() ? CString(import_msg::kLineTooLong) : message); }
  // A separator line: it must be there, its content is not read. A missing
  // one has no message of its own; one too long to read has.
  bool Skip() {
    if (Next()) return true;
    return m_in.TooLong() ? Fail(CString()) : false;
  }
  bool Progress(int pos) {
    SetProgress(m_progress, pos);
    return true;
  }

  bool ReadHeader() {
    static constexpr std::string_view kHeader = "Tarifs Ondavera";
    if (!Next() || m_line.substr(0, kHeader.size()) != kHeader) return Fail("Ouverture du fichier impossible!");
    return true;
  }

  // A count below 0 reads no line, like 0.
  bool ReadFormats(CGlobalGrid& grid) {
    if (!Next()) return Fail("Erreur formats JN/TH");
    const std::int32_t count = AtoiText(m_line);
    for (std::int32_t i = 0; i < count; ++i) {
      if (!Next()) return Fail("Erreur formats JN/TH");
      // The code is the first character, the second (the semicolon) is skipped.
      const std::string line = CommasToPeriods(m_line);
      const std::string_view view = line;
      grid.formats.Define(view.substr(0, 1), AtofText(view.size() > 2 ? view.substr(2) : std::string_view()));
    }
    return true;
  }

  // 30-minute slot lines are taken whole; 60-minute ones, without their
  // semicolons, fill two half-hours each, and lines past the 24th (which would
  // fall beyond the 48 slots) are read but unused. Other durations leave every
  // slot without a code.
  bool ReadSlots(CGlobalGrid& grid) {
    if (!Next()) return Fail("Manque Nb tranches horaires");
    const std::int32_t count = AtoiText(m_line);
    if (count < 1 || count > kSlots) return Fail("Erreur Nb tranches horaires");
    if (!Next()) return Fail("Manque Durée tranches horaires");
    const std::int32_t minutes = AtoiText(m_line);
    if (minutes < 30 || minutes > 60) return Fail("Durée tranche horaire incorrecte");
    for (std::int32_t i = 0; i < count; ++i) {
      if (!Next()) return Fail("Tranches horaires défectueuses");
      if (minutes == 30) {
        grid.slotStrings[static_cast<size_t>(i)] = std::string(m_line);
      } else if (minutes == 60 && 2 * i + 1 < kSlots) {
        std::string codes;
        for (char c : m_line)
          if (c != ';') codes += c;
        grid.slotStrings[static_cast<size_t>(2 * i)] = codes;
        grid.slotStrings[static_cast<size_t>(2 * i + 1)] = codes;
      }
    }
    return true;
  }

  bool ReadPeriods(CGlobalGrid& grid) {
    if (!Next()) return Fail("Erreur zone periode");
    const std::int32_t count = AtoiText(m_line);
    for (std::int32_t i = 0; i < count; ++i) {
      if (!Next()) return Fail("Erreur zone periode JN/TH");
      const std::string line = CommasToPeriods(m_line);
      const size_t semi = line.find(';');
      CSeasonPeriod period;
      if (semi == std::string::npos) {
        period.coefficient = AtofText(line);
      } else {
        period.name = line.substr(0, semi);
        period.coefficient = AtofText(std::string_view(line).substr(semi + 1));
      }
      grid.periods.push_back(std::move(period));
    }
    return true;
  }

  const CSeasonPeriod* FindPeriod(const CGlobalGrid& grid, std::string_view name) const {
    for (const CSeasonPeriod& p : grid.periods)
      if (p.name == name) return &p;
    return nullptr;
  }

  bool ReadDates(CGlobalGrid& grid) {
    if (!Next()) return Fail("Manque nombre de dates");
    const std::int32_t count = AtoiText(m_line);
    if (count < 0 || count > kMaxDates) return Fail("Nombre de dates erroné");
    float lastCoefficient = -1.0f;
    for (std::int32_t i = 0; i < count; ++i) {
      if (!Next()) return Fail("Manque une date");
      if (m_line.size() < 12) return Fail("Ligne date incorrecte");
      // dd/mm/yyyy by position; the date itself is the loader's to check.
      const std::int32_t day = AtoiText(m_line.substr(0, 2));
      const std::int32_t month = AtoiText(m_line.substr(3, 2));
      const std::int32_t year = AtoiText(m_line.substr(6, 4));
      const size_t semi = m_line.find(';');
      if (semi == std::string_view::npos || semi == 0) return Fail("Ligne date incorrecte");
      const CSeasonPeriod* period = FindPeriod(grid, m_line.substr(semi + 1));
      if (!period || period->coefficient == -1.0f)
        return Fail(CString("Coefficient période incorrecte / ") + CString::FromAnsi(m_line));
      if (period->coefficient != lastCoefficient) {
        char text[40];
        std::snprintf(text, sizeof text, "%2d/%2d/%4d", day, month, year);
        grid.starts.push_back({text, period->coefficient});
        lastCoefficient = period->coefficient;
      }
    }
    return true;
  }

  // The count is not trusted to size the table: a line that is not there ends
  // the zone with a message long before memory would run out.
  bool ReadCities(CGlobalGrid& grid) {
    if (!Next()) return Fail("Manque nombre de ville");
    const std::int32_t count = AtoiText(m_line);
    if (count <= 0) return Fail("Nombre de villes erroné");
    for (std::int32_t k = 1; k <= count; ++k) {
      if (!Next()) return Fail(WithNumber("Manque infos tarif ville n° ", k));
      const size_t semi = m_line.find(';');
      if (semi == 0) return Fail(WithNumber("Ligne ville ", k, " incorrecte"));
      CCity city;
      city.nrVille = semi == std::string_view::npos ? 0 : AtoiText(m_line.substr(0, semi));
      switch (m_known.FindVille(city.nrVille)) {
        case Lookup::LoadFailed: return false;  // the city list has shown its error
        case Lookup::Missing:
          return Fail(CString("Numero de la Ville invalide, import global abandonné! / ") + CString::FromAnsi(m_line));
        case Lookup::Found: break;
      }
      ReadBasePrices(semi, city);
      grid.cities.push_back(city);
    }
    return true;
  }

  // The three cells after the name; an empty or missing cell is 0, and cells
  // after the third are ignored.
  void ReadBasePrices(size_t firstSemi, CCity& city) const {
    if (firstSemi == std::string_view::npos) return;
    const size_t second = m_line.find(';', firstSemi + 1);
    if (second == std::string_view::npos) return;
    size_t start = second + 1;
    for (std::int32_t& price : city.basePrice) {
      const size_t end = m_line.find(';', start);
      price = AtoiText(m_line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      if (end == std::string_view::npos) return;
      start = end + 1;
    }
  }

  CLineReader& m_in;
  IImportProgress* m_progress;
  std::string_view m_line;
  CKnownNumbers m_known;
};

// The format coefficients of one station's week: each slot of the 7 × 48
// points into a short table of the distinct coefficients the station uses
// (codes are single characters, so there are at most 257).
struct CStationWeek {
  std::vector<float> coefficients;
  std::uint16_t slot[kDays][kSlots] = {};

  CStationWeek(const CGlobalGrid& grid, int station) {
    for (int d = 0; d < kDays; ++d)
      for (int t = 0; t < kSlots; ++t) {
        const float coef =
            grid.formats.Coefficient(grid.slotStrings[static_cast<size_t>(t)], static_cast<size_t>(kDays * station + d));
        // Equal bits give equal prices (NaN included), so coefficients are told apart by their bits.
        const auto same = [&](float known) { return std::bit_cast<std::uint32_t>(known) == std::bit_cast<std::uint32_t>(coef); };
        const auto found = std::find_if(coefficients.begin(), coefficients.end(), same);
        slot[d][t] = static_cast<std::uint16_t>(found - coefficients.begin());
        if (found == coefficients.end()) coefficients.push_back(coef);
      }
  }
};

// Writes the transfer file in its canonical form through one buffer. A global
// grid is over a million periods of 336 prices, yet one block and period
// start has only as many distinct prices as its station has coefficients:
// those are computed and formatted once, and the day lines are put together
// from their texts.
class CTransferWriter {
 public:
  explicit CTransferWriter(std::FILE* file) : m_file(file), m_buffer(kFlushAt + kHeadroom) {}

  bool Write(const CGlobalGrid& grid) {
    Number(kStations * static_cast<std::int64_t>(grid.cities.size()));
    Char('\n');
    std::vector<CPriceText> prices;
    for (int s = 0; s < kStations; ++s) {
      const CStationWeek week(grid, s);
      prices.resize(week.coefficients.size());
      for (const CCity& city : grid.cities) {
        Number(s + 1), Char('\n'), Number(city.nrVille), Char('\n');
        Number(static_cast<std::int64_t>(grid.starts.size())), Char('\n'), Char('\n');
        if (!FlushWhenFull()) return false;
        for (const CPeriodStart& start : grid.starts) {
          for (size_t k = 0; k < prices.size(); ++k)
            prices[k].Set(SlotPrice(week.coefficients[k], city.basePrice[static_cast<size_t>(s)], start.coefficient));
          Text(start.dateText), Char('\n');
          for (int d = 0; d < kDays; ++d) {
            for (int t = 0; t < kSlots; ++t) Price(prices[week.slot[d][t]], t + 1 < kSlots ? '\t' : '\n');
            if (!FlushWhenFull()) return false;
          }
          Char('\n');  // the empty fee line: the loader gives the default fee
        }
      }
    }
    return Flush();
  }

 private:
  // A price formatted once: at most 11 characters ("-2147483648"), copied as
  // 16 bytes at a time (the buffer's headroom takes the excess).
  struct CPriceText {
    char text[16] = {};
    size_t length = 0;
    void Set(std::int32_t price) { length = static_cast<size_t>(std::to_chars(text, text + sizeof text, price).ptr - text); }
  };

  // A day line is at most 48 × 12 bytes, a block header or date line far less.
  static constexpr size_t kFlushAt = 1 << 16;
  static constexpr size_t kHeadroom = 1 << 12;

  void Char(char c) { m_buffer[m_used++] = c; }
  void Price(const CPriceText& price, char separator) {
    std::memcpy(m_buffer.data() + m_used, price.text, sizeof price.text);
    m_used += price.length;
    m_buffer[m_used++] = separator;
  }
  void Text(const std::string& text) {
    const size_t n = std::min(text.size(), kHeadroom / 2);  // date texts are at most 40 bytes
    text.copy(m_buffer.data() + m_used, n);
    m_used += n;
  }
  void Number(std::int64_t value) {
    char* at = m_buffer.data() + m_used;
    m_used += static_cast<size_t>(std::to_chars(at, at + 24, value).ptr - at);
  }
  bool FlushWhenFull() { return m_used < kFlushAt || Flush(); }
  bool Flush() {
    const bool ok = std::fwrite(m_buffer.data(), 1, m_used, m_file) == m_used;
    m_used = 0;
    return ok;
  }

  std::FILE* m_file;
  std::vector<char> m_buffer;
  size_t m_used = 0;
};

bool WriteTransferFile(const CGlobalGrid& grid, const CFilePath& path) {
  const CString failure = CString("Impossible de créer le fichier de transfert ") + path.ForDisplay();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return Fail(failure);
  const bool written = CTransferWriter(file).Write(grid);
  // A full disk must not pass for a complete file: the loader would take a
  // truncated grid for the whole of it.
  const bool closed = std::fclose(file) == 0;
  return (written && closed) || Fail(failure);
}

}  // namespace

bool ConvertGlobalTariffCsv(const CFilePath& csvPath, CFilePath& outPath, IImportProgress* progress) {
  if (!csvPath.EndsWith("csv")) return Fail("Fichier non csv !!!");
  CGlobalGrid grid;
  {
    CLineReader in;
    if (!in.Open(csvPath)) return Fail("Ouverture du fichier impossible!");
    if (!CCsvReader(in, progress).Read(grid)) return false;
  }
  outPath = csvPath.ReplaceEnd(3, "txt");
  if (!WriteTransferFile(grid, outPath)) return false;
  SetProgress(progress, 50);
  return true;
}
