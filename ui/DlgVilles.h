#pragma once
// The cities editor, dialog 136 "Villes" (menu command 32771): the reference
// list-and-edit pattern over table Villes, plus each city's INSEE population
// (edit 1032) and commune code (edit 1031).

#include "ui/ReferenceEditor.h"
#include "model/Ville.h"

class CDlgVilles : public CReferenceEditor<CVille, CVilleList> {
 public:
  explicit CDlgVilles(QWidget* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void ShowCurrent() override;
  bool ReadControls() override;

  std::int32_t m_Habitants = 0;
  std::int32_t m_CodeCommune = 0;
};
