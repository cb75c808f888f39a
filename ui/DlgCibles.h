#pragma once
// The audience targets editor, dialog 139 "Cibles" (menu command "Base de
// données > Cibles"): targets are sorted by name and their names may be
// longer than a city's.

#include "model/Cible.h"
#include "res/dialogs/DlgCibles.h"
#include "ui/ReferenceEditor.h"

class CDlgCibles : public CReferenceEditor<CCible, CCibleList, res::DlgCibles> {
 public:
  explicit CDlgCibles(QWidget* parent = nullptr);
};
