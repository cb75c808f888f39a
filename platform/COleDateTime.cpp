#include "platform/COleDateTime.h"

#include <QDate>
#include <QDateTime>
#include <cctype>
#include <cstdio>

namespace {

bool IsRealDateTime(int y, int mo, int d, int h, int mi, int s) {
  return y >= 100 && y <= 9999 && QDate::isValid(y, mo, d) && h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 &&
         s < 60;
}

struct Scanner {
  std::string_view text;
  size_t pos = 0;

  void SkipBlanks() {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  }
  // Up to maxDigits digits; returns the count read.
  int Number(int maxDigits, int& value) {
    value = 0;
    int n = 0;
    while (pos < text.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(text[pos]))) {
      value = value * 10 + (text[pos] - '0');
      ++pos;
      ++n;
    }
    return n;
  }
  bool Accept(char c) {
    if (pos < text.size() && text[pos] == c) { ++pos; return true; }
    return false;
  }
  bool AtEnd() const { return pos >= text.size(); }
};

// A two-digit year reads as 1930..2029, as Windows regional settings do.
int ExpandYear(int year, int digits) {
  if (digits > 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

}  // namespace

COleDateTime::COleDateTime() = default;

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

COleDateTime COleDateTime::Today() { return GetCurrentTime().DatePart(); }

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (!IsRealDateTime(year, month, day, hour, minute, second)) {
    m_status = invalid;
    return 1;
  }
  m_year = year;
  m_month = month;
  m_day = day;
  m_hour = hour;
  m_minute = minute;
  m_second = second;
  m_status = valid;
  return 0;
}

int COleDateTime::GetDayOfWeek() const { return QDate(m_year, m_month, m_day).dayOfWeek() % 7 + 1; }

COleDateTime COleDateTime::DatePart() const {
  COleDateTime d = *this;
  d.m_hour = d.m_minute = d.m_second = 0;
  return d;
}

CString COleDateTime::Format(const char* pattern) const {
  std::string out;
  char buf[16];
  for (const char* p = pattern; *p; ++p) {
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    ++p;
    switch (*p) {
      case 'd': std::snprintf(buf, sizeof buf, "%02d", m_day); break;
      case 'm': std::snprintf(buf, sizeof buf, "%02d", m_month); break;
      case 'y': std::snprintf(buf, sizeof buf, "%02d", m_year % 100); break;
      case 'Y': std::snprintf(buf, sizeof buf, "%04d", m_year); break;
      case 'H': std::snprintf(buf, sizeof buf, "%02d", m_hour); break;
      case 'M': std::snprintf(buf, sizeof buf, "%02d", m_minute); break;
      case 'S': std::snprintf(buf, sizeof buf, "%02d", m_second); break;
      case '%': std::snprintf(buf, sizeof buf, "%%"); break;
      default: std::snprintf(buf, sizeof buf, "%%%c", *p); break;
    }
    out += buf;
  }
  return CString::FromAnsi(out);
}

bool COleDateTime::ParseDateTime(std::string_view text, bool dateOnly) {
  Scanner s{text};
  int a = 0, b = 0, c = 0;
  s.SkipBlanks();
  const int aDigits = s.Number(4, a);
  if (aDigits == 0) { m_status = invalid; return false; }
  int year = 0, month = 0, day = 0;
  auto separator = [&s]() {
    s.SkipBlanks();
    const bool ok = s.Accept('/') || s.Accept('-') || s.Accept('.');
    s.SkipBlanks();
    return ok;
  };
  if (aDigits == 4) {  // ISO: year first
    if (!separator() || s.Number(2, b) == 0 || !separator() || s.Number(2, c) == 0) { m_status = invalid; return false; }
    year = a, month = b, day = c;
  } else {
    int yearDigits = 0;
    if (!separator() || s.Number(2, b) == 0 || !separator() || (yearDigits = s.Number(4, c)) == 0) {
      m_status = invalid;
      return false;
    }
    day = a, month = b, year = ExpandYear(c, yearDigits);
  }
  int hour = 0, minute = 0, second = 0;
  if (!dateOnly) {
    s.SkipBlanks();
    if (!s.AtEnd()) {
      if (s.Number(2, hour) == 0 || !s.Accept(':') || s.Number(2, minute) == 0) { m_status = invalid; return false; }
      if (s.Accept(':') && s.Number(2, second) == 0) { m_status = invalid; return false; }
    }
  }
  s.SkipBlanks();
  // With dateOnly, a time of day after the date is ignored.
  if (!dateOnly && !s.AtEnd()) { m_status = invalid; return false; }
  if (dateOnly && !s.AtEnd() && !std::isdigit(static_cast<unsigned char>(text[s.pos]))) {
    m_status = invalid;
    return false;
  }
  return SetDateTime(year, month, day, hour, minute, second) == 0;
}

std::string COleDateTime::ToIso() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", m_year, m_month, m_day, m_hour, m_minute, m_second);
  return buf;
}

COleDateTime COleDateTime::FromIso(std::string_view text) {
  COleDateTime d;
  int y = 0, mo = 0, day = 0, h = 0, mi = 0, s = 0;
  const std::string copy(text);
  const int n = std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &y, &mo, &day, &h, &mi, &s);
  if (n != 3 && n != 6) {
    d.m_status = invalid;
    return d;
  }
  d.SetDateTime(y, mo, day, h, mi, s);
  return d;
}

long long COleDateTime::Key() const {
  return ((((m_year * 13LL + m_month) * 32 + m_day) * 24 + m_hour) * 60 + m_minute) * 60 + m_second;
}

bool COleDateTime::operator==(const COleDateTime& other) const {
  return m_status == other.m_status && Key() == other.Key();
}

std::strong_ordering COleDateTime::operator<=>(const COleDateTime& other) const { return Key() <=> other.Key(); }
