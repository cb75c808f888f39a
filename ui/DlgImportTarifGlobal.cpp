#include "ui/DlgImportTarifGlobal.h"

#include <QProgressBar>
#include <QPushButton>
#include <optional>

#include "import/ImportCommands.h"
#include "model/Rights.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WaitCursor.h"

namespace {

// Moves the dialog's progress bar. The import takes no input while it runs,
// so each new position is painted at once rather than through the event loop.
// The conversion, which ends at 50, runs under the wait cursor; the loading
// after it does not.
class CProgressBarReport : public IImportProgress {
 public:
  explicit CProgressBarReport(QProgressBar* bar) : m_bar(bar) { m_wait.emplace(); }
  void SetPos(int percent) override {
    if (percent >= 50) m_wait.reset();
    if (percent == m_bar->value()) return;
    m_bar->setValue(percent);
    m_bar->repaint();
  }

 private:
  QProgressBar* m_bar;
  std::optional<CWaitCursor> m_wait;
};

}  // namespace

CDlgImportTarifGlobal::CDlgImportTarifGlobal(QWidget* parent) : CDialog(res::DlgImportTarifGlobal::IDD, parent) {}

void CDlgImportTarifGlobal::BindControls() {
  m_progress = Control<QProgressBar>(res::DlgImportTarifGlobal::IDC_PROGRESSION);
  m_importTarif = Control<QPushButton>(res::DlgImportTarifGlobal::IDC_IMPORT_TARIF);
}

bool CDlgImportTarifGlobal::OnInitDialog() {
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  OnClicked(m_importTarif, &CDlgImportTarifGlobal::OnImportTarif);
  if (!MayWrite("Tarifs")) MakeReadOnly({m_importTarif});
  return true;
}

void CDlgImportTarifGlobal::OnImportTarif() {
  // Cancelling the file dialog does nothing and shows nothing. When several
  // files are chosen, the last one is imported.
  const std::vector<CFilePath> files = ChooseFilesToOpen();
  if (files.empty()) return;
  CProgressBarReport progress(m_progress);
  ImportGlobalTariffGrid(files.back(), &progress);
}
