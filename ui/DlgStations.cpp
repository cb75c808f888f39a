#include "ui/DlgStations.h"

CDlgStations::CDlgStations(QWidget* parent) : CReferenceEditor({137, 18, "Nouvelle Station"}, parent) {}
