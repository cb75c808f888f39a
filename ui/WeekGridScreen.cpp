#include "ui/WeekGridScreen.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <utility>

#include "platform/ui/FitText.h"

namespace {

// After the event that gave the field the focus (a click places the cursor
// once the focus is in).
void SelectAllSoon(QLineEdit* edit) { QTimer::singleShot(0, edit, [edit] { edit->selectAll(); }); }

template <class F>
void Connect(QAbstractButton* button, F handler) {
  QObject::connect(button, &QAbstractButton::clicked, button, handler);
}

}  // namespace

void CWeekGridScreen::Bind(const CDialog& dlg, int firstDay, int firstSlot, int dupliquer, int supprimerJour) {
  for (int day = 0; day < kDays; ++day) m_dayButtons[Index(day)] = dlg.Control<QRadioButton>(firstDay + day);
  for (int s = 0; s < kSlots; ++s) m_slotEdits[Index(s)] = dlg.Control<QLineEdit>(firstSlot + s);
  m_dupliquer = dlg.Control<QPushButton>(dupliquer);
  m_supprimerJour = dlg.Control<QPushButton>(supprimerJour);
}

void CWeekGridScreen::AddDayShortcuts(CDialog& dlg) {
  for (const auto& [keys, step] : {std::pair{Qt::CTRL | Qt::Key_PageUp, -1}, std::pair{Qt::CTRL | Qt::Key_PageDown, 1}}) {
    auto* shortcut = new QShortcut(QKeySequence(keys), &dlg);
    QObject::connect(shortcut, &QShortcut::activated, &dlg, [this, step = step] { StepDay(step); });
  }
}

bool CWeekGridScreen::HandleSlotEvent(QObject* watched, QEvent* event) {
  const int slot = SlotOf(watched);
  if (slot < 0) return false;
  if (event->type() == QEvent::FocusIn) {
    SelectAllSoon(m_slotEdits[Index(slot)]);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  int to = -1;
  switch (key->key()) {
    case Qt::Key_Left: to = slot - 1; break;
    case Qt::Key_Right: to = slot + 1; break;
    case Qt::Key_Up: to = slot - kColumns; break;
    case Qt::Key_Down: to = slot + kColumns; break;
    case Qt::Key_PageUp: to = slot - kColumns * 4; break;
    case Qt::Key_PageDown: to = slot + kColumns * 4; break;
    default: return false;
  }
  if (to >= 0 && to < kSlots) FocusSlot(to);
  return true;
}

void CWeekGridScreen::FocusSlot(int slot) {
  QLineEdit* edit = m_slotEdits[Index(slot)];
  if (!edit->isEnabled()) return;
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

void CWeekGridScreen::Attach() {
  for (int day = 0; day < kDays; ++day) Connect(m_dayButtons[Index(day)], [this, day] { OnJour(day); });
  Connect(m_dupliquer, [this] { OnDupliquer(); });
  Connect(m_supprimerJour, [this] { OnSupprimerJour(); });
}

void CWeekGridScreen::SelectDay(int day) {
  m_day = day;
  m_dayButtons[Index(day)]->setChecked(true);
}

void CWeekGridScreen::Exchange(CDataExchange* pDX) {
  ExchangeSlots(pDX, m_slots);
  if (pDX->SaveAndValidate()) return;
  for (int s = 0; s < kSlots; ++s) {
    m_shown[Index(s)].Shown(m_slotEdits[Index(s)], m_slots[Index(s)]);
    FitText(m_slotEdits[Index(s)]);
  }
}

bool CWeekGridScreen::PeekSlots(std::array<std::uint32_t, kSlots>& values) const {
  CDataExchange quiet(/*saveAndValidate=*/true, /*quiet=*/true);
  try {
    ExchangeSlots(&quiet, values);
  } catch (const CDataExchangeFailure&) {
    return false;
  }
  return true;
}

QRect CWeekGridScreen::Area() const {
  QRect area = m_dupliquer->geometry().united(m_supprimerJour->geometry());
  for (const QRadioButton* button : m_dayButtons) area = area.united(button->geometry());
  for (const QLineEdit* edit : m_slotEdits) area = area.united(edit->geometry());
  return area;
}

void CWeekGridScreen::Enable(bool days, bool editing) const {
  for (QRadioButton* button : m_dayButtons) button->setEnabled(days);
  m_dupliquer->setEnabled(editing);
  m_supprimerJour->setEnabled(editing);
  for (QLineEdit* edit : m_slotEdits) edit->setEnabled(editing);
}

int CWeekGridScreen::SlotOf(const QObject* control) const {
  for (int s = 0; s < kSlots; ++s)
    if (m_slotEdits[Index(s)] == control) return s;
  return -1;
}

// The day before or after, as its button would show it; the field that has
// the focus keeps it, its new value selected.
void CWeekGridScreen::StepDay(int step) {
  const int day = m_day + step;
  if (day < 0 || day >= kDays || !m_dayButtons[Index(day)]->isEnabled()) return;
  m_dayButtons[Index(day)]->click();
  for (QLineEdit* edit : m_slotEdits)
    if (edit->hasFocus()) edit->selectAll();
}

void CWeekGridScreen::ExchangeSlots(CDataExchange* pDX, std::array<std::uint32_t, kSlots>& values) const {
  for (int s = 0; s < kSlots; ++s) {
    if (pDX->SaveAndValidate() && m_shown[Index(s)].Untouched(m_slotEdits[Index(s)], values[Index(s)])) continue;
    DDX_Text(pDX, m_slotEdits[Index(s)], values[Index(s)]);
    DDV_MinMaxUInt(pDX, values[Index(s)], 0, m_maxValue);
  }
}

// While editing, the day on screen is taken before another is shown; a value
// that fails its check keeps the user on that day.
void CWeekGridScreen::OnJour(int day) {
  if (m_host.IsEditing() && !m_host.TakeScreen()) {
    SelectDay(m_day);
    return;
  }
  m_day = day;
  m_host.ShowScreen();
}

// Copies the day to the next one and moves there, Sunday wrapping to Monday:
// six presses from Monday give the whole week Monday's prices.
void CWeekGridScreen::OnDupliquer() {
  if (!m_host.IsEditing() || !m_host.TakeScreen()) return;
  const int next = (m_day + 1) % kDays;
  m_host.CopyEditedDay(m_day, next);
  SelectDay(next);
  m_host.ShowScreen();
}

// Empties the edited day without reading the screen first: whatever was
// typed since the last take is replaced by the edited period's values.
void CWeekGridScreen::OnSupprimerJour() {
  if (!m_host.IsEditing()) return;
  m_host.ClearEditedDay(m_day);
  m_host.ShowScreen();
}
