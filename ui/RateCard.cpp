/*
 * Draws each rate card as one A4 landscape page on a paged device, and asks for a printer through
 * a function that can be replaced. PaintRateCards prepares the device and the footer, then
 * PaintPage draws the title, the key, two blocks of half hours and the footer. Sizes derive from
 * the page height, so the layout keeps its proportions at any resolution. The printer chooser is
 * one value shared by the whole program.
 */
#include "ui/RateCard.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

constexpr int kRowsPerBlock = kSlots / 2;  // 24 half hours

// font, or a smaller size of it when text is too wide for width (a long day
// name, a price of a million euros): a value is never cut.
QFont FittingFont(const QPainter& painter, QFont font, double width, const QString& text) {
  // Each pass keeps nine tenths of the size, rounded down (20, 18, 16, 14), and the loop stops at
  // 4 pixels at the smallest. Callers must have set the size in pixels: a font sized in points
  // reports -1 and comes back unchanged.
  while (font.pixelSize() > 4 && QFontMetricsF(font, painter.device()).horizontalAdvance(text) > width * 0.94)
    font.setPixelSize(font.pixelSize() * 9 / 10);
  return font;
}

// The painter's font is put back afterwards, so one long value does not shrink the cells drawn
// after it.
void DrawFitted(QPainter& painter, const QRectF& rect, int flags, const QString& text) {
  const QFont normal = painter.font();
  painter.setFont(FittingFont(painter, normal, rect.width(), text));
  painter.drawText(rect, flags, text);
  painter.setFont(normal);
}

QString SlotHeading(int slot) {
  // The day starts at 05:00 and wraps at midnight: slot 0 gives 05:00, slot 38 gives 1440 % 1440 =
  // 0, so 00:00, and slot 47 gives 04:30.
  const int minutes = (5 * 60 + 30 * slot) % (24 * 60);
  return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// One page, in device pixels of the page's printable area.
void PaintPage(QPainter& painter, const QRectF& area, const CRateCardPage& page, const QString& footer) {
  const double unit = area.height() / 100.0;  // the layout in hundredths of the page height
  QFont font = painter.font();
  font.setFamily(QStringLiteral("DejaVu Sans"));
  painter.setPen(Qt::black);

  font.setPixelSize(static_cast<int>(4.2 * unit));
  font.setBold(true);
  painter.setFont(font);
  const QString title = page.euros ? QStringLiteral("Grille tarifaire") : QStringLiteral("Grille des GRP");
  painter.drawText(QRectF(area.left(), area.top(), area.width(), 6 * unit), Qt::AlignLeft | Qt::AlignVCenter, title);

  font.setPixelSize(static_cast<int>(2.4 * unit));
  font.setBold(false);
  painter.setFont(font);
  QStringList heading{QStringLiteral("Station : ") + page.station, QStringLiteral("Ville : ") + page.ville};
  if (!page.cible.isEmpty()) heading << QStringLiteral("Cible : ") + page.cible;
  heading << QStringLiteral("Début : ") + page.debut.Format("%d/%m/%Y").ToQString();
  if (page.fraisAntenne)
    heading << QStringLiteral("Frais mise à l'antenne : %1").arg(*page.fraisAntenne);
  painter.drawText(QRectF(area.left(), area.top() + 6.5 * unit, area.width(), 4 * unit), Qt::AlignLeft | Qt::AlignVCenter,
                   heading.join(QStringLiteral("    ")));

  // Two blocks side by side: a time column and the seven days.
  const double top = area.top() + 12 * unit;
  // The heading row and 24 slot rows take 25 × 3.3 = 82.5 units from 12, ending at 94.5, just
  // above the footer, which starts at 96. A taller row would run into it.
  const double rowHeight = 3.3 * unit;
  const double gap = 2 * unit;
  // Sixteen equal columns, eight per block, share the width left by the gap.
  const double columnWidth = (area.width() - gap) / (2 * (kDays + 1));
  font.setPixelSize(static_cast<int>(1.9 * unit));
  for (int block = 0; block < 2; ++block) {
    const double left = area.left() + block * ((kDays + 1) * columnWidth + gap);
    const auto cell = [&](int row, int column) {
      return QRectF(left + column * columnWidth, top + row * rowHeight, columnWidth, rowHeight);
    };
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(cell(0, 0), Qt::AlignCenter, QStringLiteral("Heure"));
    // Every day in the size the longest name fits in.
    painter.setFont(FittingFont(painter, font, columnWidth, QStringLiteral("Dimanche")));
    for (int day = 0; day < kDays; ++day) painter.drawText(cell(0, day + 1), Qt::AlignCenter, QString::fromUtf8(kDayNames[day]));
    for (int row = 0; row < kRowsPerBlock; ++row) {
      // The left block holds slots 0 to 23 (05:00 to 16:30), the right one 24 to 47 (17:00 to
      // 04:30).
      const int slot = block * kRowsPerBlock + row;
      // The grey band goes down before the row's text, which it would otherwise cover.
      if (row % 2 == 1) painter.fillRect(QRectF(cell(row + 1, 0).topLeft(), cell(row + 1, kDays).bottomRight()), QColor(235, 235, 235));
      font.setBold(true);
      painter.setFont(font);
      painter.drawText(cell(row + 1, 0), Qt::AlignCenter, SlotHeading(slot));
      font.setBold(false);
      painter.setFont(font);
      for (int day = 0; day < kDays; ++day)
        DrawFitted(painter, cell(row + 1, day + 1).adjusted(0, 0, -0.6 * unit, 0), Qt::AlignRight | Qt::AlignVCenter,
                   RateCardValue(page.values[day][slot], page.euros));
    }
    // Rules: round the block, under the headings, between the columns.
    painter.setPen(QPen(Qt::black, 0.12 * unit));
    // The rules come after all the rows, so that no grey band paints over them.
    const QRectF whole(cell(0, 0).topLeft(), cell(kRowsPerBlock, kDays).bottomRight());
    painter.drawRect(whole);
    painter.drawLine(QPointF(whole.left(), top + rowHeight), QPointF(whole.right(), top + rowHeight));
    for (int column = 1; column <= kDays; ++column)
      painter.drawLine(QPointF(left + column * columnWidth, whole.top()), QPointF(left + column * columnWidth, whole.bottom()));
  }

  font.setPixelSize(static_cast<int>(1.8 * unit));
  painter.setFont(font);
  painter.drawText(QRectF(area.left(), area.bottom() - 4 * unit, area.width(), 4 * unit), Qt::AlignLeft | Qt::AlignVCenter,
                   footer);
}

}  // namespace

QString RateCardValue(std::uint32_t value, bool euros) {
  if (!euros) return QString::number(value);
  // Amounts are whole cents, split without rounding: 12345 gives "123,45" and 5 gives "0,05".
  return QStringLiteral("%1,%2").arg(value / 100).arg(value % 100, 2, 10, QLatin1Char('0'));
}

bool PaintRateCards(QPagedPaintDevice& device, const std::vector<CRateCardPage>& pages, const QString& database,
                    const QDate& printedOn) {
  // The layout is set before painting begins and before the width and height are read, because the
  // margins decide the printable size. It replaces the paper and orientation the device had.
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12)));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const QString footer = QStringLiteral("Base : %1    Imprimé le %2").arg(database, printedOn.toString(QStringLiteral("dd/MM/yyyy")));
  const QRectF area(0, 0, device.width(), device.height());
  for (size_t i = 0; i < pages.size(); ++i) {
    // Beginning the painter already opens the first page, so a new one is asked for only from the
    // second card on.
    if (i > 0 && !device.newPage()) return false;
    PaintPage(painter, area, pages[i], footer);
  }
  return painter.end();
}

namespace {

bool AskForPrinter(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Imprimer la grille"));
  return dialog.exec() == QDialog::Accepted;
}

// The static is created on first use and returned by reference, so SetPrinterChooser can replace
// what ChoosePrinter calls.
PrinterChooser& Chooser() {
  static PrinterChooser chooser = AskForPrinter;
  return chooser;
}

}  // namespace

bool ChoosePrinter(QPrinter& printer, QWidget* parent) { return Chooser()(printer, parent); }

PrinterChooser SetPrinterChooser(PrinterChooser chooser) {
  PrinterChooser previous = std::move(Chooser());
  // An empty function restores the standard dialog, so the chooser can always be called. The
  // caller gets the previous one back and can reinstate it later.
  Chooser() = chooser ? std::move(chooser) : PrinterChooser(AskForPrinter);
  return previous;
}
