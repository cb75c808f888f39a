#pragma once
// Drives a reference editor the way the user does: controls found by their
// ids, clicks and typed keys through QTest, and a reading of what the window
// shows (list lines, field texts, which controls are enabled).

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <string>

#include "platform/ui/CDialog.h"

namespace editor {

inline constexpr int kOk = 1, kAnnuler = 2, kAjouter = 5, kSupprimer = 1022, kList = 1026, kName = 1027,
                     kModifier = 1071, kHabitants = 1032, kCommune = 1031;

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

// Enabled state of the mode-driven controls, e.g. "1022+ 1071- 5- 1027+ 1026- 1+ 2+".
std::string Enabling(const CDialog& dlg);
inline const std::string kBrowse = "1022+ 1071+ 5+ 1027+ 1026+ 1+ 2-";
inline const std::string kBrowseEmpty = "1022- 1071- 5+ 1027+ 1026+ 1+ 2-";
inline const std::string kModify = "1022+ 1071- 5- 1027+ 1026- 1+ 2+";
inline const std::string kAdd = "1022- 1071- 5- 1027+ 1026- 1+ 2+";

// Builds and shows an editor without running it modally.
template <class TDlg>
struct Opened {
  TDlg dlg;
  Opened() {
    dlg.Create();
    dlg.show();
  }
};

}  // namespace editor
