/*
 * Sets up two discount editors over one shared schedule editor, which does the paging and saving.
 * The table given to the constructor passes through the base into its store, and StoreTable reads
 * it back from there, so the editor keeps no copy of the choice. The tier functions serve both
 * dialogs alike.
 */
#include "ui/DlgRemise.h"

#include <QLineEdit>

namespace {

// The financial discount template is the spot discount template under
// another caption: one set of ids serves both.
using Spot = res::DlgRemiseSpot;
using Financiere = res::DlgRemiseFinanciere;
// CRemiseSchedule takes its ids from the spot template alone, so an id that differed in the other
// would stop the build here instead of binding a wrong control.
static_assert(Spot::IDC_AJOUTER_LISTE == Financiere::IDC_AJOUTER_LISTE &&
              Spot::IDC_SUPPRIMER_LISTE == Financiere::IDC_SUPPRIMER_LISTE &&
              Spot::IDC_MODIFIER_LISTE == Financiere::IDC_MODIFIER_LISTE && Spot::IDC_DEBUT == Financiere::IDC_DEBUT &&
              Spot::IDC_PREMIER == Financiere::IDC_PREMIER && Spot::IDC_PRECEDENT == Financiere::IDC_PRECEDENT &&
              Spot::IDC_SUIVANT == Financiere::IDC_SUIVANT && Spot::IDC_DERNIER == Financiere::IDC_DERNIER &&
              Spot::IDC_PALIER == Financiere::IDC_PALIER && Spot::IDC_COEFFICIENT == Financiere::IDC_COEFFICIENT &&
              Spot::IDC_LISTE == Financiere::IDC_LISTE && Spot::IDC_AJOUTER_LIGNE == Financiere::IDC_AJOUTER_LIGNE &&
              Spot::IDC_MODIFIER_LIGNE == Financiere::IDC_MODIFIER_LIGNE &&
              Spot::IDC_SUPPRIMER_LIGNE == Financiere::IDC_SUPPRIMER_LIGNE);

}  // namespace

void CRemiseSchedule::ExchangeKey(CDataExchange* pDX, QLineEdit* edit, std::int32_t& palier) {
  DDX_Text(pDX, edit, palier);
  // Checked after the exchange, on the value just read: 99999999 passes, 100000000 is refused.
  DDV_MinMaxInt(pDX, palier, 0, kPalierMax);
}

QString CRemiseSchedule::Line(const CPalier& palier) {
  // asprintf ignores the locale, so the decimal separator is a point: palier 5000 at 2.5 gives
  // "5000", a tab, "2.50%".
  return QString::asprintf("%d\t%3.02f%%", palier.Palier, static_cast<double>(palier.Coefficient));
}

CDlgRemise::CDlgRemise(int templateId, CRemiseList::Table table, const char* sameDateMessage, QWidget* parent)
    : CScheduleEditor({templateId, sameDateMessage, "Cette remise"}, parent, table) {}

std::string CDlgRemise::StoreTable() const {
  // The binding names differ from the enumerators: RemiseSpot goes with CTblPrimes,
  // RemiseFinanciere with CTblVolumes.
  return m_store.GetTable() == CRemiseList::Table::RemiseSpot ? TableOf<CTblPrimes>() : TableOf<CTblVolumes>();
}

// "Un prime", "le même date", "exist" (sic): the program's own words, which
// users know and search for.
CDlgRemiseSpot::CDlgRemiseSpot(QWidget* parent)
    : CDlgRemise(Spot::IDD, CRemiseList::Table::RemiseSpot, "Un prime avec le même date exist déjà", parent) {}

CDlgRemiseFinanciere::CDlgRemiseFinanciere(QWidget* parent)
    : CDlgRemise(Financiere::IDD, CRemiseList::Table::RemiseFinanciere, "Un Volume avec le même date exist déjà",
                 parent) {}
