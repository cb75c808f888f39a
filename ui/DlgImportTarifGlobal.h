#pragma once
// The global Euro tariff import, dialog 146 (menu command "Import > Tarifs
// Grille Euro"): "Import Tarif" asks for a CSV grid, converts it into a
// transfer file beside it and loads that file, with one progress bar for both
// stages (0 to 50, then 50 to 100). The dialog stays open; the button can be
// pressed again.

#include "platform/ui/CDialog.h"
#include "res/dialogs/DlgImportTarifGlobal.h"

class QProgressBar;
class QPushButton;

class CDlgImportTarifGlobal : public CDialog {
  Q_OBJECT
 public:
  explicit CDlgImportTarifGlobal(QWidget* parent = nullptr);

  QProgressBar* m_progress = nullptr;  // the progress of both stages

 protected:
  void BindControls() override;
  bool OnInitDialog() override;

 private:
  void OnImportTarif();

  QPushButton* m_importTarif = nullptr;
};
