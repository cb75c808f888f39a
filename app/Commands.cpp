#include "app/Commands.h"

#include "app/CommandMap.h"
#include "import/ImportCommands.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WaitCursor.h"
#include "res/menus/MenuAdmin.h"
#include "ui/DlgCibles.h"
#include "ui/DlgFormats.h"
#include "ui/DlgGrps.h"
#include "ui/DlgHistorique.h"
#include "ui/DlgImportTarifGlobal.h"
#include "ui/DlgMailFax.h"
#include "ui/DlgRemise.h"
#include "ui/DlgStations.h"
#include "ui/DlgTarifs.h"
#include "ui/DlgVilles.h"
#include "ui/HistoryEntry.h"

namespace {

// An editor (or the global import dialog) built for this command alone, run
// modally over the main window and destroyed; nothing is passed in or read back.
template <class TDialog>
void RunEditor(QWidget* owner) {
  TDialog dlg(owner);
  dlg.DoModal();
}

// "Import > Tarifs": one or more tariff transfer files, under the wait cursor.
// Cancelling the file dialog does nothing.
void RunTariffFileImport(QWidget* /*owner*/) {
  if (!MayImportInto("Tarifs")) return;  // a login that may only read is told before choosing files
  const std::vector<CFilePath> files = ChooseFilesToOpen();
  if (files.empty()) return;
  CWaitCursor wait;
  ImportTariffFiles(files);
}

// "Import > Grps": one or more GRP files, under the wait cursor.
void RunGrpFileImport(QWidget* /*owner*/) {
  if (!MayImportInto("Grp")) return;
  const std::vector<CFilePath> files = ChooseFilesToOpen();
  if (files.empty()) return;
  CWaitCursor wait;
  ImportGrpFiles(files);
}

}  // namespace

void RegisterCommands(CCommandMap& commands) {
  using Menu = res::MenuAdmin;
  // Each command of menu 133 and the editor or import it runs; a command
  // missing here is shown grayed (CAdminDlg::BuildMenu).
  commands.Add(Menu::ID_BASE_VILLES, RunEditor<CDlgVilles>);
  commands.Add(Menu::ID_BASE_STATIONS, RunEditor<CDlgStations>);
  commands.Add(Menu::ID_BASE_CIBLES, RunEditor<CDlgCibles>);
  commands.Add(Menu::ID_BASE_TARIFS, RunEditor<CDlgTarifs>);
  commands.Add(Menu::ID_BASE_GRP, RunEditor<CDlgGrps>);
  commands.Add(Menu::ID_BASE_FORMATS, RunEditor<CDlgFormats>);
  commands.Add(Menu::ID_BASE_REMISE_SPOT, RunEditor<CDlgRemiseSpot>);
  commands.Add(Menu::ID_BASE_REMISE_FINANCIERE, RunEditor<CDlgRemiseFinanciere>);
  // The menu item stays grayed, as the menu resource has it, so the menu
  // never sends this command; sent to the main window, it opens the editor.
  commands.Add(Menu::ID_BASE_MAIL_FAX, RunEditor<CDlgMailFax>);
  commands.Add(Menu::ID_IMPORT_TARIFS, RunTariffFileImport);
  commands.Add(Menu::ID_IMPORT_GRPS, RunGrpFileImport);
  commands.Add(Menu::ID_IMPORT_GRILLE_EURO, RunEditor<CDlgImportTarifGlobal>);
  // "?" > « Historique… »: the journal of changes, or a word that the database keeps none.
  commands.Add(IDM_HISTORIQUE, RunHistory);
}
