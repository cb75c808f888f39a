#pragma once
// The rate card of a station in a city as a PDF file: the tariff period in
// force on a day (the latest starting on or before it), on one A4 landscape
// page (ui/RateCard.h).

#include <cstdint>

#include <QString>

#include "platform/COleDateTime.h"

struct CRateCardOutcome {
  bool ok = false;
  QString message;  // French, when not ok
};

// Needs a QGuiApplication (fonts). The file is written whole or not at all;
// an existing one is refused unless replace.
CRateCardOutcome ExportRateCard(std::int32_t station, std::int32_t ville, const COleDateTime& on, const QString& file,
                                bool replace);
