/*
 * Moves an index owned by the dialog and enables the four paging buttons to match. A click or
 * shortcut reaches Go, which asks for the current count, writes the new index and then runs the
 * owner's callback. Bind must come before Attach and Enable, since both use the button pointers.
 */
#include "ui/DatedListPager.h"

#include <QKeySequence>

CDatedListPager::CDatedListPager(int& current, std::function<int()> count)
    : m_current(current), m_count(std::move(count)) {}

void CDatedListPager::Attach(CDialog& dlg, std::function<void()> moved) {
  m_moved = std::move(moved);
  // Indexed by the value of Move, so the order must follow that enum.
  const Qt::Key keys[] = {Qt::Key_Home, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End};
  for (Move move : {Move::First, Move::Previous, Move::Next, Move::Last}) {
    QPushButton* button = m_buttons[static_cast<size_t>(move)];
    QObject::connect(button, &QPushButton::clicked, button, [this, move] { Go(move); });
    dlg.AddShortcut(QKeySequence(Qt::ALT | keys[static_cast<size_t>(move)]), button);
  }
}

// With 5 entries, Next from 4 stays at 4. From -1, no entry, Last goes to 4 while the other moves
// stay at -1.
int CDatedListPager::Destination(Move move, int current, int count) {
  const int last = count - 1;
  switch (move) {
    case Move::First:
      return current > 0 ? 0 : current;
    case Move::Previous:
      return current > 0 ? current - 1 : current;
    case Move::Next:
      return current >= 0 && current < last ? current + 1 : current;
    case Move::Last:
      return count > 0 ? last : current;
  }
  return current;
}

void CDatedListPager::Go(Move move) {
  m_current = Destination(move, m_current, m_count());
  if (m_moved) m_moved();
}

void CDatedListPager::Enable(bool browsing) const {
  // An index of -1 or one past a shortened list disables all four. With 3 entries, index 0 enables
  // only the forward pair and index 1 enables both pairs.
  const int count = m_count();
  const bool onEntry = browsing && m_current >= 0 && m_current < count;
  const bool earlier = onEntry && m_current > 0;
  const bool later = onEntry && m_current < count - 1;
  m_buttons[static_cast<size_t>(Move::First)]->setEnabled(earlier);
  m_buttons[static_cast<size_t>(Move::Previous)]->setEnabled(earlier);
  m_buttons[static_cast<size_t>(Move::Next)]->setEnabled(later);
  m_buttons[static_cast<size_t>(Move::Last)]->setEnabled(later);
}
