#include "ui/DlgVilles.h"

#include <QLineEdit>

// Names hold 18 characters; a few real communes are longer ("Boulogne-Billancourt"):
// they are shown whole, and the editor refuses to store them until shortened.
CDlgVilles::CDlgVilles(QWidget* parent)
    : CReferenceEditor({18, "Nouvelle Ville", "Cette ville", "La ville"}, parent) {}

void CDlgVilles::BindControls() {
  CReferenceEditor::BindControls();
  m_habitantsEdit = Control<QLineEdit>(res::DlgVilles::IDC_HABITANTS_INSEE);
  m_codeCommuneEdit = Control<QLineEdit>(res::DlgVilles::IDC_CODE_COMMUNE);
}

void CDlgVilles::DoDataExchange(CDataExchange* pDX) {
  CReferenceEditor::DoDataExchange(pDX);
  DDX_Text(pDX, m_habitantsEdit, m_habitants);
  DDX_Text(pDX, m_codeCommuneEdit, m_codeCommune);
}

void CDlgVilles::ShowCurrent() {
  m_habitants = m_current.NbHabitantsInsee;
  m_codeCommune = m_current.Commune;
  CReferenceEditor::ShowCurrent();
}

bool CDlgVilles::ReadControls() {
  if (!CReferenceEditor::ReadControls()) return false;
  m_current.Commune = m_codeCommune;
  m_current.NbHabitantsInsee = m_habitants;
  return true;
}
