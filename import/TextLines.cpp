#include "import/TextLines.h"

#include <locale.h>
#include <sys/types.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

CLineReader::~CLineReader() {
  if (m_file) std::fclose(m_file);
  std::free(m_buffer);
}

bool CLineReader::Open(const CString& path) {
  m_file = std::fopen(path.ToUtf8().c_str(), "rb");
  return m_file != nullptr;
}

bool CLineReader::ReadLine(std::string_view& line) {
  if (!m_file) return false;
  const ssize_t length = getline(&m_buffer, &m_capacity, m_file);
  if (length < 0) return false;
  size_t n = static_cast<size_t>(length);
  if (n > 0 && m_buffer[n - 1] == '\n') {
    --n;
    if (n > 0 && m_buffer[n - 1] == '\r') --n;
  }
  line = std::string_view(m_buffer, n);
  return true;
}

namespace {
bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

std::int32_t AtoiText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > std::int64_t{INT32_MAX} + 1) value = std::int64_t{INT32_MAX} + 1;  // saturate, keep reading digits
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
}

float AtofText(std::string_view text) {
  // strtod follows LC_NUMERIC, which the Qt application sets from the user's
  // settings (a decimal comma in French): read with a fixed C locale instead.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string copy(text);  // strtod needs the terminating NUL
  const double value = strtod_l(copy.c_str(), nullptr, cLocale);
  if (std::isnan(value)) return std::nanf("");
  if (value > FLT_MAX) return INFINITY;
  if (value < -FLT_MAX) return -INFINITY;
  return static_cast<float>(value);
}

std::string CommasToPeriods(std::string_view text) {
  std::string copy(text);
  for (char& c : copy)
    if (c == ',') c = '.';
  return copy;
}
