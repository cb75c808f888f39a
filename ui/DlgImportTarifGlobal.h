#pragma once
// The global Euro tariff import, dialog 146: "Import Tarif" asks for a CSV
// grid, converts it into a transfer file beside it and loads that file, with
// one progress bar for both stages (0 to 50, then 50 to 100). The dialog stays
// open; the button can be pressed again.

#include "platform/ui/CDialog.h"

class QProgressBar;

class CDlgImportTarifGlobal : public CDialog {
  Q_OBJECT
 public:
  explicit CDlgImportTarifGlobal(QWidget* parent = nullptr);

  QProgressBar* m_progress = nullptr;  // control 1081

 protected:
  bool OnInitDialog() override;

 private:
  void OnImportTarif();
};

// "Import > Tarifs": one or more tariff transfer files, under the wait cursor.
void RunTariffFileImport();
