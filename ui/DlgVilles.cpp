#include "ui/DlgVilles.h"

namespace {
constexpr int kHabitantsInsee = 1032;
constexpr int kCodeCommune = 1031;
}  // namespace

// Names hold 18 characters; a few real communes are longer ("Boulogne-Billancourt"):
// they are shown whole, and the editor refuses to store them until shortened.
CDlgVilles::CDlgVilles(QWidget* parent) : CReferenceEditor({136, 18, "Nouvelle Ville"}, parent) {}

void CDlgVilles::DoDataExchange(CDataExchange* pDX) {
  CReferenceEditor::DoDataExchange(pDX);
  DDX_Text(pDX, kHabitantsInsee, m_Habitants);
  DDX_Text(pDX, kCodeCommune, m_CodeCommune);
}

void CDlgVilles::ShowCurrent() {
  m_Habitants = m_Current.NbHabitantsInsee;
  m_CodeCommune = m_Current.Commune;
  CReferenceEditor::ShowCurrent();
}

bool CDlgVilles::ReadControls() {
  if (!CReferenceEditor::ReadControls()) return false;
  m_Current.Commune = m_CodeCommune;
  m_Current.NbHabitantsInsee = m_Habitants;
  return true;
}
