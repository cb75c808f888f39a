#include "ui/DlgTarifs.h"

#include <QLineEdit>

using Ids = res::DlgTarifs;

CDlgTarifs::CDlgTarifs(QWidget* parent) : CPeriodEditor(Ids::IDD, kPrixMax, parent) {}

void CDlgTarifs::BindControls() {
  BindPeriodControls<Ids>();
  // The fee edit has no change handler: typing a fee only changes the text,
  // never the mode, so "Mémoriser" after "Ajouter" always adds.
  m_fraisEdit = Control<QLineEdit>(Ids::IDC_FRAIS_ANTENNE);
}

// DateFin records the day the period was created; the fee stays as the
// edited period last held it.
void CDlgTarifs::StartNewPeriod(CTarif& edited, const COleDateTime& now) { edited.DateFin = now; }

// A stored fee outside 0..10000 (the column holds 16 bits: another program
// may have written one) is kept while the user leaves it alone.
void CDlgTarifs::ExchangeOwnFields(CDataExchange* pDX) {
  if (pDX->SaveAndValidate() && m_shownFee.Untouched(m_fraisEdit, m_screenFee)) return;
  DDX_Text(pDX, m_fraisEdit, m_screenFee);
  DDV_MinMaxInt(pDX, m_screenFee, 0, kFraisMax);
  if (!pDX->SaveAndValidate()) m_shownFee.Shown(m_fraisEdit, m_screenFee);
}

// A pair without periods shows the usual fee.
void CDlgTarifs::ShowOwnFields(const CTarif* source) { m_screenFee = source ? source->FraisAntenne : kFraisParDefaut; }

void CDlgTarifs::EnableOwnFields(bool editing) { m_fraisEdit->setEnabled(editing); }
