#pragma once
// Menu 133 and the string resources, read from res/ as data.

#include <QString>
#include <vector>

class QMenuBar;
class QAction;

struct MenuItem {
  int id = 0;  // 0 for a separator
  QString text;
  bool grayed = false;
};

struct MenuPopup {
  QString text;
  std::vector<MenuItem> items;
};

std::vector<MenuPopup> LoadMenu(int id);
QString LoadResourceString(int id);

// The action of a menu item is named by its command id ("32771").
QAction* FindMenuCommand(const QMenuBar* bar, int id);
