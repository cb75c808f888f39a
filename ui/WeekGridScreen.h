#pragma once
// One day of a week grid on screen, shared by the tariff editor (32-bit
// prices) and the GRP editor (16-bit values): the day radio buttons "Lu" to
// "Di" (IDC_LUNDI to IDC_DIMANCHE), the 48 slot edits (slot s in
// IDC_PREMIER_CRENEAU + s, 8 rows of 6 beside the row labels "05:00 - 07:30"
// …), and the day buttons "Dupliquer" (IDC_DUPLIQUER) and "Supprimer"
// (IDC_SUPPRIMER_JOUR) of the editor's template.
//
// The screen always shows one day of one period. Which period, and whether
// the user may change it, is the owning dialog's business: the grid asks
// its host. On screen every slot is an unsigned 32-bit value whatever the
// period's value type, so a stored value the editor would refuse (a price
// above 99999 that the global import wrote, a GRP value above 32768) is shown
// whole, in a smaller font if the field is too narrow for it, and kept as it
// is when the user leaves it alone: the range check is for what the user
// types, never for what the database already holds.

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <utility>
#include <array>
#include <cstdint>

#include "model/GrilleJour.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FitText.h"

// What the grid needs from the dialog that owns it.
template <class TValue>
class CWeekGridHost {
 public:
  virtual ~CWeekGridHost() = default;
  // Modify or add mode: the screen belongs to the edited period.
  virtual bool IsEditing() const = 0;
  // Reads and checks every screen value into the edited period; false (the
  // prompt shown, the focus on the field) when one fails.
  virtual bool TakeScreen() = 0;
  // Shows the current day of the period on display.
  virtual void ShowScreen() = 0;
  virtual CSemaine<TValue>& EditedWeek() = 0;
};

template <class TValue>
class CWeekGridScreen {
 public:
  CWeekGridScreen(CWeekGridHost<TValue>& host, std::uint32_t maxValue) : m_host(host), m_maxValue(maxValue) {}

  // Binds the grid's controls, once the dialog's controls exist; TIds names
  // them. The days and the slots must follow each other in the template.
  template <class TIds>
  void Bind(const CDialog& dlg) {
    static_assert(TIds::IDC_DIMANCHE - TIds::IDC_LUNDI + 1 == kDays, "seven day buttons in a row");
    static_assert(TIds::IDC_DERNIER_CRENEAU - TIds::IDC_PREMIER_CRENEAU + 1 == kSlots, "48 slot edits in a row");
    for (int day = 0; day < kDays; ++day) m_dayButtons[Index(day)] = dlg.Control<QRadioButton>(TIds::IDC_LUNDI + day);
    for (int s = 0; s < kSlots; ++s) m_slotEdits[Index(s)] = dlg.Control<QLineEdit>(TIds::IDC_PREMIER_CRENEAU + s);
    m_dupliquer = dlg.Control<QPushButton>(TIds::IDC_DUPLIQUER);
    m_supprimerJour = dlg.Control<QPushButton>(TIds::IDC_SUPPRIMER_JOUR);
  }

  // Ctrl+PgUp and Ctrl+PgDown show the previous and the next day, as a
  // click on its button would.
  void AddDayShortcuts(CDialog& dlg) {
    for (const auto& [keys, step] : {std::pair{Qt::CTRL | Qt::Key_PageUp, -1}, std::pair{Qt::CTRL | Qt::Key_PageDown, 1}}) {
      auto* shortcut = new QShortcut(QKeySequence(keys), &dlg);
      QObject::connect(shortcut, &QShortcut::activated, &dlg, [this, step = step] { StepDay(step); });
    }
  }

  // The 48 fields at the keyboard, while editing: Left and Right go to the
  // previous and next field in reading order (on to the row before or after
  // at the ends), Up and Down to the field above and below (6 slots, three
  // hours, apart), PgUp and PgDown four rows up and down (twelve hours: from
  // a morning slot to the same slot in the evening). A field reached by a
  // key, a click or Tab has its whole value selected, so typing replaces
  // it. Returns true for an event it has handled.
  bool HandleSlotEvent(QObject* watched, QEvent* event) {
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

  // Puts the focus on a slot's field with its value selected.
  void FocusSlot(int slot) {
    QLineEdit* edit = m_slotEdits[Index(slot)];
    if (!edit->isEnabled()) return;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
  }

  // Connects the day buttons.
  void Attach() {
    for (int day = 0; day < kDays; ++day) Connect(m_dayButtons[Index(day)], [this, day] { OnJour(day); });
    Connect(m_dupliquer, [this] { OnDupliquer(); });
    Connect(m_supprimerJour, [this] { OnSupprimerJour(); });
  }

  int Day() const { return m_day; }
  std::uint32_t MaxValue() const { return m_maxValue; }
  // Makes day current and checks its radio button (nothing is shown).
  void SelectDay(int day) {
    m_day = day;
    m_dayButtons[Index(day)]->setChecked(true);
  }

  // Screen values from the current day of week, or all zero.
  void ShowDay(const CSemaine<TValue>& week) {
    for (int s = 0; s < kSlots; ++s) m_slots[Index(s)] = week[Index(m_day)][s];
  }
  void ShowZeros() { m_slots.fill(0); }
  // Screen values into the current day of week; a narrower value type keeps
  // the low bits, which the range check has already made lossless.
  void TakeDay(CSemaine<TValue>& week) const {
    for (int s = 0; s < kSlots; ++s) week[Index(m_day)][s] = static_cast<TValue>(m_slots[Index(s)]);
  }

  // The 48 slots, in slot order, each checked against 0..maxValue unless the
  // user left it as shown.
  void Exchange(CDataExchange* pDX) {
    ExchangeSlots(pDX, m_slots);
    if (pDX->SaveAndValidate()) return;
    for (int s = 0; s < kSlots; ++s) {
      m_shown[Index(s)].Shown(m_slotEdits[Index(s)], m_slots[Index(s)]);
      FitText(m_slotEdits[Index(s)]);
    }
  }

  // What the current day of week would be with the screen taken, when every
  // slot on screen passes its check: checked without a word, and nothing of
  // the grid or the screen values changes. False, week untouched, otherwise.
  bool PeekDay(CSemaine<TValue>& week) const {
    std::array<std::uint32_t, kSlots> values{};
    CDataExchange quiet(/*saveAndValidate=*/true, /*quiet=*/true);
    try {
      ExchangeSlots(&quiet, values);
    } catch (const CDataExchangeFailure&) {
      return false;
    }
    for (int s = 0; s < kSlots; ++s) week[Index(m_day)][s] = static_cast<TValue>(values[Index(s)]);
    return true;
  }

  // Where the grid's controls lie in the dialog: the day buttons, the day's
  // own buttons and the slots.
  QRect Area() const {
    QRect area = m_dupliquer->geometry().united(m_supprimerJour->geometry());
    for (const QRadioButton* button : m_dayButtons) area = area.united(button->geometry());
    for (const QLineEdit* edit : m_slotEdits) area = area.united(edit->geometry());
    return area;
  }

  // Day buttons when a period is on display; the slots and the day's own
  // buttons only while one is being edited.
  void Enable(bool days, bool editing) const {
    for (QRadioButton* button : m_dayButtons) button->setEnabled(days);
    m_dupliquer->setEnabled(editing);
    m_supprimerJour->setEnabled(editing);
    for (QLineEdit* edit : m_slotEdits) edit->setEnabled(editing);
  }

 private:
  static constexpr int kColumns = 6;  // fields in a row on screen
  static size_t Index(int i) { return static_cast<size_t>(i); }

  int SlotOf(const QObject* control) const {
    for (int s = 0; s < kSlots; ++s)
      if (m_slotEdits[Index(s)] == control) return s;
    return -1;
  }

  // After the event that gave the field the focus (a click places the
  // cursor once the focus is in).
  static void SelectAllSoon(QLineEdit* edit) { QTimer::singleShot(0, edit, [edit] { edit->selectAll(); }); }

  // The day before or after, as its button would show it; the field that
  // has the focus keeps it, its new value selected.
  void StepDay(int step) {
    const int day = m_day + step;
    if (day < 0 || day >= kDays || !m_dayButtons[Index(day)]->isEnabled()) return;
    m_dayButtons[Index(day)]->click();
    for (QLineEdit* edit : m_slotEdits)
      if (edit->hasFocus()) edit->selectAll();
  }

  void ExchangeSlots(CDataExchange* pDX, std::array<std::uint32_t, kSlots>& values) const {
    for (int s = 0; s < kSlots; ++s) {
      if (pDX->SaveAndValidate() && m_shown[Index(s)].Untouched(m_slotEdits[Index(s)], values[Index(s)])) continue;
      DDX_Text(pDX, m_slotEdits[Index(s)], values[Index(s)]);
      DDV_MinMaxUInt(pDX, values[Index(s)], 0, m_maxValue);
    }
  }

  template <class F>
  static void Connect(QAbstractButton* button, F handler) {
    QObject::connect(button, &QAbstractButton::clicked, button, handler);
  }

  // While editing, the day on screen is taken before another is shown; a
  // value that fails its check keeps the user on that day.
  void OnJour(int day) {
    if (m_host.IsEditing() && !m_host.TakeScreen()) {
      SelectDay(m_day);
      return;
    }
    m_day = day;
    m_host.ShowScreen();
  }

  // Copies the day to the next one and moves there, Sunday wrapping to
  // Monday: six presses from Monday give the whole week Monday's prices.
  void OnDupliquer() {
    if (!m_host.IsEditing() || !m_host.TakeScreen()) return;
    CSemaine<TValue>& week = m_host.EditedWeek();
    const int next = (m_day + 1) % kDays;
    week[Index(next)] = week[Index(m_day)];
    SelectDay(next);
    m_host.ShowScreen();
  }

  // Empties the edited day without reading the screen first: whatever was
  // typed since the last take is replaced by the edited period's values.
  void OnSupprimerJour() {
    if (!m_host.IsEditing()) return;
    m_host.EditedWeek()[Index(m_day)].Clear();
    m_host.ShowScreen();
  }

  CWeekGridHost<TValue>& m_host;
  std::uint32_t m_maxValue;
  int m_day = 0;  // 0 = Monday
  std::array<std::uint32_t, kSlots> m_slots{};
  // What each slot showed last, and the value it stands for.
  std::array<CShownValue<std::uint32_t>, kSlots> m_shown{};

  std::array<QRadioButton*, kDays> m_dayButtons{};
  std::array<QLineEdit*, kSlots> m_slotEdits{};
  QPushButton* m_dupliquer = nullptr;
  QPushButton* m_supprimerJour = nullptr;
};
