#include "tests/ui/tarifs/TarifsDialogDriver.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

CTarif MakeTarif(std::int32_t nrStation, std::int32_t nrVille, COleDateTime start, std::int32_t fee) {
  CTarif t;
  t.NrStation = nrStation;
  t.NrVille = nrVille;
  t.DateDebut = start;
  t.DateFin = start;
  t.FraisAntenne = fee;
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) t.Grille[static_cast<size_t>(d)][s] = Price(d, s);
  return t;
}

std::uint32_t Price(int day, int slot) { return static_cast<std::uint32_t>(1000 * (day + 1) + slot); }

void StoreTarif(const CTarif& tarif) {
  CTarifList list;
  if (!list.Add(tarif)) throw std::runtime_error("fixture period not stored");
}

TarifsDialogDriver::TarifsDialogDriver() : m_dlg(std::make_unique<CDlgTarifs>()) {
  m_dlg->Create();
  if (!m_dlg->HasEnded()) m_dlg->show();
}

void TarifsDialogDriver::Click(int id) {
  QTest::mouseClick(m_dlg->GetDlgItem(id), Qt::LeftButton);
}

// Radio buttons react to clicks on their circle.
void TarifsDialogDriver::ClickDay(int day) {
  QWidget* radio = m_dlg->GetDlgItem(IDC_LUNDI + day);
  QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

void TarifsDialogDriver::Type(int id, const QString& digits) {
  QWidget* edit = m_dlg->GetDlgItem(id);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, digits);
}

void TarifsDialogDriver::Key(int id, int key) { QTest::keyClick(m_dlg->GetDlgItem(id), static_cast<Qt::Key>(key)); }

QString TarifsDialogDriver::Text(int id) const { return m_dlg->Item<QLineEdit>(id)->text(); }

QDate TarifsDialogDriver::Date() const { return m_dlg->Item<QDateEdit>(1003)->date(); }

bool TarifsDialogDriver::Enabled(int id) const { return m_dlg->GetDlgItem(id)->isEnabled(); }

bool TarifsDialogDriver::Checked(int id) const { return m_dlg->Item<QAbstractButton>(id)->isChecked(); }

std::set<int> TarifsDialogDriver::EnabledIds() const {
  std::set<int> on;
  for (int id : AllControlIds())
    if (Enabled(id)) on.insert(id);
  return on;
}

std::set<int> AllControlIds() {
  std::set<int> ids = {1, 2, 3};
  for (int id = 1001; id <= 1072; ++id)
    if (id != 1004 && id != 1010 && id != 1011 && id != 1012) ids.insert(id);
  return ids;
}
