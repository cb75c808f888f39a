/*
 * Gives the shared reference editor its 18-character name limit and station wording.
 */
#include "ui/DlgStations.h"

CDlgStations::CDlgStations(QWidget* parent)
    : CReferenceEditor({18, "Nouvelle Station", "Cette station", "La station"}, parent) {}
