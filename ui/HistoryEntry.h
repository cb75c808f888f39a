#pragma once
// « Historique… » in an editor's context menu: the journal's lines of the
// row the editor has on display (ui/DlgHistorique.h), over the editor. The
// menu opens with a right click anywhere a control keeps no menu of its own,
// and from the keyboard with the menu key or Shift+F10; an editor with a
// menu of its own (the week grid's) adds the entry to it (Action). While the
// editor edits, or when it has no row on display, the entry is greyed: the
// lines are those of a row as it is stored.

#include <QObject>
#include <functional>

#include "ui/DlgHistorique.h"

class CDialog;
class QAction;
class QKeyEvent;

// The keys that open a context menu from the keyboard: the menu key, Shift+F10.
bool IsMenuKey(const QKeyEvent& key);

// The command of « Historique… », in the main window's "?" menu and in the
// editors' menus, where its action is named by it.
inline constexpr int IDM_HISTORIQUE = 32790;

class CHistoryEntry : public QObject {
 public:
  // rowAtHand: the table and the key of the row on display (no key when
  // there is none); browsing: whether the editor shows what is stored.
  CHistoryEntry(CDialog& editor, std::function<CHistoryRow()> rowAtHand, std::function<bool()> browsing);

  // The entry, enabled as the editor's mode allows now.
  QAction* Action();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMenu(QPoint globalPos);
  void Open();

  CDialog& m_editor;
  std::function<CHistoryRow()> m_rowAtHand;
  std::function<bool()> m_browsing;
  QAction* m_action;
};
