#pragma once
// A stored value as the program shows it to users, in a message or the
// journal of changes: numbers as they are, names in « », dates day first,
// format and discount lists with their coefficients as percentages.

#include <QString>
#include <cstdint>
#include <vector>

#include "platform/COleDateTime.h"
#include "platform/CString.h"

class CFormat;
class CPalier;

QString ShownValue(std::int32_t value);
QString ShownValue(const CString& value);
QString ShownValue(const COleDateTime& value);
QString ShownValue(const std::vector<CFormat>& formats);
QString ShownValue(const std::vector<CPalier>& paliers);
