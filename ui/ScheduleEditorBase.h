#pragma once
// What the coefficient schedules' editors (ui/ScheduleEditor.h) do whatever
// their lists and entries: the controls and their enabling, the modes, the
// pager, the coefficient and the start date on screen, the refresh of what
// other operators save, and the journal's entry. What needs the lists
// themselves — their store, the edited list and entry, the entry's key — the
// template gives through the hooks below.

#include <QStringList>
#include <string>
#include <vector>

#include "platform/COleDateTime.h"
#include "platform/ui/CDialog.h"
#include "ui/DatedListPager.h"
#include "ui/EditMode.h"
#include "ui/HistoryEntry.h"
#include "ui/StayCurrent.h"

class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

class CScheduleEditorBase : public CDialog, protected CEditMode {
 public:
  // What tells one schedule editor from another besides its entries.
  struct CSetup {
    int templateId;
    const char* sameDateMessage;  // OK in add mode on a date the store already has
    const char* thisList;         // "Cette remise", for the vanished-list message
  };

  // The list box has one tab stop, this far from the start of a line.
  static constexpr int kTabStop = 70;

  // Browse mode: the list box. Add or modify mode: the first field that can
  // be typed in (the start date when adding, else the key).
  QWidget* SafeFocus() const override;

 protected:
  CScheduleEditorBase(const CSetup& setup, QWidget* parent);

  // --- What an editor adds ---------------------------------------------
  // The lists to page through, read anew (a failure has shown its message
  // and returns false; the editor then works with what was read).
  virtual bool LoadStore() = 0;
  // The store's table; the tables of the editor's own drop-downs and their
  // refresh (stationMoved: the station shown was deleted, another shows).
  virtual std::string StoreTable() const = 0;
  virtual std::vector<std::string> OwnTables() const { return {}; }
  // Fills the editor's own drop-downs, once the watch of their tables has
  // started (a change after the reading is then seen); false ends the
  // dialog before it appears.
  virtual bool LoadOwnChoosers() { return true; }
  virtual bool RefreshOwnChoosers(const CDbChanges& /*changed*/, bool& /*stationMoved*/) { return true; }

  // Binds the controls every schedule template has, from the ids TIds names;
  // keyEdit: the key's edit.
  template <class TIds>
  void BindScheduleControls(int keyEdit) {
    m_pager.Bind<TIds>(*this);
    BindScheduleControls(TIds::IDC_AJOUTER_LISTE, TIds::IDC_SUPPRIMER_LISTE, TIds::IDC_MODIFIER_LISTE, TIds::IDC_DEBUT,
                         keyEdit, TIds::IDC_COEFFICIENT, TIds::IDC_LISTE, TIds::IDC_AJOUTER_LIGNE,
                         TIds::IDC_MODIFIER_LIGNE, TIds::IDC_SUPPRIMER_LIGNE);
  }

  bool OnInitDialog() override;
  void OnCancel() override;

  // Back to browse mode on the first list of a fresh load: at opening, and
  // when the formats editor changes station (an edit in progress is dropped
  // without a question).
  void ReloadAndBrowse();

  // --- What the template gives, over its lists ----------------------------
  virtual int ListCount() const = 0;
  // The list on display: the journal's key of it, and its name there now.
  virtual CString CurrentJournalKey() const = 0;
  virtual CString CurrentJournalName() const = 0;
  // The stored list at the current position, or a new empty one when there
  // is none, its entry at entry selected (the first when it is not there).
  virtual void ShowCurrentList(int entry) = 0;
  // The lists read again after other operators saved (or after the
  // station moved: the new station's), the one on display kept by its
  // start date and its entry by its key.
  virtual bool RefreshLists(bool stationMoved) = 0;
  // The list box's selection, and the buttons.
  virtual void OnSelchangeListe() = 0;
  virtual void OnAjouterListe() = 0;
  virtual void OnModifierListe() = 0;
  virtual void DeleteCurrentList() = 0;
  virtual void OnAjouterLigne() = 0;
  virtual void OnModifierLigne() = 0;
  virtual void OnSupprimerLigne() = 0;

  // --- For the template -----------------------------------------------------
  // The coefficient (checked against 0..coefficientMax) and the start date,
  // after the key: the edits' order.
  void ExchangeCoefficientAndDate(CDataExchange* pDX, double coefficientMax);
  // The list box's lines, the entry at m_currentEntry selected.
  void ShowLines(const QStringList& lines);
  int SelectedLine() const;
  // The list box is never disabled: in every mode it shows the entries. The
  // fields come first: a button that greys out under the focus hands it to
  // them (SafeFocus), so they must already be usable.
  void EnableControls();

  int m_currentList = -1;   // position of the list on display in the store, -1 for none
  int m_currentEntry = -1;  // position of the selected entry in the edited list, -1 for none
  // Exchanged with the controls, but the key (the template's).
  float m_coefficient = 0;
  COleDateTime m_date = COleDateTime::GetCurrentTime();
  CSetup m_setup;
  bool m_listsBehind = false;  // a refresh could not read the lists: the next one reads them again
  QLineEdit* m_keyEdit = nullptr;

 private:
  void BindScheduleControls(int ajouterListe, int supprimerListe, int modifierListe, int debut, int keyEdit,
                            int coefficient, int liste, int ajouterLigne, int modifierLigne, int supprimerLigne);
  // What other operators saved, in browse mode (see ui/ScheduleEditor.h);
  // nothing changes on screen when nothing differs.
  bool RefreshScreen(const CDbChanges& changed);
  // At once, without a question; the next list shows when the first one
  // goes, else the one before.
  void OnSupprimerListe();

  CDatedListPager m_pager;
  CStayCurrent m_stayCurrent{*this, [this] { return !IsEditing(); },
                             [this](const CDbChanges& changed) { return RefreshScreen(changed); }};
  CHistoryEntry m_history{
      *this,
      [this] {
        const CString table(StoreTable().c_str());
        if (m_currentList == -1) return CHistoryRow{table, {}, {}};
        return CHistoryRow{table, CurrentJournalKey(), [this] { return CurrentJournalName(); }};
      },
      [this] { return !IsEditing(); }};

  QPushButton* m_ajouterListe = nullptr;
  QPushButton* m_supprimerListe = nullptr;
  QPushButton* m_modifierListe = nullptr;
  QDateEdit* m_datePicker = nullptr;
  QLineEdit* m_coefficientEdit = nullptr;
  QListWidget* m_listBox = nullptr;
  QPushButton* m_ajouterLigne = nullptr;
  QPushButton* m_modifierLigne = nullptr;
  QPushButton* m_supprimerLigne = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_annuler = nullptr;
};
