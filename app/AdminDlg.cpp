#include "app/AdminDlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "app/AboutDlg.h"
#include "app/AdminApp.h"
#include "app/Menu.h"
#include "platform/ui/Pictures.h"

CAdminDlg::CAdminDlg(CAdminApp* app, QWidget* parent) : CDialog(102, parent), m_app(app), m_hIcon(ApplicationIcon()) {}

bool CAdminDlg::OnInitDialog() {
  BuildMenu();
  FitToMenu();
  setWindowIcon(m_hIcon);
  return true;
}

// Menu 133 as the resource gives it. A command without a handler yet is shown
// grayed; "&Mail/Fax Villes-Stations" is grayed by the resource itself and is
// never enabled.
void CAdminDlg::BuildMenu() {
  m_menuBar = new QMenuBar(this);
  m_menuBar->setNativeMenuBar(false);
  for (const MenuPopup& popup : LoadMenu(133)) {
    QMenu* menu = m_menuBar->addMenu(popup.text);
    for (const MenuItem& item : popup.items) {
      if (item.id == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(item.text);
      action->setObjectName(QString::number(item.id));
      action->setEnabled(!item.grayed && m_app->HasHandler(item.id));
      const int id = item.id;
      connect(action, &QAction::triggered, this, [this, id] { m_app->OnCommand(id); });
    }
  }
  // There is no system menu on this desktop: the About item lives in a "?"
  // menu (and in the window's context menu), with its own text.
  const QString aboutText = LoadResourceString(101);
  if (!aboutText.isEmpty()) {
    QMenu* help = m_menuBar->addMenu(QStringLiteral("&?"));
    QAction* about = help->addAction(aboutText);
    about->setObjectName(QString::number(IDM_ABOUTBOX));
    connect(about, &QAction::triggered, this, &CAdminDlg::ShowAbout);
  }
}

// The window is at least as wide as its menu; the banner fills what is below it.
void CAdminDlg::FitToMenu() {
  const int menuHeight = m_menuBar->sizeHint().height();
  const int width = std::max(this->width(), m_menuBar->sizeHint().width());
  const int pictureHeight = width * height() / std::max(this->width(), 1);
  m_menuBar->setGeometry(0, 0, width, menuHeight);
  for (QLabel* picture : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    picture->setGeometry(0, menuHeight, width, pictureHeight);
    picture->setPixmap(RenderPicture(134, picture->size(), devicePixelRatioF()));
  }
  setFixedSize(width, menuHeight + pictureHeight);
}

void CAdminDlg::ShowAbout() {
  CAboutDlg about(this);
  about.DoModal();
}

void CAdminDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(LoadResourceString(101), this, &CAdminDlg::ShowAbout);
  menu.exec(event->globalPos());
}
