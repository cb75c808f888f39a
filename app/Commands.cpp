#include "Commands.h"

#include "AdminApp.h"

template <class TDialog>
std::function<void()> RunEditor(CAdminApp& app) {
  return [&app] {
    TDialog dlg(app.MainWindow());
    dlg.DoModal();
  };
}

void RegisterCommands(CAdminApp& /*app*/, std::map<int, std::function<void()>>& /*handlers*/) {
  // Editors and imports are added here as they are built.
}
