#pragma once
// The application object: runs the main window and routes every menu command
// to the editor or import that handles it. Each command builds its editor
// fresh, runs it modally over the main window and destroys it; nothing lives
// from one command to the next.

#include <functional>
#include <map>

class QWidget;

class CAdminApp {
 public:
  CAdminApp();
  virtual ~CAdminApp() = default;

  // Runs the program: the main window until it closes. Returns false, as
  // there is nothing to run after it.
  bool InitInstance();

  bool HasHandler(int commandId) const { return m_handlers.count(commandId) != 0; }
  void OnCommand(int commandId);

  // The window editors are opened over (the main window while it runs).
  QWidget* MainWindow() const { return m_mainWindow; }
  void SetMainWindow(QWidget* w) { m_mainWindow = w; }

 private:
  std::map<int, std::function<void()>> m_handlers;
  QWidget* m_mainWindow = nullptr;
};
