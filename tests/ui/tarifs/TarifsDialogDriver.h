#pragma once
// Drives the tariff editor the way a user does: clicks and keys on controls
// found by their ids. Also builds the stored periods the scenarios start from.

#include <QString>
#include <cstdint>
#include <memory>
#include <set>

#include "ui/DlgTarifs.h"

// The edit of slot s (0 to 47) of the day on screen.
constexpr int Slot(int s) { return res::DlgTarifs::IDC_PREMIER_CRENEAU + s; }

// A period whose slot s of day d costs Price(d, s), so every value on screen
// tells which day and slot it came from.
CTarif MakeTarif(std::int32_t nrStation, std::int32_t nrVille, COleDateTime start, std::int32_t fee);
std::uint32_t Price(int day, int slot);
// Writes the period through the store, as any earlier session would have.
void StoreTarif(const CTarif& tarif);

class TarifsDialogDriver {
 public:
  TarifsDialogDriver();  // builds and shows the dialog
  CDlgTarifs& dlg() { return *m_dlg; }

  void Click(int id);
  void ClickDay(int day);              // the day's radio button, Monday = 0
  void Type(int id, const QString& digits);  // replaces the edit's text, as typed
  void Key(int id, int key);           // a key on the control with that id
  QString Text(int id) const;          // an edit's text
  QDate Date() const;                  // the start date on screen
  bool Enabled(int id) const;
  bool Checked(int id) const;
  std::set<int> EnabledIds() const;    // among every control the user can use

  // The keyboard as the user has it: keys go to the control with the focus.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void TypeKeys(const QString& text);
  int FocusId() const;                  // -1 when no control has it
  // Tab (or Shift+Tab) until the control with that id has the focus; false
  // if it never does.
  bool TabTo(int id, bool backwards = false);

 private:
  std::unique_ptr<CDlgTarifs> m_dlg;
};

// Every id of the tariff editor that the user can operate.
std::set<int> AllControlIds();
