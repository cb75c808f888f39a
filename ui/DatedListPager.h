#pragma once
// Paging through a list of dated entries (periods, format lists, discount
// schedules) kept in start-date order: the buttons "| <", "<<", ">>" and
// "> |" of the editor's template (IDC_PREMIER, IDC_PRECEDENT, IDC_SUIVANT,
// IDC_DERNIER) move the current entry, which the owning dialog then shows.
//
// The pager owns no list: it reads the owner's current index (-1 for none)
// and asks it for the number of entries, so it can never disagree with it.

#include <QPushButton>
#include <array>
#include <functional>

#include "platform/ui/CDialog.h"

class CDatedListPager {
 public:
  enum class Move { First, Previous, Next, Last };

  CDatedListPager(int& current, std::function<int()> count);

  // Binds the four buttons, once the dialog's controls exist; TIds names them.
  template <class TIds>
  void Bind(const CDialog& dlg) {
    m_buttons = {dlg.Control<QPushButton>(TIds::IDC_PREMIER), dlg.Control<QPushButton>(TIds::IDC_PRECEDENT),
                 dlg.Control<QPushButton>(TIds::IDC_SUIVANT), dlg.Control<QPushButton>(TIds::IDC_DERNIER)};
  }
  // Connects the buttons. After each move the owner's moved() runs (show the
  // entry, set the enabling). The keys Alt+Home, Alt+PgUp, Alt+PgDown and
  // Alt+End press them from anywhere in the dialog.
  void Attach(CDialog& dlg, std::function<void()> moved);

  // Backward buttons only when an earlier entry exists, forward buttons only
  // when a later one does; none at all outside browse mode.
  void Enable(bool browsing) const;

  // Where a move leads from current in a list of count entries; a move that
  // would leave the list keeps the current entry.
  static int Destination(Move move, int current, int count);

 private:
  void Go(Move move);

  int& m_current;
  std::function<int()> m_count;
  std::function<void()> m_moved;
  std::array<QPushButton*, 4> m_buttons{};  // in Move order
};
