#pragma once
// Drives the three schedule editors (formats, spot and financial discounts)
// the way the user does: controls found by their ids, clicks and typed keys
// through QTest; and reads what the window shows. The three templates give
// their shared controls the same ids.

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "platform/ui/CDialog.h"
#include "res/dialogs/DlgFormats.h"
#include "res/dialogs/DlgRemiseFinanciere.h"
#include "res/dialogs/DlgRemiseSpot.h"

namespace schedule {

using Ids = res::DlgFormats;
using SpotIds = res::DlgRemiseSpot;
static_assert(SpotIds::IDC_AJOUTER_LISTE == Ids::IDC_AJOUTER_LISTE && SpotIds::IDC_LISTE == Ids::IDC_LISTE &&
              SpotIds::IDC_PALIER == Ids::IDC_NOM && SpotIds::IDC_COEFFICIENT == Ids::IDC_COEFFICIENT &&
              SpotIds::IDC_DEBUT == Ids::IDC_DEBUT && SpotIds::IDC_AJOUTER_LIGNE == Ids::IDC_AJOUTER_LIGNE &&
              SpotIds::IDC_MODIFIER_LIGNE == Ids::IDC_MODIFIER_LIGNE &&
              SpotIds::IDC_SUPPRIMER_LIGNE == Ids::IDC_SUPPRIMER_LIGNE &&
              SpotIds::IDC_SUPPRIMER_LISTE == Ids::IDC_SUPPRIMER_LISTE &&
              SpotIds::IDC_MODIFIER_LISTE == Ids::IDC_MODIFIER_LISTE && SpotIds::IDC_DERNIER == Ids::IDC_DERNIER);

inline constexpr int kOk = IDOK, kAnnuler = IDCANCEL, kStation = Ids::IDC_STATION,
                     kAjouterListe = Ids::IDC_AJOUTER_LISTE, kSupprimerListe = Ids::IDC_SUPPRIMER_LISTE,
                     kModifierListe = Ids::IDC_MODIFIER_LISTE, kDebut = Ids::IDC_DEBUT, kPremier = Ids::IDC_PREMIER,
                     kPrecedent = Ids::IDC_PRECEDENT, kSuivant = Ids::IDC_SUIVANT, kDernier = Ids::IDC_DERNIER,
                     kCle = Ids::IDC_NOM, kCoefficient = Ids::IDC_COEFFICIENT, kListe = Ids::IDC_LISTE,
                     kAjouterLigne = Ids::IDC_AJOUTER_LIGNE, kModifierLigne = Ids::IDC_MODIFIER_LIGNE,
                     kSupprimerLigne = Ids::IDC_SUPPRIMER_LIGNE;

// Which controls are enabled, in the order of the enabling table: the list's
// Ajouter, Supprimer, Modifier; the four paging buttons ('<' or '>' when
// enabled, '-' when not); the date, key and coefficient fields; the entry's
// Ajouter, Modifier, Supprimer; OK and Annuler. Letters and words are upper
// case when enabled, e.g. browse mode on the first of two lists:
// "liste:ASM nav:-->> date cle coef ligne:ams OK annuler".
std::string Enabling(const CDialog& dlg);

// The editor's states, the same in both editors.
inline const std::string kBrowseFirstOfTwo = "liste:ASM nav:-->> date cle coef ligne:ams OK annuler";
inline const std::string kBrowseLastOfTwo = "liste:ASM nav:<<-- date cle coef ligne:ams OK annuler";
inline const std::string kBrowseEmpty = "liste:Asm nav:---- date cle coef ligne:ams OK annuler";
inline const std::string kAddEmpty = "liste:asm nav:---- DATE CLE COEF ligne:Ams OK ANNULER";
inline const std::string kAdd = "liste:asm nav:---- DATE CLE COEF ligne:AMS OK ANNULER";
inline const std::string kModify = "liste:aSm nav:---- date CLE COEF ligne:AMS OK ANNULER";

class Driver {
 public:
  // Builds and shows the editor, with the keyboard, without running it modally.
  template <class TDlg>
  static Driver Open() {
    auto dlg = std::make_unique<TDlg>();
    dlg->Create();
    return Driver(std::move(dlg));
  }

  CDialog& dlg() { return *m_dlg; }
  bool Ended() const { return m_dlg->HasEnded(); }

  void Click(int id);
  void ClickLine(int row);
  // Replaces an edit's text as the user does: select all, delete, type.
  void Retype(int id, const QString& text);
  // Types a date into the picker, day, month and year, from its first section.
  void TypeDate(const QDate& date);
  void ChooseStation(int index);  // with the arrow keys, in the drop-down

  QString Text(int id) const;
  QStringList Lines() const;
  int CurrentLine() const;
  QDate Date() const;
  std::string Enabling() const { return schedule::Enabling(*m_dlg); }

  // The keyboard as the user has it: keys go to the control with the focus.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  int FocusId() const;  // -1 when no control with an id has it
  // Tab until the control has the focus; false if it never does.
  bool TabTo(int id);

 private:
  explicit Driver(std::unique_ptr<CDialog> dlg);
  std::unique_ptr<CDialog> m_dlg;
};

}  // namespace schedule
