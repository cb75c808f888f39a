/*
 * Passes the shared reference editor the words it uses for targets.
 */
#include "ui/DlgCibles.h"

CDlgCibles::CDlgCibles(QWidget* parent)
    : CReferenceEditor({30, "Nouvelle Cible", "Cette cible", "La cible"}, parent) {}
