#pragma once
// Drives the contacts editor the way the user does: controls found by their
// ids, keys pressed on whichever control has the focus, and a reading of
// what the window shows.

#include <QString>
#include <memory>
#include <string>

#include "res/dialogs/DlgMailFax.h"
#include "ui/DlgMailFax.h"

namespace contacts {

using Ids = res::DlgMailFax;

// Enabled state of the buttons, e.g. "Ajouter+ Modifier- Supprimer- OK+ Cancel-".
inline const std::string kBrowseEmpty = "Ajouter+ Modifier- Supprimer- OK+ Cancel-";
inline const std::string kBrowse = "Ajouter- Modifier+ Supprimer+ OK+ Cancel-";
inline const std::string kAdd = "Ajouter- Modifier- Supprimer- OK+ Cancel+";
inline const std::string kModify = "Ajouter- Modifier- Supprimer+ OK+ Cancel+";

class Driver {
 public:
  // Builds the editor and shows it with the keyboard, as opening it does
  // (an editor that ends while opening is built but not shown).
  Driver();
  CDlgMailFax& dlg() { return *m_dlg; }

  QString Text(int editId) const;
  std::string Enabling() const;
  // The control with the focus, by its id (-1 for none or one without id).
  int FocusId() const;
  bool FocusOnPushButton() const;

  // Keys to the control with the focus (the dialog itself when none has).
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Tab until the control has the focus (a test failure if it never does).
  void TabTo(int id);
  // Tab to a button and press it with the space bar.
  void Push(int buttonId);
  // Tab to a field, select all it holds and type text in its place.
  void Retype(int editId, const QString& text);
  // Tab to a drop-down and move its selection with the arrow keys.
  void Choose(int comboId, int index);

 private:
  std::unique_ptr<CDlgMailFax> m_dlg;
};

}  // namespace contacts
