#include "tests/ui/tarifs/TarifsDialogDriver.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <stdexcept>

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
  if (m_dlg->HasEnded()) return;
  m_dlg->show();
  m_dlg->activateWindow();
  if (!QTest::qWaitForWindowActive(m_dlg.get())) throw std::runtime_error("the editor never got the keyboard");
}

using Ids = res::DlgTarifs;

void TarifsDialogDriver::Click(int id) { QTest::mouseClick(FindControl(*m_dlg, id), Qt::LeftButton); }

// Radio buttons react to clicks on their circle.
void TarifsDialogDriver::ClickDay(int day) {
  QWidget* radio = FindControl(*m_dlg, Ids::IDC_LUNDI + day);
  QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

void TarifsDialogDriver::Type(int id, const QString& digits) {
  QWidget* edit = FindControl(*m_dlg, id);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, digits);
}

void TarifsDialogDriver::Key(int id, int key) { QTest::keyClick(FindControl(*m_dlg, id), static_cast<Qt::Key>(key)); }

QString TarifsDialogDriver::Text(int id) const { return FindControl<QLineEdit>(*m_dlg, id)->text(); }

QDate TarifsDialogDriver::Date() const { return FindControl<QDateEdit>(*m_dlg, Ids::IDC_DEBUT)->date(); }

bool TarifsDialogDriver::Enabled(int id) const { return FindControl(*m_dlg, id)->isEnabled(); }

bool TarifsDialogDriver::Checked(int id) const { return FindControl<QAbstractButton>(*m_dlg, id)->isChecked(); }

std::set<int> TarifsDialogDriver::EnabledIds() const {
  std::set<int> on;
  for (int id : AllControlIds())
    if (Enabled(id)) on.insert(id);
  return on;
}

void TarifsDialogDriver::Press(int key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = m_dlg->focusWidget();
  QTest::keyClick(target ? target : m_dlg.get(), static_cast<Qt::Key>(key), modifiers);
}

void TarifsDialogDriver::TypeKeys(const QString& text) {
  for (QChar c : text) {
    QWidget* target = m_dlg->focusWidget();
    QTest::sendKeyEvent(QTest::Click, target ? target : m_dlg.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

int TarifsDialogDriver::FocusId() const {
  const QWidget* focus = m_dlg->focusWidget();
  // The date picker's own edit has the focus for it.
  while (focus && focus->objectName().isEmpty() && focus->parentWidget() != m_dlg.get()) focus = focus->parentWidget();
  bool ok = false;
  const int id = focus ? focus->objectName().toInt(&ok) : -1;
  return ok ? id : -1;
}

bool TarifsDialogDriver::TabTo(int id, bool backwards) {
  for (int i = 0; i < 80 && FocusId() != id; ++i) Press(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
  return FocusId() == id;
}

std::set<int> AllControlIds() {
  std::set<int> ids = {IDOK,
                       IDCANCEL,
                       Ids::IDC_MEMORISER,
                       Ids::IDC_VILLE,
                       Ids::IDC_STATION,
                       Ids::IDC_DEBUT,
                       Ids::IDC_PREMIER,
                       Ids::IDC_PRECEDENT,
                       Ids::IDC_SUIVANT,
                       Ids::IDC_DERNIER,
                       Ids::IDC_AJOUTER,
                       Ids::IDC_MODIFIER,
                       Ids::IDC_SUPPRIMER_PERIODE,
                       Ids::IDC_FRAIS_ANTENNE,
                       Ids::IDC_DUPLIQUER,
                       Ids::IDC_SUPPRIMER_JOUR};
  for (int id = Ids::IDC_LUNDI; id <= Ids::IDC_DIMANCHE; ++id) ids.insert(id);
  for (int s = 0; s < kSlots; ++s) ids.insert(Slot(s));
  return ids;
}
