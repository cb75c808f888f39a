#pragma once
// The main window, dialog 102 "Administration": the banner under menu 133,
// the only way into the program. Enter, Escape and the close box end it.

#include "platform/ui/CDialog.h"

class CAdminApp;
class QMenuBar;

// Command id of the About item ("&A propos de kestrane...", string 101).
inline constexpr int IDM_ABOUTBOX = 16;

class CAdminDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CAdminDlg(CAdminApp* app, QWidget* parent = nullptr);
  QMenuBar* MenuBar() const { return m_menuBar; }
  void ShowAbout();

 protected:
  bool OnInitDialog() override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BuildMenu();
  void FitToMenu();

  CAdminApp* m_app;
  QMenuBar* m_menuBar = nullptr;
  QIcon m_hIcon;
};
