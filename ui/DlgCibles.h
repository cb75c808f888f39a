#pragma once
// The audience targets editor, dialog 139 "Cibles" (menu command 32774):
// targets are sorted by name and their names may be longer than a city's.

#include "model/Cible.h"
#include "ui/ReferenceEditor.h"

class CDlgCibles : public CReferenceEditor<CCible, CCibleList> {
 public:
  explicit CDlgCibles(QWidget* parent = nullptr);
};
