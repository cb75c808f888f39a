#pragma once
// The main window, dialog 102 "Administration": the banner under menu 133,
// the only way into the program. Enter, Escape and the close box end it.

#include <QIcon>

#include "platform/ui/CDialog.h"

class CCommandMap;
class QMenuBar;

// Command id of the About item ("&A propos de kestrane...", string
// IDS_A_PROPOS), which has no place in menu 133.
inline constexpr int IDM_ABOUTBOX = 16;

class CAdminDlg : public CDialog {
  Q_OBJECT
 public:
  // The menu's commands run through the application's command map.
  explicit CAdminDlg(const CCommandMap& commands, QWidget* parent = nullptr);
  QMenuBar* MenuBar() const { return m_menuBar; }
  void ShowAbout();

 protected:
  bool OnInitDialog() override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void FitToMenu();

  const CCommandMap& m_commands;
  QMenuBar* m_menuBar = nullptr;
  QIcon m_icon;
};
