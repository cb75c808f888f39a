/*
 * Parses a menu's JSON resource into plain structs, rejecting a bad one as a whole, and looks up
 * the actions later built from them.
 */
#include "app/Menu.h"

#include <QAction>
#include <QMenuBar>

#include "platform/ui/Resource.h"

std::vector<CMenuPopup> LoadMenu(int id) {
  const QString path = QStringLiteral(":/menus/%1.json").arg(id);
  std::vector<CMenuPopup> popups;
  for (const QJsonValue& p : RequiredArray(ReadJsonResource(path), "popups", path)) {
    const QJsonObject o = RequiredObject(p, QStringLiteral("un menu"), path);
    CMenuPopup popup;
    popup.text = RequiredString(o, "text", path);
    for (const QJsonValue& i : RequiredArray(o, "items", path)) {
      const QJsonObject item = RequiredObject(i, QStringLiteral("un article"), path);
      // Tested before id and text are required, so a separator may omit both.
      if (item.value(QLatin1String("separator")).toBool(false)) {
        popup.items.push_back({true, 0, QString(), false});
        continue;
      }
      popup.items.push_back({false, RequiredInt(item, "id", path), RequiredString(item, "text", path),
                             item.value(QLatin1String("grayed")).toBool(false)});
    }
    // Separators count as items here, so a pop-up holding nothing else passes.
    if (popup.items.empty()) throw CResourceError(path, QStringLiteral("le menu « %1 » est vide").arg(popup.text));
    popups.push_back(popup);
  }
  if (popups.empty()) throw CResourceError(path, QStringLiteral("aucun menu"));
  return popups;
}

// The search is recursive, so it reaches actions owned by the bar's pop-up menus; null when none
// bears that name.
QAction* FindMenuCommand(const QMenuBar* bar, int id) { return bar->findChild<QAction*>(QString::number(id)); }
