/*
 * Checks, reads, writes and compares calendar dates with a time of day to the second. The
 * constructor with fields, the clock and both text readers go through SetDateTime, which tests the
 * six fields together and marks the value invalid when they form no real date. The readers walk
 * their text with a CTextScanner, and the writers build theirs with PutNumber. Comparisons reduce
 * the fields to one number, Key.
 */
#include "platform/COleDateTime.h"

#include <QDate>
#include <QDateTime>

#include "platform/TextScanner.h"

namespace {

// The upper limit of 9999 keeps each year within the four digits that Format and ToIso write.
// QDate::isValid settles month lengths and leap years.
bool IsRealDateTime(int y, int mo, int d, int h, int mi, int s) {
  return y >= 100 && y <= 9999 && QDate::isValid(y, mo, d) && h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 &&
         s < 60;
}

// Writes value in decimal, zero-padded to width digits, and returns the end.
// The fields of a date are never negative (SetDateTime refuses them).
char* PutNumber(char* out, int value, int width) {
  char digits[12];
  int n = 0;
  auto rest = static_cast<unsigned>(value);
  // Digits come out lowest first and are copied back in reverse: 7 with width 2 gives one pad
  // zero, then "07". No terminating zero is written, so callers need the returned end.
  do {
    digits[n++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  for (int pad = width - n; pad > 0; --pad) *out++ = '0';
  while (n > 0) *out++ = digits[--n];
  return out;
}

}  // namespace

COleDateTime::COleDateTime() = default;

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime() {
  // The clock is read once, so the date and time cannot fall on either side of midnight.
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

COleDateTime COleDateTime::Today() { return GetCurrentTime().DatePart(); }

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  // The test comes before any field is stored: a refused date leaves the earlier fields as they
  // were and changes only the status.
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

// Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0, so Sunday gives 1,
// Monday 2 and Saturday 7.
int COleDateTime::GetDayOfWeek() const { return QDate(m_year, m_month, m_day).dayOfWeek() % 7 + 1; }

COleDateTime COleDateTime::DatePart() const {
  COleDateTime d = *this;
  d.m_hour = d.m_minute = d.m_second = 0;
  return d;
}

CString COleDateTime::Format(const char* pattern) const {
  std::string out;
  char field[16];
  for (const char* p = pattern; *p; ++p) {
    // A '%' that ends the pattern has no letter to read and is copied as it stands.
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    ++p;
    char* end = field;
    switch (*p) {
      case 'd': end = PutNumber(field, m_day, 2); break;
      case 'm': end = PutNumber(field, m_month, 2); break;
      case 'y': end = PutNumber(field, m_year % 100, 2); break;
      case 'Y': end = PutNumber(field, m_year, 4); break;
      case 'H': end = PutNumber(field, m_hour, 2); break;
      case 'M': end = PutNumber(field, m_minute, 2); break;
      case 'S': end = PutNumber(field, m_second, 2); break;
      case '%': *end++ = '%'; break;
      default: *end++ = '%'; *end++ = *p; break;
    }
    out.append(field, end);
  }
  return CString::FromAnsi(out);
}

bool COleDateTime::ParseDateTime(std::string_view text, bool dateOnly) {
  CTextScanner s(text);
  auto fail = [this] {
    m_status = invalid;
    return false;
  };
  // Date separators may have blanks around them: " 1/ 9/2001".
  auto separator = [&s] {
    s.SkipBlanks();
    const bool ok = s.Accept('/') || s.Accept('-') || s.Accept('.');
    s.SkipBlanks();
    return ok;
  };
  int a = 0, b = 0, c = 0;
  s.SkipBlanks();
  const int aDigits = s.Digits(4, a);
  if (aDigits == 0) return fail();
  int year = 0, month = 0, day = 0;
  // The length of the first number picks the order: "2001-09-01" starts with four digits and is
  // read year first, "1/9/2001" day first.
  if (aDigits == 4) {  // ISO: year first
    if (!separator() || s.Digits(2, b) == 0 || !separator() || s.Digits(2, c) == 0) return fail();
    year = a, month = b, day = c;
  } else {
    int yearDigits = 0;
    if (!separator() || s.Digits(2, b) == 0 || !separator() || (yearDigits = s.Digits(4, c)) == 0) return fail();
    day = a, month = b, year = FullYear(c, yearDigits);
  }
  // The date's last number ends where its digits end: "01/09/20019" is not
  // 1 September 2001 followed by a stray 9, and "01/09/02001" not the year 200.
  if (s.NextIsDigit()) return fail();
  int hour = 0, minute = 0, second = 0;
  if (!dateOnly) {
    s.SkipBlanks();
    if (!s.AtEnd()) {
      if (s.Digits(2, hour) == 0 || !s.Accept(':') || s.Digits(2, minute) == 0) return fail();
      // Seconds may be left out, "8:30" being 8:30:00, but a second colon must have digits after
      // it.
      if (s.Accept(':') && s.Digits(2, second) == 0) return fail();
    }
  }
  s.SkipBlanks();
  // With dateOnly, a time of day after the date is ignored.
  if (!dateOnly && !s.AtEnd()) return fail();
  // What follows the date must at least begin like a time: "01/09/2001 12:30" passes, "01/09/2001
  // abc" does not.
  if (dateOnly && !s.AtEnd() && !s.NextIsDigit()) return fail();
  // The scan checks only the shape of the text; a date such as 31/02/2002 gets this far and is
  // refused here.
  return SetDateTime(year, month, day, hour, minute, second) == 0;
}

std::string COleDateTime::ToIso() const {
  CIsoText iso;
  return std::string(ToIso(iso));
}

// The text takes 19 characters with no terminating zero, so use the view's length. The view points
// into iso.
std::string_view COleDateTime::ToIso(CIsoText& iso) const {
  char* p = PutNumber(iso.text, m_year, 4);
  *p++ = '-';
  p = PutNumber(p, m_month, 2);
  *p++ = '-';
  p = PutNumber(p, m_day, 2);
  *p++ = ' ';
  p = PutNumber(p, m_hour, 2);
  *p++ = ':';
  p = PutNumber(p, m_minute, 2);
  *p++ = ':';
  p = PutNumber(p, m_second, 2);
  return std::string_view(iso.text, static_cast<size_t>(p - iso.text));
}

// Reads "YYYY-MM-DD HH:MM:SS", or the date alone as midnight. Blanks may come
// before each number; a time of day that stops after the date reads as
// midnight, one that stops half way makes the value invalid.
COleDateTime COleDateTime::FromIso(std::string_view text) {
  static constexpr char kBefore[6] = {'\0', '-', '-', ' ', ':', ':'};  // what comes before each field
  static constexpr int kWidth[6] = {4, 2, 2, 2, 2, 2};
  int fields[6] = {};
  int read = 0;
  CTextScanner s(text);
  for (; read < 6; ++read) {
    const char before = kBefore[read];
    if (before != '\0' && before != ' ' && !s.Accept(before)) break;
    s.SkipBlanks();
    if (s.Digits(kWidth[read], fields[read]) == 0) break;
  }
  COleDateTime d;
  // read counts the fields found: 3 is a date alone, 6 a full value. "2001-09-01 08:30" stops at 5
  // and is invalid.
  if (read != 3 && read != 6) {
    d.m_status = invalid;
    return d;
  }
  d.SetDateTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
  return d;
}

// Each multiplier exceeds the largest value of the field it makes room for (13 for months, 32 for
// days), so keys sort as dates do. They have gaps: from 31 January to 1 February the day part goes
// from 63 to 65, so a difference of keys is not a duration. 13LL makes the sum 64-bit, which the
// size of the result needs.
long long COleDateTime::Key() const {
  return ((((m_year * 13LL + m_month) * 32 + m_day) * 24 + m_hour) * 60 + m_minute) * 60 + m_second;
}

bool COleDateTime::operator==(const COleDateTime& other) const {
  return m_status == other.m_status && Key() == other.Key();
}

std::strong_ordering COleDateTime::operator<=>(const COleDateTime& other) const { return Key() <=> other.Key(); }
