#include "ui/DlgCibles.h"

CDlgCibles::CDlgCibles(QWidget* parent) : CReferenceEditor({139, 30, "Nouvelle Cible"}, parent) {}
