#include "app/Commands.h"

#include "app/AdminApp.h"
#include "ui/DlgCibles.h"
#include "ui/DlgImportTarifGlobal.h"
#include "ui/DlgStations.h"
#include "ui/DlgTarifs.h"
#include "ui/DlgVilles.h"

template <class TDialog>
std::function<void()> RunEditor(CAdminApp& app) {
  return [&app] {
    TDialog dlg(app.MainWindow());
    dlg.DoModal();
  };
}

void RegisterCommands(CAdminApp& app, std::map<int, std::function<void()>>& handlers) {
  // Editors and imports are added here as they are built.
  handlers[32771] = RunEditor<CDlgVilles>(app);
  handlers[32772] = RunEditor<CDlgStations>(app);
  handlers[32774] = RunEditor<CDlgCibles>(app);
  handlers[32773] = RunEditor<CDlgTarifs>(app);
  handlers[32779] = RunTariffFileImport;
  handlers[32782] = RunEditor<CDlgImportTarifGlobal>(app);
}
