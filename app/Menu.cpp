#include "app/Menu.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <stdexcept>

namespace {
QJsonObject ReadJson(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing resource " + path.toStdString());
  return QJsonDocument::fromJson(file.readAll()).object();
}
}  // namespace

std::vector<MenuPopup> LoadMenu(int id) {
  std::vector<MenuPopup> popups;
  for (const QJsonValue& p : ReadJson(QStringLiteral(":/menus/%1.json").arg(id)).value("popups").toArray()) {
    MenuPopup popup;
    popup.text = p.toObject().value("text").toString();
    for (const QJsonValue& i : p.toObject().value("items").toArray()) {
      const QJsonObject o = i.toObject();
      popup.items.push_back({o.value("id").toInt(0), o.value("text").toString(), o.value("grayed").toBool(false)});
    }
    popups.push_back(popup);
  }
  return popups;
}

QString LoadResourceString(int id) { return ReadJson(QStringLiteral(":/strings.json")).value(QString::number(id)).toString(); }

QAction* FindMenuCommand(const QMenuBar* bar, int id) { return bar->findChild<QAction*>(QString::number(id)); }
