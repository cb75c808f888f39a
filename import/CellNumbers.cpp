#include "import/CellNumbers.h"

#include <locale.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The cell without the blanks around it, then without one pair of quotes
// around it and the blanks inside them.
std::string_view Unwrapped(std::string_view cell) {
  const auto trim = [](std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  };
  cell = trim(cell);
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = trim(cell.substr(1, cell.size() - 2));
  return cell;
}

// The length of the blank that groups digits at the start of text, 0 when
// there is none: a space, or a no-break space as the file's encoding writes
// it (the narrow one exists in UTF-8 only).
size_t GroupBlank(std::string_view text, TextEncoding encoding) {
  if (text.empty()) return 0;
  if (text[0] == ' ') return 1;
  if (encoding == TextEncoding::Windows1252) return text[0] == '\xA0' ? 1 : 0;
  if (text.substr(0, 2) == "\xC2\xA0") return 2;
  if (text.substr(0, 3) == "\xE2\x80\xAF") return 3;
  return 0;
}

}  // namespace

std::optional<std::string> CellNumberText(std::string_view cell, TextEncoding encoding, NumberKind kind) {
  std::string_view text = Unwrapped(cell);
  std::string number;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    if (kind == NumberKind::Unsigned) return std::nullopt;
    if (text[0] == '-') number += '-';
    text.remove_prefix(1);
  }
  // Digits, in groups of three after a first group of one to three when
  // they are grouped at all: "1 200 000", never "12 00".
  size_t group = 0;
  bool grouped = false;
  for (;;) {
    if (!text.empty() && IsDigit(text[0])) {
      number += text[0];
      text.remove_prefix(1);
      ++group;
      continue;
    }
    const size_t blank = GroupBlank(text, encoding);
    if (blank == 0) break;
    if (group == 0 || group > 3 || (grouped && group != 3)) return std::nullopt;
    grouped = true;
    group = 0;
    text.remove_prefix(blank);
  }
  if (group == 0 || (grouped && group != 3)) return std::nullopt;
  if (kind == NumberKind::Decimal && !text.empty() && (text[0] == ',' || text[0] == '.')) {
    text.remove_prefix(1);
    number += '.';
    size_t decimals = 0;
    for (; !text.empty() && IsDigit(text[0]); text.remove_prefix(1), ++decimals) number += text[0];
    if (decimals == 0) return std::nullopt;
  }
  if (!text.empty()) return std::nullopt;
  return number;
}

namespace {

// The integer a cell says, when it fits TInteger whole.
template <class TInteger>
std::optional<TInteger> ReadInteger(std::string_view cell, TextEncoding encoding, NumberKind kind) {
  const std::optional<std::string> text = CellNumberText(cell, encoding, kind);
  if (!text) return std::nullopt;
  TInteger value = 0;
  const char* const end = text->data() + text->size();
  const auto [at, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;  // beyond 32 bits
  return value;
}

}  // namespace

std::optional<std::int32_t> ReadWholeCell(std::string_view cell, TextEncoding encoding, NumberKind kind) {
  return ReadInteger<std::int32_t>(cell, encoding, kind);
}

std::optional<std::uint32_t> ReadPriceCell(std::string_view cell, TextEncoding encoding) {
  return ReadInteger<std::uint32_t>(cell, encoding, NumberKind::Unsigned);
}

std::optional<float> ReadCoefficientCell(std::string_view cell, TextEncoding encoding) {
  const std::optional<std::string> text = CellNumberText(cell, encoding, NumberKind::Decimal);
  if (!text) return std::nullopt;
  // strtod follows LC_NUMERIC, which the Qt application sets from the user's
  // settings (a decimal comma in French): read with a fixed C locale instead.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const double value = strtod_l(text->c_str(), nullptr, cLocale);
  if (std::fabs(value) > FLT_MAX) return std::nullopt;
  return static_cast<float>(value);
}

bool IsEmptyCell(std::string_view cell) { return Unwrapped(cell).empty(); }
