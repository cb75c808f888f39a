#include "app/AdminApp.h"

#include "app/AdminDlg.h"
#include "app/Commands.h"

CAdminApp::CAdminApp() { RegisterCommands(*this, m_handlers); }

bool CAdminApp::InitInstance() {
  CAdminDlg dlg(this);
  m_mainWindow = &dlg;
  dlg.DoModal();
  m_mainWindow = nullptr;
  return false;
}

void CAdminApp::OnCommand(int commandId) {
  auto it = m_handlers.find(commandId);
  if (it != m_handlers.end()) it->second();
}
