#pragma once
// The rate card (« Grille tarifaire »): the page a sales team sends a client,
// one A4 landscape page per period. Station, city, start date and broadcast
// fee on top; the week's 7 × 48 values below in two blocks of 24 half hours
// (05:00–16:30 and 17:00–04:30), days in columns, so that every price stays
// readable; the source database and the printing date at the foot. Black on
// white, ruled, so that it prints and photocopies.
//
// The GRP grid prints the same way, with its values as they are (no euros)
// and the target named.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QDate>
#include <QString>

#include "model/GrilleJour.h"
#include "platform/COleDateTime.h"

#include "platform/ScopedOverride.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

struct CRateCardPage {
  QString station;
  QString ville;
  QString cible;  // GRP values only
  COleDateTime debut;
  std::optional<std::int32_t> fraisAntenne;  // tariffs only
  CSemaine<std::uint32_t> values;
  bool euros = true;  // prices in hundredths shown as euros ("25,00"); GRP values as they are
};

// Paints the pages on device (a QPrinter, a QPdfWriter), which it sets to A4
// landscape. Returns false when the device cannot be painted on.
bool PaintRateCards(QPagedPaintDevice& device, const std::vector<CRateCardPage>& pages, const QString& database,
                    const QDate& printedOn);

// A value as the card shows it: "25,00" for 2500 hundredths of a euro, or the
// GRP value itself.
QString RateCardValue(std::uint32_t value, bool euros);

// The print service of the editors: Qt's print dialog (which can also write a
// PDF) sets up printer; false means cancelled. Tests replace the chooser.
using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
bool ChoosePrinter(QPrinter& printer, QWidget* parent);
PrinterChooser SetPrinterChooser(PrinterChooser chooser);
using ScopedPrinterChooser = CScopedOverride<PrinterChooser, &SetPrinterChooser>;
