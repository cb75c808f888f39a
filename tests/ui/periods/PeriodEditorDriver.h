#pragma once
// Drives a period editor (tariffs, GRP) the way a user does: clicks and keys
// on controls found by their ids. The two editors share their screen, so
// their shared controls have the same ids.

#include <QString>
#include <memory>
#include <set>

#include "platform/ui/CDialog.h"
#include "res/dialogs/DlgGrps.h"
#include "res/dialogs/DlgTarifs.h"

class CWeekOverviewDlg;
class QMenu;

namespace periods {

using Ids = res::DlgTarifs;
using GrpIds = res::DlgGrps;
static_assert(GrpIds::IDC_VILLE == Ids::IDC_VILLE && GrpIds::IDC_STATION == Ids::IDC_STATION &&
              GrpIds::IDC_DEBUT == Ids::IDC_DEBUT && GrpIds::IDC_PREMIER == Ids::IDC_PREMIER &&
              GrpIds::IDC_PRECEDENT == Ids::IDC_PRECEDENT && GrpIds::IDC_SUIVANT == Ids::IDC_SUIVANT &&
              GrpIds::IDC_DERNIER == Ids::IDC_DERNIER && GrpIds::IDC_AJOUTER == Ids::IDC_AJOUTER &&
              GrpIds::IDC_MODIFIER == Ids::IDC_MODIFIER && GrpIds::IDC_SUPPRIMER_PERIODE == Ids::IDC_SUPPRIMER_PERIODE &&
              GrpIds::IDC_LUNDI == Ids::IDC_LUNDI && GrpIds::IDC_DIMANCHE == Ids::IDC_DIMANCHE &&
              GrpIds::IDC_DUPLIQUER == Ids::IDC_DUPLIQUER && GrpIds::IDC_SUPPRIMER_JOUR == Ids::IDC_SUPPRIMER_JOUR &&
              GrpIds::IDC_PREMIER_CRENEAU == Ids::IDC_PREMIER_CRENEAU &&
              GrpIds::IDC_DERNIER_CRENEAU == Ids::IDC_DERNIER_CRENEAU && GrpIds::IDC_MEMORISER == Ids::IDC_MEMORISER);

}  // namespace periods

// The edit of slot s (0 to 47) of the day on screen.
constexpr int Slot(int s) { return periods::Ids::IDC_PREMIER_CRENEAU + s; }

// Every id the user can operate in both editors.
std::set<int> SharedControlIds();

class PeriodEditorDriver {
 public:
  // Builds and shows the dialog; controlIds are the ids the user can operate in it.
  PeriodEditorDriver(std::unique_ptr<CDialog> dlg, std::set<int> controlIds);
  ~PeriodEditorDriver();
  CDialog& Dialog() { return *m_dlg; }

  void Click(int id);
  void ClickDay(int day);                    // the day's radio button, Monday = 0
  void Type(int id, const QString& digits);  // replaces the edit's text, as typed
  void Key(int id, int key);                 // a key on the control with that id
  QString Text(int id) const;                // an edit's text
  QDate Date() const;                        // the start date on screen
  bool Enabled(int id) const;
  bool Checked(int id) const;
  std::set<int> EnabledIds() const;          // among every control the user can use

  // The keyboard as the user has it: keys go to the control with the focus.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void TypeKeys(const QString& text);
  int FocusId() const;                  // -1 when no control has it
  // Tab (or Shift+Tab) until the control with that id has the focus; false
  // if it never does.
  bool TabTo(int id, bool backwards = false);

  // The context menu open now (nullptr when none is).
  static QMenu* OpenMenu();
  // The week overview the editor opened (nullptr when none is open).
  CWeekOverviewDlg* Overview() const;

 protected:
  CDialog& base() { return *m_dlg; }

 private:
  std::unique_ptr<CDialog> m_dlg;
  std::set<int> m_ids;
};
