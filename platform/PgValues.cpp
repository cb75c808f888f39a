/*
 * Decodes binary column values by type number, answering nothing for a type it does not handle so
 * that the caller can try another reading or refuse. Integers are assembled byte by byte, whatever
 * the machine's own byte order. Dates are scaled to microseconds and share the timestamps' path
 * through day and time of day to text.
 */
#include "platform/PgValues.h"

#include <cstdio>

namespace {

std::uint64_t BigEndian(const char* bytes, int length) {
  std::uint64_t value = 0;
  // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and overwrite the
  // higher bytes.
  for (int i = 0; i < length; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  // Division truncates toward zero, so negative days are shifted first to round down: -1 falls in
  // era -1, not 0.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March, which puts the leap day last. 2000-01-01 gives era 4, yoe 399 and mp
  // 10, hence month 1 and year 399 + 1600 + 1.
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

constexpr std::int64_t kMicrosPerDay = 86400LL * 1000000;

// Microseconds since 2000-01-01 as "YYYY-MM-DD HH:MM:SS"; infinity as "".
std::string TimestampText(std::int64_t micros) {
  if (micros == INT64_MAX || micros == INT64_MIN) return {};
  constexpr std::int64_t kEpoch2000 = 10957;  // days from 1970-01-01
  std::int64_t days = micros / kMicrosPerDay;
  std::int64_t rest = micros % kMicrosPerDay;
  // Before 2000 the remainder is negative: -1 microsecond becomes day -1 at 23:59:59, so
  // 1999-12-31.
  if (rest < 0) {
    rest += kMicrosPerDay;
    --days;
  }
  int year = 0, month = 0, day = 0;
  CivilFromDays(days + kEpoch2000, year, month, day);
  const std::int64_t seconds = rest / 1000000;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

}  // namespace

bool IsTextType(Oid type) { return type == kText || type == kVarchar || type == kBpchar || type == kName; }

std::optional<std::int64_t> IntegerValue(Oid type, const char* value) {
  switch (type) {
    // Narrowing to the signed type of the same width restores the sign: FF FF reads as -1, not
    // 65535.
    case kInt2: return static_cast<std::int16_t>(BigEndian(value, 2));
    case kInt4: return static_cast<std::int32_t>(BigEndian(value, 4));
    case kInt8: return static_cast<std::int64_t>(BigEndian(value, 8));
    case kOid: return static_cast<std::int64_t>(BigEndian(value, 4));
    case kBool: return value[0] != 0;
    default: return std::nullopt;
  }
}

std::optional<std::string> DateTimeText(Oid type, const char* value) {
  switch (type) {
    case kTimestamp:
    case kTimestampTz: return TimestampText(static_cast<std::int64_t>(BigEndian(value, 8)));
    case kDate:
      return TimestampText(static_cast<std::int64_t>(static_cast<std::int32_t>(BigEndian(value, 4))) * kMicrosPerDay);
    default: return std::nullopt;
  }
}
