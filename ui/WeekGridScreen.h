#pragma once
// One day of a week grid on screen, shared by the tariff editor (32-bit
// prices) and the GRP editor (16-bit values): the day radio buttons
// 1013 "Lu" to 1019 "Di", the 48 slot edits 1023 to 1070 (slot s in
// 1023 + s, 8 rows of 6 beside the row labels "05:00 - 07:30" …), and the
// day buttons 1020 "Dupliquer" and 1022 "Supprimer".
//
// The screen always shows one day of one period. Which period, and whether
// the user may change it, is the owning dialog's business: the grid asks
// its host. On screen every slot is an unsigned 32-bit value whatever the
// period's value type, so a stored value the editor would refuse is still
// shown as stored, and refused when it is read back.

#include <QAbstractButton>
#include <array>
#include <cstdint>

#include "platform/ui/CDialog.h"
#include "platform/ui/DataExchange.h"
#include "model/GrilleJour.h"

inline constexpr int IDC_LUNDI = 1013;  // Monday; day d is IDC_LUNDI + d
inline constexpr int IDC_DIMANCHE = IDC_LUNDI + kDays - 1;
inline constexpr int IDC_DUPLIQUER = 1020;
inline constexpr int IDC_SUPPRIMER_JOUR = 1022;
inline constexpr int IDC_PREMIER_CRENEAU = 1023;  // slot s is IDC_PREMIER_CRENEAU + s
inline constexpr int IDC_DERNIER_CRENEAU = IDC_PREMIER_CRENEAU + kSlots - 1;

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
  CWeekGridScreen(CDialog& dlg, CWeekGridHost<TValue>& host, std::uint32_t maxValue)
      : m_dlg(dlg), m_host(host), m_maxValue(maxValue) {}

  // Connects the day buttons, once the dialog's controls exist.
  void Attach() {
    for (int day = 0; day < kDays; ++day)
      Connect(IDC_LUNDI + day, [this, day] { OnJour(day); });
    Connect(IDC_DUPLIQUER, [this] { OnDupliquer(); });
    Connect(IDC_SUPPRIMER_JOUR, [this] { OnSupprimerJour(); });
  }

  int Day() const { return m_day; }
  // Makes day current and checks its radio button (nothing is shown).
  void SelectDay(int day) {
    m_day = day;
    m_dlg.CheckRadioButton(IDC_LUNDI, IDC_DIMANCHE, IDC_LUNDI + day);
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

  // The 48 slots, in slot order, each checked against 0..maxValue.
  void Exchange(CDataExchange* pDX) {
    for (int s = 0; s < kSlots; ++s) {
      DDX_Text(pDX, IDC_PREMIER_CRENEAU + s, m_slots[Index(s)]);
      DDV_MinMaxUInt(pDX, m_slots[Index(s)], 0, m_maxValue);
    }
  }

  // Day buttons when a period is on display; the slots and the day's own
  // buttons only while one is being edited.
  void Enable(bool days, bool editing) const {
    for (int id = IDC_LUNDI; id <= IDC_DIMANCHE; ++id) m_dlg.EnableItem(id, days);
    m_dlg.EnableItem(IDC_DUPLIQUER, editing);
    m_dlg.EnableItem(IDC_SUPPRIMER_JOUR, editing);
    for (int id = IDC_PREMIER_CRENEAU; id <= IDC_DERNIER_CRENEAU; ++id) m_dlg.EnableItem(id, editing);
  }

 private:
  static size_t Index(int i) { return static_cast<size_t>(i); }

  template <class F>
  void Connect(int id, F handler) {
    if (auto* button = m_dlg.Item<QAbstractButton>(id))
      QObject::connect(button, &QAbstractButton::clicked, &m_dlg, handler);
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

  CDialog& m_dlg;
  CWeekGridHost<TValue>& m_host;
  std::uint32_t m_maxValue;
  int m_day = 0;  // 0 = Monday
  std::array<std::uint32_t, kSlots> m_slots{};
};
