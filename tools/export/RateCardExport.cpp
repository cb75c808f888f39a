/*
 * Finds the tariff period that applies to a station and city on a given day and paints it as a
 * PDF. The names, the periods and the choice of period are all settled before the output is
 * opened, so a failure there never touches the destination. The drawing then goes into a QSaveFile
 * that is committed last.
 */
#include "tools/export/RateCardExport.h"

#include <QPdfWriter>

#include "model/Connection.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"
#include "import/WholeFile.h"
#include "ui/RateCard.h"

namespace {

template <class TList>
std::optional<QString> NameOf(std::int32_t number) {
  TList list;
  if (!list.Load()) return std::nullopt;
  for (int i = 0; i < list.GetSize(); ++i)
    if (list[i].NrUnique == number) return list[i].Libelle.ToQString();
  return std::nullopt;
}

}  // namespace

CRateCardOutcome ExportRateCard(std::int32_t station, std::int32_t ville, const COleDateTime& on, const QString& file,
                                bool replace) {
  CRateCardOutcome outcome;
  const std::optional<QString> stationName = NameOf<CStationList>(station);
  const std::optional<QString> villeName = NameOf<CVilleList>(ville);
  if (!stationName || !villeName) {
    outcome.message = !stationName ? QStringLiteral("Aucune station n'a le numéro %1.").arg(station)
                                   : QStringLiteral("Aucune ville n'a le numéro %1.").arg(ville);
    return outcome;
  }
  CTarifList periods;
  if (!periods.Load(station, ville)) {
    outcome.message = QStringLiteral("Lecture des tarifs impossible.");
    return outcome;
  }
  const CTarif* inForce = nullptr;  // the list is sorted by start date
  // The last match wins, so the loop has no early exit and relies on the ascending order. With
  // periods from 01/01 and 01/07, 15/03 selects the first and 01/07 itself the second. inForce
  // points into periods, which must stay alive and unchanged until the page is filled.
  for (int i = 0; i < periods.GetSize(); ++i)
    if (periods[i].DateDebut <= on) inForce = &periods[i];
  if (!inForce) {
    outcome.message = QStringLiteral("Aucune période de tarifs de %1 à %2 n'est en vigueur le %3.")
                          .arg(*stationName, *villeName, on.Format("%d/%m/%Y").ToQString());
    return outcome;
  }
  CRateCardPage page;
  page.station = *stationName;
  page.ville = *villeName;
  page.debut = inForce->DateDebut;
  page.fraisAntenne = inForce->FraisAntenne;
  page.values = inForce->Grille;

  QSaveFile out;
  if (!OpenWholeFile(out, file, replace, outcome.message)) return outcome;
  {
    // The inner block destroys the PDF writer before out is committed, so nothing can still be
    // writing to it. If drawing fails, the return drops out uncommitted.
    QPdfWriter pdf(&out);
    pdf.setTitle(QStringLiteral("Grille tarifaire — %1 — %2").arg(page.station, page.ville));
    pdf.setCreator(QStringLiteral("Kestrane"));
    if (!PaintRateCards(pdf, {page}, QString::fromStdString(CurrentDatabase().Display()), QDate::currentDate())) {
      outcome.message = QStringLiteral("Dessin de la grille impossible.");
      return outcome;
    }
  }
  outcome.ok = CommitWholeFile(out, outcome.message);
  return outcome;
}
