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

#include <QRect>
#include <array>
#include <cstdint>

#include "model/GrilleJour.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/DataExchange.h"

class QAbstractButton;
class QEvent;
class QLineEdit;
class QObject;
class QPushButton;
class QRadioButton;

// What the grid needs from the dialog that owns it.
class CWeekGridHost {
 public:
  // Modify or add mode: the screen belongs to the edited period.
  virtual bool IsEditing() const = 0;
  // Reads and checks every screen value into the edited period; false (the
  // prompt shown, the focus on the field) when one fails.
  virtual bool TakeScreen() = 0;
  // Shows the current day of the period on display.
  virtual void ShowScreen() = 0;
  // In the edited period's week: a day's values copied over another's, and
  // a day emptied.
  virtual void CopyEditedDay(int from, int to) = 0;
  virtual void ClearEditedDay(int day) = 0;

 protected:
  ~CWeekGridHost() = default;
};

class CWeekGridScreen {
 public:
  CWeekGridScreen(CWeekGridHost& host, std::uint32_t maxValue) : m_host(host), m_maxValue(maxValue) {}

  // Binds the grid's controls, once the dialog's controls exist; TIds names
  // them. The days and the slots must follow each other in the template.
  template <class TIds>
  void Bind(const CDialog& dlg) {
    static_assert(TIds::IDC_DIMANCHE - TIds::IDC_LUNDI + 1 == kDays, "seven day buttons in a row");
    static_assert(TIds::IDC_DERNIER_CRENEAU - TIds::IDC_PREMIER_CRENEAU + 1 == kSlots, "48 slot edits in a row");
    Bind(dlg, TIds::IDC_LUNDI, TIds::IDC_PREMIER_CRENEAU, TIds::IDC_DUPLIQUER, TIds::IDC_SUPPRIMER_JOUR);
  }

  // Ctrl+PgUp and Ctrl+PgDown show the previous and the next day, as a
  // click on its button would.
  void AddDayShortcuts(CDialog& dlg);

  // The 48 fields at the keyboard, while editing: Left and Right go to the
  // previous and next field in reading order (on to the row before or after
  // at the ends), Up and Down to the field above and below (6 slots, three
  // hours, apart), PgUp and PgDown four rows up and down (twelve hours: from
  // a morning slot to the same slot in the evening). A field reached by a
  // key, a click or Tab has its whole value selected, so typing replaces
  // it. Returns true for an event it has handled.
  bool HandleSlotEvent(QObject* watched, QEvent* event);

  // Puts the focus on a slot's field with its value selected.
  void FocusSlot(int slot);

  // Connects the day buttons.
  void Attach();

  std::uint32_t MaxValue() const { return m_maxValue; }
  // Makes day current and checks its radio button (nothing is shown).
  void SelectDay(int day);

  // Screen values from the current day of week, or all zero.
  template <class TValue>
  void ShowDay(const CSemaine<TValue>& week) {
    for (int s = 0; s < kSlots; ++s) m_slots[Index(s)] = week[Index(m_day)][s];
  }
  void ShowZeros() { m_slots.fill(0); }
  // Screen values into the current day of week; a narrower value type keeps
  // the low bits, which the range check has already made lossless.
  template <class TValue>
  void TakeDay(CSemaine<TValue>& week) const {
    for (int s = 0; s < kSlots; ++s) week[Index(m_day)][s] = static_cast<TValue>(m_slots[Index(s)]);
  }

  // The 48 slots, in slot order, each checked against 0..maxValue unless the
  // user left it as shown.
  void Exchange(CDataExchange* pDX);

  // What the current day of week would be with the screen taken, when every
  // slot on screen passes its check: checked without a word, and nothing of
  // the grid or the screen values changes. False, week untouched, otherwise.
  template <class TValue>
  bool PeekDay(CSemaine<TValue>& week) const {
    std::array<std::uint32_t, kSlots> values{};
    if (!PeekSlots(values)) return false;
    for (int s = 0; s < kSlots; ++s) week[Index(m_day)][s] = static_cast<TValue>(values[Index(s)]);
    return true;
  }

  // Where the grid's controls lie in the dialog: the day buttons, the day's
  // own buttons and the slots.
  QRect Area() const;

  // Day buttons when a period is on display; the slots and the day's own
  // buttons only while one is being edited.
  void Enable(bool days, bool editing) const;

 private:
  static constexpr int kColumns = 6;  // fields in a row on screen
  static size_t Index(int i) { return static_cast<size_t>(i); }

  void Bind(const CDialog& dlg, int firstDay, int firstSlot, int dupliquer, int supprimerJour);
  int SlotOf(const QObject* control) const;
  void StepDay(int step);
  bool PeekSlots(std::array<std::uint32_t, kSlots>& values) const;
  void ExchangeSlots(CDataExchange* pDX, std::array<std::uint32_t, kSlots>& values) const;
  void OnJour(int day);
  void OnDupliquer();
  void OnSupprimerJour();

  CWeekGridHost& m_host;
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
