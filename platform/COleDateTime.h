#pragma once
// A calendar date and time of day to the second, with a validity status.
//
// Periods start on a day, so most of the program works with the date part at
// 00:00:00; the database stores the ISO form "YYYY-MM-DD HH:MM:SS".

#include <compare>
#include <string>
#include <string_view>

#include "platform/CString.h"

class COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  // The zero date of an empty binding field: 30 December 1899, midnight.
  COleDateTime();
  COleDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  virtual ~COleDateTime() = default;

  static COleDateTime GetCurrentTime();  // now, to the second
  static COleDateTime Today();           // today at 00:00:00

  // Sets the value, or the status invalid when the fields do not form a real date and time.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  DateTimeStatus GetStatus() const { return m_status; }
  bool IsValid() const { return m_status == valid; }

  int GetYear() const { return m_year; }
  int GetMonth() const { return m_month; }
  int GetDay() const { return m_day; }
  int GetHour() const { return m_hour; }
  int GetMinute() const { return m_minute; }
  int GetSecond() const { return m_second; }
  int GetDayOfWeek() const;  // 1 = Sunday … 7 = Saturday

  COleDateTime DatePart() const;  // same day at 00:00:00

  // strftime-style: %d %m %y %Y %H %M %S %%; anything else is copied.
  CString Format(const char* pattern) const;

  // Day-first date, as French regional settings read it: "01/09/2001", " 1/ 9/2001",
  // "1-9-01", "1.9.2001", or ISO "2001-09-01". A time after the date is read unless
  // dateOnly, when it is skipped. Returns false (status invalid) for anything else,
  // including impossible dates such as 31/02/2002.
  bool ParseDateTime(std::string_view text, bool dateOnly = false);

  // The database form "YYYY-MM-DD HH:MM:SS", and back (a date alone reads as midnight).
  std::string ToIso() const;
  static COleDateTime FromIso(std::string_view text);
  // The same form written into a buffer of the caller's, valid as long as it
  // is: rows are written by the thousand, each with its dates.
  struct CIsoText {
    char text[32];
  };
  std::string_view ToIso(CIsoText& iso) const;

  bool operator==(const COleDateTime& other) const;
  std::strong_ordering operator<=>(const COleDateTime& other) const;

 private:
  long long Key() const;  // seconds-ordered key for comparisons

  int m_year = 1899, m_month = 12, m_day = 30, m_hour = 0, m_minute = 0, m_second = 0;
  DateTimeStatus m_status = valid;
};
