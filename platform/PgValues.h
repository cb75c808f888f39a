#pragma once
// The server's binary form of the values the server engine reads: results
// come in binary, so that no number or date is ever printed by the server
// and parsed again here. Integers are big-endian; a timestamp counts
// microseconds and a date days, both from 2000-01-01. For the server
// engine's units (Pg*.cpp) only.

#include <libpq-fe.h>

#include <cstdint>
#include <optional>
#include <string>

// The server's type numbers of the columns this layer reads.
enum : Oid {
  kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
  kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184,
};

// Text types, whose binary form is their UTF-8 text as it stands.
bool IsTextType(Oid type);
// An integer column's value (int2, int4, int8, oid, bool as 0 or 1);
// nothing for a column of another type.
std::optional<std::int64_t> IntegerValue(Oid type, const char* value);
// A timestamp's or a date's value as "YYYY-MM-DD HH:MM:SS" (a date at
// 00:00:00); infinity has no such form and reads as "". Nothing for a column
// of another type.
std::optional<std::string> DateTimeText(Oid type, const char* value);
