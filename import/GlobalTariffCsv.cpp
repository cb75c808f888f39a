#include "import/GlobalTariffCsv.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "import/CellNumbers.h"
#include "import/ImportMessages.h"
#include "import/KnownNumbers.h"
#include "import/NameTable.h"
#include "import/PeriodLines.h"
#include "import/ReplacedFile.h"
#include "import/TextLines.h"
#include "import/WriteBehind.h"
#include "model/GrilleJour.h"
#include "platform/Message.h"

namespace {

constexpr int kStations = 3;  // the grid always prices stations 1, 2 and 3
constexpr int kMaxDates = 700;
// A slot string's codes: 7 days for each station. A slot line may go on far
// longer (up to a line's limit), but nothing after these is ever priced, so
// nothing after them is kept.
constexpr size_t kSlotCodes = static_cast<size_t>(kStations) * kDays;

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

// The seasonal periods: their names (looked up by the date lines) and
// coefficients, by index in file order.
struct CSeasonPeriods {
  CNameTable names;
  std::vector<float> coefficients;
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
  CSeasonPeriods periods;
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

// The cell a text begins with: up to its first semicolon. A spreadsheet pads
// its rows with empty cells ("2;;;;"), so a count line's number is its first cell.
std::string_view FirstCell(std::string_view text) { return text.substr(0, text.find(';')); }

// The date part of a date line: day/month/year, the day and month in one or
// two digits (a blank may stand for a leading zero, as the transfer file
// writes them), the year in four. "2025-09-01", "01/09/20255" or "1O/09/2025"
// is no such date: its day, month and year are not what its characters say.
// The year is from 1000 on: the transfer file writes it "%4d", and a shorter
// one would come back as a two-digit year. The day is not checked against
// its month: 31/02/2002 goes to the transfer file as written, and the loader
// refuses it.
struct CDateText {
  int day = 0, month = 0, year = 0;
};
std::optional<CDateText> ReadDateText(std::string_view text) {
  const auto field = [&text](size_t minDigits, size_t maxDigits, bool last) -> std::optional<int> {
    const size_t end = last ? text.size() : text.find('/');
    if (end == std::string_view::npos || end < minDigits || end > maxDigits) return std::nullopt;
    std::string_view digits = text.substr(0, end);
    text.remove_prefix(last ? end : end + 1);
    if (digits.size() == 2 && digits[0] == ' ') digits.remove_prefix(1);
    int value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value;
  };
  const std::optional<int> day = field(1, 2, false), month = field(1, 2, false), year = field(4, 4, true);
  if (!day || !month || !year || *day < 1 || *day > 31 || *month < 1 || *month > 12 || *year < 1000) return std::nullopt;
  return CDateText{*day, *month, *year};
}

// Reads the CSV zone by zone into a CGlobalGrid. Each zone's check, when it
// fails, shows its message (some have none) and ends the conversion.
class CCsvReader {
 public:
  CCsvReader(CLineReader& in, IImportProgress* progress) : m_in(in), m_progress(progress) {}

  // Whether the reading stopped because the database could not be read.
  bool DatabaseFailed() const { return m_databaseFailed; }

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

  // The number of a count or duration line, its first cell; false when it
  // holds none, after the line's message.
  bool ReadCount(std::int32_t& count) {
    const std::string_view cell = FirstCell(m_line);
    const std::optional<std::int32_t> read = ReadWholeCell(cell, m_in.EncodingFor(cell), NumberKind::Whole);
    if (!read) return NotANumber(cell);
    count = *read;
    return true;
  }
  // A coefficient cell: a decimal comma or point, a sign if need be.
  bool ReadCoefficient(std::string_view cell, float& coefficient) {
    const std::optional<float> read = ReadCoefficientCell(cell, m_in.EncodingFor(cell));
    if (!read) return NotANumber(cell);
    coefficient = *read;
    return true;
  }
  bool NotANumber(std::string_view cell) const { return Fail(NotANumberMessage(m_in, cell)); }
  // The line last read, for a message.
  CString LineText() const { return m_in.Text(m_line); }

  // A count below 0 reads no line, like 0.
  bool ReadFormats(CGlobalGrid& grid) {
    if (!Next()) return Fail("Erreur formats JN/TH");
    std::int32_t count = 0;
    if (!ReadCount(count)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      if (!Next()) return Fail("Erreur formats JN/TH");
      // The code is the first character, the second (the semicolon) is
      // skipped, and the coefficient is the cell from the third on.
      float coefficient = 0;
      if (!ReadCoefficient(FirstCell(m_line.size() > 2 ? m_line.substr(2) : std::string_view()), coefficient)) return false;
      grid.formats.Define(m_line.substr(0, 1), coefficient);
    }
    return true;
  }

  // 30-minute slot lines are taken whole; 60-minute ones, without their
  // semicolons, fill two half-hours each, and lines past the 24th (which would
  // fall beyond the 48 slots) are read but unused. Other durations leave every
  // slot without a code.
  bool ReadSlots(CGlobalGrid& grid) {
    if (!Next()) return Fail("Manque Nb tranches horaires");
    std::int32_t count = 0;
    if (!ReadCount(count)) return false;
    if (count < 1 || count > kSlots) return Fail("Erreur Nb tranches horaires");
    if (!Next()) return Fail("Manque Durée tranches horaires");
    std::int32_t minutes = 0;
    if (!ReadCount(minutes)) return false;
    if (minutes < 30 || minutes > 60) return Fail("Durée tranche horaire incorrecte");
    for (std::int32_t i = 0; i < count; ++i) {
      if (!Next()) return Fail("Tranches horaires défectueuses");
      if (minutes == 30) {
        grid.slotStrings[static_cast<size_t>(i)] = std::string(m_line.substr(0, kSlotCodes));
      } else if (minutes == 60 && 2 * i + 1 < kSlots) {
        std::string codes;
        for (size_t c = 0; c < m_line.size() && codes.size() < kSlotCodes; ++c)
          if (m_line[c] != ';') codes += m_line[c];
        grid.slotStrings[static_cast<size_t>(2 * i)] = codes;
        grid.slotStrings[static_cast<size_t>(2 * i + 1)] = codes;
      }
    }
    return true;
  }

  bool ReadPeriods(CGlobalGrid& grid) {
    if (!Next()) return Fail("Erreur zone periode");
    std::int32_t count = 0;
    if (!ReadCount(count)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      if (!Next()) return Fail("Erreur zone periode JN/TH");
      // The name before the first semicolon, the coefficient in the cell
      // after it; without a semicolon, no name and the line is the cell.
      const size_t semi = m_line.find(';');
      std::string_view name, cell = m_line;
      if (semi != std::string_view::npos) {
        name = m_line.substr(0, semi);
        cell = FirstCell(m_line.substr(semi + 1));
      }
      float coefficient = 0;
      if (!ReadCoefficient(cell, coefficient)) return false;
      grid.periods.names.Add(name);
      grid.periods.coefficients.push_back(coefficient);
    }
    return true;
  }

  // The coefficient of the first period of that name.
  static std::optional<float> PeriodCoefficient(const CGlobalGrid& grid, std::string_view name) {
    const std::optional<size_t> index = grid.periods.names.Find(name);
    if (!index) return std::nullopt;
    return grid.periods.coefficients[*index];
  }

  bool ReadDates(CGlobalGrid& grid) {
    if (!Next()) return Fail("Manque nombre de dates");
    std::int32_t count = 0;
    if (!ReadCount(count)) return false;
    if (count < 0 || count > kMaxDates) return Fail("Nombre de dates erroné");
    float lastCoefficient = -1.0f;
    for (std::int32_t i = 0; i < count; ++i) {
      if (!Next()) return Fail("Manque une date");
      if (m_line.size() < 12) return Fail("Ligne date incorrecte");
      const size_t semi = m_line.find(';');
      if (semi == std::string_view::npos || semi == 0) return Fail("Ligne date incorrecte");
      const std::optional<CDateText> date = ReadDateText(m_line.substr(0, semi));
      if (!date) return Fail(CString("Ligne date incorrecte / ") + LineText());
      const std::optional<float> coefficient = PeriodCoefficient(grid, m_line.substr(semi + 1));
      if (!coefficient || *coefficient == -1.0f) return Fail(CString("Coefficient période incorrecte / ") + LineText());
      if (*coefficient != lastCoefficient) {
        char text[40];
        std::snprintf(text, sizeof text, "%2d/%2d/%4d", date->day, date->month, date->year);
        grid.starts.push_back({text, *coefficient});
        lastCoefficient = *coefficient;
      }
    }
    return true;
  }

  // The count is not trusted to size the table: a line that is not there ends
  // the zone with a message long before memory would run out.
  bool ReadCities(CGlobalGrid& grid) {
    if (!Next()) return Fail("Manque nombre de ville");
    std::int32_t count = 0;
    if (!ReadCount(count)) return false;
    if (count <= 0) return Fail("Nombre de villes erroné");
    for (std::int32_t k = 1; k <= count; ++k) {
      if (!Next()) return Fail(WithNumber("Manque infos tarif ville n° ", k));
      const size_t semi = m_line.find(';');
      if (semi == 0) return Fail(WithNumber("Ligne ville ", k, " incorrecte"));
      // Without a semicolon the number's cell is empty: city 0, which no city has.
      CCity city;
      if (semi != std::string_view::npos) {
        const std::string_view cell = m_line.substr(0, semi);
        const std::optional<std::int32_t> nrVille = ReadWholeCell(cell, m_in.EncodingFor(cell), NumberKind::Whole);
        if (!nrVille) return NotANumber(cell);
        city.nrVille = *nrVille;
      }
      switch (m_known.FindVille(city.nrVille)) {
        case Lookup::LoadFailed:  // the city list has shown its error
          m_databaseFailed = true;
          return false;
        case Lookup::Missing:
          return Fail(CString("Numero de la Ville invalide, import global abandonné! / ") + LineText());
        case Lookup::Found: break;
      }
      if (!ReadBasePrices(semi, city)) return false;
      grid.cities.push_back(city);
    }
    return true;
  }

  // The three cells after the name; an empty or missing cell is 0, and cells
  // after the third are not read. A price has no sign. False when a cell
  // holds no price, after its message.
  bool ReadBasePrices(size_t firstSemi, CCity& city) const {
    if (firstSemi == std::string_view::npos) return true;
    const size_t second = m_line.find(';', firstSemi + 1);
    if (second == std::string_view::npos) return true;
    std::string_view rest = m_line.substr(second + 1);
    for (std::int32_t& price : city.basePrice) {
      const std::string_view cell = FirstCell(rest);
      if (!IsEmptyCell(cell)) {
        const std::optional<std::int32_t> read = ReadWholeCell(cell, m_in.EncodingFor(cell), NumberKind::Unsigned);
        if (!read) return NotANumber(cell);
        price = *read;
      }
      if (cell.size() == rest.size()) return true;
      rest.remove_prefix(cell.size() + 1);
    }
    return true;
  }

  CLineReader& m_in;
  IImportProgress* m_progress;
  std::string_view m_line;
  CKnownNumbers m_known;
  bool m_databaseFailed = false;
};

// The format coefficients of one station's week: each slot of the 7 × 48
// points into a short table of the distinct coefficients the station uses
// (codes are single characters, so there are at most 257).
struct CStationWeek {
  std::vector<float> coefficients;
  std::uint16_t slot[kDays][kSlots] = {};
  // The first day whose slots point where day d's do (d itself when none
  // before it does): its line says the same prices. A grid often gives the
  // five working days one pattern.
  int sameAs[kDays] = {};

  CStationWeek(const CGlobalGrid& grid, int station) {
    for (int d = 0; d < kDays; ++d) {
      for (int t = 0; t < kSlots; ++t) {
        const float coef =
            grid.formats.Coefficient(grid.slotStrings[static_cast<size_t>(t)], static_cast<size_t>(kDays * station + d));
        // Equal bits give equal prices (NaN included), so coefficients are told apart by their bits.
        const auto same = [&](float known) { return std::bit_cast<std::uint32_t>(known) == std::bit_cast<std::uint32_t>(coef); };
        const auto found = std::find_if(coefficients.begin(), coefficients.end(), same);
        slot[d][t] = static_cast<std::uint16_t>(found - coefficients.begin());
        if (found == coefficients.end()) coefficients.push_back(coef);
      }
      sameAs[d] = d;
      for (int e = 0; e < d; ++e)
        if (std::equal(slot[e], slot[e] + kSlots, slot[d])) {
          sameAs[d] = e;
          break;
        }
    }
  }
};

// Writes the transfer file in its canonical form, a part at a time, each
// part written out on a thread of its own while the next is put together. A
// global grid is over a million periods of 336 prices, yet one block and
// period start has only as many distinct prices as its station has
// coefficients: those are computed and formatted once, and the day lines are
// put together from their texts.
class CTransferWriter {
 public:
  explicit CTransferWriter(std::FILE* file) : m_behind(file, kFlushAt + kHeadroom), m_buffer(m_behind.Part()) {}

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
          if (!FlushWhenFull()) return false;  // a period fits in the headroom
          Text(start.dateText), Char('\n');
          size_t dayStart[kDays], dayLength[kDays];
          for (int d = 0; d < kDays; ++d) {
            dayStart[d] = m_used;
            if (week.sameAs[d] != d) {
              const int e = week.sameAs[d];
              std::memcpy(m_buffer + m_used, m_buffer + dayStart[e], dayLength[e]);
              m_used += dayLength[e];
            } else {
              m_used = static_cast<size_t>(DayLine(m_buffer + m_used, prices.data(), week.slot[d]) - m_buffer);
            }
            dayLength[d] = m_used - dayStart[d];
          }
          Char('\n');  // the empty fee line: the loader gives the default fee
        }
      }
    }
    return Flush() && m_behind.Finish();
  }

 private:
  // A price formatted once: at most 11 characters ("-2147483648"), copied as
  // 16 bytes at a time (the buffer's headroom takes the excess).
  struct CPriceText {
    char text[16] = {};
    size_t length = 0;
    void Set(std::int32_t price) { length = static_cast<size_t>(std::to_chars(text, text + sizeof text, price).ptr - text); }
  };

  // Written a megabyte at a time: the system takes tens of megabytes in
  // large writes in half the time it needs for them in small ones. A period
  // is at most a date line, 7 day lines of 48 × 12 bytes and its fee line.
  static constexpr size_t kFlushAt = 1 << 20;
  static constexpr size_t kHeadroom = 1 << 13;

  void Char(char c) { m_buffer[m_used++] = c; }
  // A day line's 48 prices, each followed by its separator, from out on;
  // returns the line's end. Through a pointer of its own: written through
  // the member, each byte would make the compiler read the member again.
  static char* DayLine(char* out, const CPriceText* prices, const std::uint16_t* priceOfSlot) {
    for (int t = 0; t < kSlots; ++t) {
      const CPriceText& price = prices[priceOfSlot[t]];
      std::memcpy(out, price.text, sizeof price.text);
      out += price.length;
      *out++ = t + 1 < kSlots ? '\t' : '\n';
    }
    return out;
  }
  void Text(const std::string& text) {
    const size_t n = std::min(text.size(), kHeadroom / 2);  // date texts are at most 40 bytes
    text.copy(m_buffer + m_used, n);
    m_used += n;
  }
  void Number(std::int64_t value) {
    char* at = m_buffer + m_used;
    m_used += static_cast<size_t>(std::to_chars(at, at + 24, value).ptr - at);
  }
  bool FlushWhenFull() { return m_used < kFlushAt || Flush(); }
  // Hands the part over; false once a part could not be written.
  bool Flush() {
    m_buffer = m_behind.Give(m_used);
    m_used = 0;
    return m_buffer != nullptr;
  }

  CWriteBehind m_behind;
  char* m_buffer;  // the part being put together
  size_t m_used = 0;
};

// Written beside the grid under a temporary name, then renamed: an import
// still reading an earlier conversion of the same grid reads it to its end.
bool WriteTransferFile(const CGlobalGrid& grid, const CFilePath& path) {
  const CString failure = CString("Impossible de créer le fichier de transfert ") + path.ForDisplay();
  CReplacedFile replaced(path);
  std::FILE* file = replaced.Open();
  if (!file) return Fail(failure);
  // A full disk must not pass for a complete file: the loader would take a
  // truncated grid for the whole of it.
  if (!CTransferWriter(file).Write(grid) || !replaced.Commit()) return Fail(failure);
  return true;
}

}  // namespace

CConversion ConvertGlobalTariffCsv(const CFilePath& csvPath, CFilePath& outPath, IImportProgress* progress) {
  using End = CConversion::End;
  const auto refused = [](const char* message) {
    ShowMessage(message);
    return CConversion{End::FileRefused};
  };
  if (!csvPath.EndsWith("csv")) return refused("Fichier non csv !!!");
  CGlobalGrid grid;
  {
    CLineReader in;
    if (!in.Open(csvPath)) return refused("Ouverture du fichier impossible!");
    CCsvReader reader(in, progress);
    if (!reader.Read(grid)) return {reader.DatabaseFailed() ? End::DatabaseFailed : End::FileRefused};
  }
  outPath = csvPath.ReplaceEnd(3, "txt");
  if (!WriteTransferFile(grid, outPath)) return {End::FileRefused};
  SetProgress(progress, 50);
  return {End::Written};
}
