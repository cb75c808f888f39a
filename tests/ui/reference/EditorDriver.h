#pragma once
// Drives a reference editor the way the user does: controls found by their
// ids, clicks and typed keys through QTest, and a reading of what the window
// shows (list lines, field texts, which controls are enabled).

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <memory>
#include <string>

#include "platform/ui/CDialog.h"
#include "res/dialogs/DlgCibles.h"
#include "res/dialogs/DlgStations.h"
#include "res/dialogs/DlgVilles.h"

namespace editor {

// One driver for the three editors: their templates give the shared controls
// the same ids.
using Ids = res::DlgVilles;
static_assert(res::DlgStations::IDC_LISTE == Ids::IDC_LISTE && res::DlgCibles::IDC_LISTE == Ids::IDC_LISTE &&
              res::DlgStations::IDC_NOM == Ids::IDC_NOM && res::DlgCibles::IDC_NOM == Ids::IDC_NOM &&
              res::DlgStations::IDC_AJOUTER == Ids::IDC_AJOUTER && res::DlgCibles::IDC_AJOUTER == Ids::IDC_AJOUTER &&
              res::DlgStations::IDC_MODIFIER == Ids::IDC_MODIFIER && res::DlgCibles::IDC_MODIFIER == Ids::IDC_MODIFIER &&
              res::DlgStations::IDC_SUPPRIMER == Ids::IDC_SUPPRIMER && res::DlgCibles::IDC_SUPPRIMER == Ids::IDC_SUPPRIMER);

inline constexpr int kOk = IDOK, kAnnuler = IDCANCEL, kAjouter = Ids::IDC_AJOUTER, kSupprimer = Ids::IDC_SUPPRIMER,
                     kList = Ids::IDC_LISTE, kName = Ids::IDC_NOM, kModifier = Ids::IDC_MODIFIER,
                     kHabitants = Ids::IDC_HABITANTS_INSEE, kCommune = Ids::IDC_CODE_COMMUNE;

QListWidget* List(const CDialog& dlg);
QLineEdit* Edit(const CDialog& dlg, int id);
QStringList Lines(const CDialog& dlg);
QString Text(const CDialog& dlg, int id);

void Click(CDialog& dlg, int buttonId);
void ClickLine(CDialog& dlg, int row);
// Empties a field with the keyboard (select all, delete).
void Clear(CDialog& dlg, int editId);
// Types each character as a key event carrying its text (accents included).
void Type(CDialog& dlg, int editId, const QString& text);
void Retype(CDialog& dlg, int editId, const QString& text);

// Keys as the user presses them: to whichever control has the focus (the
// dialog itself when none has).
void Press(CDialog& dlg, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text, character by character, into the control that has the focus.
void TypeKeys(CDialog& dlg, const QString& text);
// The control with the focus, by its id (-1 for none or one without id).
int FocusId(const CDialog& dlg);
// Presses Tab until the control with that id has the focus (a test failure if it never does).
void TabTo(CDialog& dlg, int id);

// Enabled state of the mode-driven controls, e.g.
// "Supprimer+ Modifier- Ajouter- Nom+ Liste- OK+ Annuler+".
std::string Enabling(const CDialog& dlg);
inline const std::string kBrowse = "Supprimer+ Modifier+ Ajouter+ Nom+ Liste+ OK+ Annuler-";
inline const std::string kBrowseEmpty = "Supprimer- Modifier- Ajouter+ Nom+ Liste+ OK+ Annuler-";
inline const std::string kModify = "Supprimer+ Modifier- Ajouter- Nom+ Liste- OK+ Annuler+";
inline const std::string kAdd = "Supprimer- Modifier- Ajouter- Nom+ Liste- OK+ Annuler+";

// Shows a built dialog and gives it the keyboard, as opening it does.
void ShowActive(CDialog& dlg);

// Builds and shows an editor without running it modally, with the keyboard.
template <class TDlg>
std::unique_ptr<CDialog> OpenEditor() {
  auto dlg = std::make_unique<TDlg>();
  dlg->Create();
  ShowActive(*dlg);
  return dlg;
}

// The same, held by value.
template <class TDlg>
struct Opened {
  TDlg dlg;
  Opened() {
    dlg.Create();
    ShowActive(dlg);
  }
};

}  // namespace editor
