#include "app/AdminApp.h"

#include "app/AdminDlg.h"
#include "app/Commands.h"

CAdminApp::CAdminApp() { RegisterCommands(m_commands); }

bool CAdminApp::InitInstance() {
  CAdminDlg dlg(m_commands);
  m_mainWindow = &dlg;
  try {
    dlg.DoModal();
  } catch (...) {
    m_mainWindow = nullptr;  // a main window that could not be built is gone
    throw;
  }
  m_mainWindow = nullptr;
  return false;
}
