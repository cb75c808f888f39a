#pragma once
// The stations editor, dialog 137 "Stations" (menu command 32772). Stations
// keep the database's row order: a renamed station stays where it is.

#include "ui/ReferenceEditor.h"
#include "model/Station.h"

class CDlgStations : public CReferenceEditor<CStation, CStationList> {
 public:
  explicit CDlgStations(QWidget* parent = nullptr);
};
