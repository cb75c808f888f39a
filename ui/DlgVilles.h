#pragma once
// The cities editor, dialog 136 "Villes" (menu command "Base de données >
// Villes"): the reference list-and-edit pattern over table Villes, plus each
// city's INSEE population and commune code.

#include "model/Ville.h"
#include "res/dialogs/DlgVilles.h"
#include "ui/ReferenceEditor.h"

class CDlgVilles : public CReferenceEditor<CVille, CVilleList, res::DlgVilles> {
 public:
  explicit CDlgVilles(QWidget* parent = nullptr);

 protected:
  void BindControls() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void ShowCurrent() override;
  bool ReadControls() override;

  QLineEdit* m_habitantsEdit = nullptr;
  QLineEdit* m_codeCommuneEdit = nullptr;
  std::int32_t m_habitants = 0;
  std::int32_t m_codeCommune = 0;
};
