/*
 * Each function asks the user for a destination first, returns without a word if the choice is
 * abandoned, then passes the work on and shows a message built from the result.
 */
#include "ui/GridOutput.h"

#include <QDir>
#include <QPrinter>

#include "model/Connection.h"
#include "platform/Message.h"
#include "platform/ui/FileDialog.h"

void PrintRateCard(QWidget* parent, const CRateCardPage& page) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(QStringLiteral("Grille — %1 — %2").arg(page.station, page.ville));
  if (!ChoosePrinter(printer, parent)) return;
  // With a single page, false means that painting could not begin on the chosen printer or did not
  // end properly.
  if (!PaintRateCards(printer, {page}, QString::fromStdString(CurrentDatabase().Display()), QDate::currentDate()))
    ShowMessage(QStringLiteral("Impression impossible : l'imprimante n'a pas pu être ouverte."));
}

void ExportKeyPeriods(QWidget* parent, CTransferKind kind, std::int32_t station, std::int32_t ville,
                      std::int32_t cible) {
  const QString path = ChooseFileToSave(parent, TransferFileName(kind, station, ville, cible));
  // An empty path stops here, before anything is read or written.
  if (path.isEmpty()) return;
  const CExportOutcome outcome = ExportKeyFile(kind, station, ville, cible, path);
  if (!outcome.ok) {
    ShowMessage(outcome.message);
    return;
  }
  ShowMessage(QStringLiteral("%1 période(s) exportée(s) dans %2").arg(outcome.periods).arg(QDir::toNativeSeparators(path)));
}
