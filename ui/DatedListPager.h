#pragma once
// Paging through a list of dated entries (periods, format lists, discount
// schedules) kept in start-date order: buttons 1005 "| <", 1006 "<<",
// 1007 ">>" and 1008 "> |" move the current entry, which the owning dialog
// then shows.
//
// The pager owns no list: it reads the owner's current index (-1 for none)
// and asks it for the number of entries, so it can never disagree with it.

#include <functional>

class CDialog;

inline constexpr int IDC_PREMIER = 1005;
inline constexpr int IDC_PRECEDENT = 1006;
inline constexpr int IDC_SUIVANT = 1007;
inline constexpr int IDC_DERNIER = 1008;

class CDatedListPager {
 public:
  CDatedListPager(CDialog& dlg, int& current, std::function<int()> count);

  // Connects the four buttons, once the dialog's controls exist. After each
  // button the owner's moved() runs (show the entry, set the enabling).
  void Attach(std::function<void()> moved);

  // Backward buttons only when an earlier entry exists, forward buttons only
  // when a later one does; none at all outside browse mode.
  void Enable(bool browsing) const;

  // Where a button leads from current in a list of count entries; a move
  // that would leave the list keeps the current entry.
  static int Destination(int buttonId, int current, int count);

 private:
  void Go(int buttonId);

  CDialog& m_dlg;
  int& m_current;
  std::function<int()> m_count;
  std::function<void()> m_moved;
};
