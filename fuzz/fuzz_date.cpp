// Dates as the imports read them ("01/09/2001"), as typed ones are checked and
// as the database stores them ("2001-09-01 00:00:00"), whatever their bytes:
// no crash, and a date said valid is a real calendar day whose stored form
// reads back as the same date.

#include <cstdlib>
#include <string_view>

#include "platform/COleDateTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool dateOnly : {true, false}) {
    COleDateTime date;
    if (!date.ParseDateTime(text, dateOnly)) continue;
    if (!date.IsValid() || date.GetMonth() < 1 || date.GetMonth() > 12 || date.GetDay() < 1 || date.GetDay() > 31)
      std::abort();
    if (COleDateTime::FromIso(date.ToIso()) != date) std::abort();
  }
  const COleDateTime stored = COleDateTime::FromIso(text);
  if (stored.IsValid() && COleDateTime::FromIso(stored.ToIso()) != stored) std::abort();
  return 0;
}
