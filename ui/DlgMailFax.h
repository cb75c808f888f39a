#pragma once
// The station-city contact editor, dialog 143: the fax number and e-mail
// address to which a station's orders for one city are sent. (Named after
// those two fields; a contact is a CInfoStationVille, a row of table
// StationVilleInfo through binding CTblMailFax.) The city and
// the station are chosen from the drop-downs; the pair's contact is shown in
// the two fields and can be added (when the pair has none), modified or
// deleted. Every change is written at once; OK in browse mode only closes.
//
// Modes: browse; add ("Ajouter") and modify ("Modifier"), which work on the
// edited contact. Choosing another city or station leaves either mode and
// drops what was typed, after asking when something was.
//
// In browse mode the editor shows what other operators save
// (ui/StayCurrent.h): the drop-downs their stations and cities, the pair
// kept (a deleted station or city gives way to the one now at its place),
// and the pair's contact as stored. Its context menu opens the journal's
// lines of the pair's contact, a deleted one too (ui/HistoryEntry.h).

#include <cstdint>

#include "model/InfoStationVille.h"
#include "model/Station.h"
#include "model/Ville.h"
#include "platform/ui/CDialog.h"
#include "ui/EditMode.h"
#include "ui/HistoryEntry.h"
#include "ui/StayCurrent.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class CDlgMailFax : public CDialog, private CEditMode {
  Q_OBJECT

 public:
  explicit CDlgMailFax(QWidget* parent = nullptr);

  // The table's columns hold this many characters: a longer fax or address is
  // refused when it is to be written, never cut.
  static constexpr int kMaxChars = 255;

 protected:
  void BindControls() override;
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnSelchangeStation();
  void OnSelchangeVille();
  void OnAjouter();
  void OnModifier();
  void OnSupprimer();
  void DeleteCurrent();
  void SaveModified();
  bool MayLeavePair();
  bool HoldsChanges() const;

  // Back to browse mode on the current pair, its contact read anew.
  void LoadPair();
  void ShowCurrent();
  void UpdateButtons();
  bool RefreshScreen(const CDbChanges& changed);
  CHistoryRow ContactRow() const;

  CInfoStationVilleList m_infoList;
  CVilleList m_villeList;
  CStationList m_stationList;

  // Controls, bound once the template is built.
  QComboBox* m_comboStation = nullptr;
  QComboBox* m_comboVille = nullptr;
  QLineEdit* m_faxEdit = nullptr;
  QLineEdit* m_mailEdit = nullptr;
  QPushButton* m_ajouter = nullptr;
  QPushButton* m_modifier = nullptr;
  QPushButton* m_supprimer = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_annuler = nullptr;

  CString m_fax;   // exchanged with the fax field
  CString m_mail;  // exchanged with the e-mail field
  CInfoStationVille m_edited;  // the working copy in add and modify mode
  CInfoStationVille m_editStart;  // the working copy as the edit began
  int m_current = -1;  // position of the pair's contact in m_infoList, -1 for none
  std::int32_t m_curStation = 0;
  std::int32_t m_curVille = 0;
  CStayCurrent m_stayCurrent{*this, [this] { return !IsEditing(); },
                             [this](const CDbChanges& changed) { return RefreshScreen(changed); }};
  bool m_contactsBehind = false;  // a refresh could not read the contacts: the next one reads them again
  CHistoryEntry m_history{*this, [this] { return ContactRow(); }, [this] { return !IsEditing(); }};
};
