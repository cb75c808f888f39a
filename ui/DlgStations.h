#pragma once
// The stations editor, dialog 137 "Stations" (menu command "Base de données >
// Stations"). Stations keep the database's row order: a renamed station stays
// where it is.

#include "model/Station.h"
#include "res/dialogs/DlgStations.h"
#include "ui/ReferenceEditor.h"

class CDlgStations : public CReferenceEditor<CStation, CStationList, res::DlgStations> {
 public:
  explicit CDlgStations(QWidget* parent = nullptr);
};
