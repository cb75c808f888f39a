#pragma once
// The tariff editor, dialog 135 "Tarifs": for a city and a station chosen
// from the drop-downs, the user pages through the tariff periods in order of
// start date, looks at one day at a time as 48 half-hour prices, and adds,
// modifies or deletes periods. Every change is written at once ("Mémoriser",
// the period's "Supprimer"); OK only closes.
//
// Modes: browse; modify ("Modifier") and add ("Ajouter"), which work on the
// edited period, a copy kept for the dialog's whole life. It is never reset,
// so a new period starts from the grid and fee last edited in this dialog.

#include <cstdint>

#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"
#include "platform/ui/CDialog.h"
#include "res/dialogs/DlgTarifs.h"
#include "ui/DatedListPager.h"
#include "ui/WeekGridScreen.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class CDlgTarifs : public CDialog, private CWeekGridHost<std::uint32_t> {
  Q_OBJECT

 public:
  explicit CDlgTarifs(QWidget* parent = nullptr);

  // The fee a pair without any period shows until one is added.
  static constexpr std::int32_t kFraisParDefaut = kFraisAntenneParDefaut;
  static constexpr std::uint32_t kPrixMax = 99999;
  static constexpr std::int32_t kFraisMax = 10000;

 protected:
  void BindControls() override;
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // CWeekGridHost
  bool IsEditing() const override { return m_modifying || m_adding; }
  bool TakeScreen() override;
  void ShowScreen() override { Show(); }
  CSemaine<std::uint32_t>& EditedWeek() override { return m_edited.Grille; }

  void OnSelchangeVille(int index);
  void OnSelchangeStation(int index);
  void OnModifier();
  void OnAjouter();
  void OnMemoriser();
  void OnSupprimerPeriode();

  void FillChoosers();
  void LoadPeriods();  // for the current pair, back to browse mode on Monday
  void Show();
  void EnableControls();

  CStationList m_stations;
  CVilleList m_villes;
  std::int32_t m_nrStation = 0;
  std::int32_t m_nrVille = 0;
  CTarifList m_tarifs;
  int m_current = -1;  // index in m_tarifs, -1 for none
  bool m_modifying = false;
  bool m_adding = false;
  CTarif m_edited;

  // Screen values other than the slots, which the grid holds.
  COleDateTime m_screenDate;
  std::int32_t m_screenFee = 0;

  CWeekGridScreen<std::uint32_t> m_grid;
  CDatedListPager m_pager;

  // Controls other than the grid's and the pager's, bound once.
  QComboBox* m_villeCombo = nullptr;
  QComboBox* m_stationCombo = nullptr;
  QDateEdit* m_debutPicker = nullptr;
  QLineEdit* m_fraisEdit = nullptr;
  QPushButton* m_ajouter = nullptr;
  QPushButton* m_modifier = nullptr;
  QPushButton* m_supprimerPeriode = nullptr;
  QPushButton* m_memoriser = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_annuler = nullptr;
};
