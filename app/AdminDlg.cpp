#include "app/AdminDlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "app/AboutDlg.h"
#include "app/CommandMap.h"
#include "app/Menu.h"
#include "platform/ui/Pictures.h"
#include "res/Strings.h"
#include "res/dialogs/DlgAdmin.h"
#include "res/menus/MenuAdmin.h"
#include "ui/HistoryEntry.h"

CAdminDlg::CAdminDlg(const CCommandMap& commands, QWidget* parent)
    : CDialog(res::DlgAdmin::IDD, parent), m_commands(commands), m_icon(ApplicationIcon()) {}

bool CAdminDlg::OnInitDialog() {
  BuildMenu();
  FitToMenu();
  setWindowIcon(m_icon);
  return true;
}

// Menu 133 as the resource gives it. An item is enabled only when a command
// is registered for its id (app/Commands.cpp) and the resource does not gray
// it, so the menu never offers an item that would do nothing;
// "&Mail/Fax Villes-Stations" is grayed by the resource itself and stays so
// although its command is registered.
void CAdminDlg::BuildMenu() {
  m_menuBar = new QMenuBar(this);
  m_menuBar->setNativeMenuBar(false);
  m_menuBar->installEventFilter(this);
  for (const CMenuPopup& popup : LoadMenu(res::MenuAdmin::IDR)) {
    QMenu* menu = m_menuBar->addMenu(popup.text);
    for (const CMenuItem& item : popup.items) {
      if (item.separator) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(item.text);
      action->setObjectName(QString::number(item.id));
      action->setEnabled(!item.grayed && m_commands.Has(item.id));
      const int id = item.id;
      connect(action, &QAction::triggered, this, [this, id] { m_commands.Run(id, this); });
    }
  }
  // There is no system menu on this desktop: the About item lives in a "?"
  // menu (and in the window's context menu), with its own text; « Historique »
  // beside it.
  const QString aboutText = LoadResourceString(res::Strings::IDS_A_PROPOS);
  if (!aboutText.isEmpty()) {
    QMenu* help = m_menuBar->addMenu(QStringLiteral("&?"));
    QAction* about = help->addAction(aboutText);
    about->setObjectName(QString::number(IDM_ABOUTBOX));
    connect(about, &QAction::triggered, this, &CAdminDlg::ShowAbout);
    // The journal of changes, every line of it (ui/DlgHistorique.h).
    QAction* history = help->addAction(QStringLiteral("&Historique…"));
    history->setObjectName(QString::number(IDM_HISTORIQUE));
    history->setEnabled(m_commands.Has(IDM_HISTORIQUE));
    connect(history, &QAction::triggered, this, [this] { m_commands.Run(IDM_HISTORIQUE, this); });
  }
}

// The window is at least as wide as its menu, and the banner fills what is
// below the menu exactly: the window takes the picture's own proportions, so
// the picture is shown whole, without margins and without a cut edge.
void CAdminDlg::FitToMenu() {
  const int menuHeight = m_menuBar->sizeHint().height();
  const int width = std::max(this->width(), m_menuBar->sizeHint().width());
  int pictureHeight = height();
  for (QLabel* picture : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    const int pictureId = picture->property("pictureId").toInt();
    const QSize natural = PictureSize(pictureId);
    if (!natural.isEmpty()) pictureHeight = (width * natural.height() + natural.width() / 2) / natural.width();
    picture->setGeometry(0, menuHeight, width, pictureHeight);
    picture->setPixmap(RenderPicture(pictureId, picture->size(), devicePixelRatioF()));
  }
  m_menuBar->setGeometry(0, 0, width, menuHeight);
  setFixedSize(width, menuHeight + pictureHeight);
}

// The menu bar keeps the focus once the menu has been used from the keyboard.
// While it is not navigating (no item highlighted), Enter and Escape are the
// window's: they end it, as they do before the menu is ever used.
bool CAdminDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_menuBar && event->type() == QEvent::KeyPress && !m_menuBar->activeAction()) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    if (plain && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      keyPressEvent(key);
      return true;
    }
  }
  return CDialog::eventFilter(watched, event);
}

void CAdminDlg::ShowAbout() {
  CAboutDlg about(this);
  about.DoModal();
}

void CAdminDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(LoadResourceString(res::Strings::IDS_A_PROPOS), this, &CAdminDlg::ShowAbout);
  menu.exec(event->globalPos());
}
