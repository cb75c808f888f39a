#pragma once
// The application object: runs the main window and routes every menu command
// to the editor or import that handles it. Each command builds its editor
// fresh, runs it modally over the main window and destroys it; nothing lives
// from one command to the next.

#include "app/CommandMap.h"

class QWidget;

class CAdminApp {
 public:
  CAdminApp();
  virtual ~CAdminApp() = default;

  // Runs the program: the main window until it closes. Returns false, as
  // there is nothing to run after it.
  bool InitInstance();

  const CCommandMap& Commands() const { return m_commands; }
  bool HasHandler(int commandId) const { return m_commands.Has(commandId); }
  // Runs a command over the main window.
  void OnCommand(int commandId) { m_commands.Run(commandId, m_mainWindow); }

  // The window editors are opened over (the main window while it runs).
  QWidget* MainWindow() const { return m_mainWindow; }
  void SetMainWindow(QWidget* w) { m_mainWindow = w; }

 private:
  CCommandMap m_commands;
  QWidget* m_mainWindow = nullptr;
};
