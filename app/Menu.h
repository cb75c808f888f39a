#pragma once
// The menu of the main window, read from res/menus/<id>.json as data.

#include <QString>
#include <vector>

class QMenuBar;
class QAction;

struct CMenuItem {
  bool separator = false;
  int id = 0;  // the command id; 0 for a separator
  QString text;
  bool grayed = false;
};

struct CMenuPopup {
  QString text;
  std::vector<CMenuItem> items;
};

// The pop-up menus in order; a menu that is missing or malformed (no pop-up,
// a pop-up without items, an item without id or text) throws CResourceError.
std::vector<CMenuPopup> LoadMenu(int id);

// The action of a menu item is named by its command id ("32771").
QAction* FindMenuCommand(const QMenuBar* bar, int id);
