#pragma once
// The discount editors: dialog 140 "Remise Spots" (menu "Base de données >
// Remise Spot", table RemiseSpot) and dialog 141 "Remise Financière" (menu
// "Base de données > Remise Financiere", table RemiseFinanciere). Each pages
// through the dated schedules of its table, each tier a palier of 0 to
// 99999999 with a coefficient of 0 to 100 % (see ui/ScheduleEditor.h for the
// paging, the modes and the writing). The two differ only in their template,
// their table and the message refusing a second schedule of a date.

#include <cstdint>

#include "model/Remise.h"
#include "res/dialogs/DlgRemiseFinanciere.h"
#include "res/dialogs/DlgRemiseSpot.h"
#include "ui/ScheduleEditor.h"

class QLineEdit;

// The entries of a schedule: tiers by palier.
struct CRemiseSchedule {
  using List = CRemise;
  using Entry = CPalier;
  using Store = CRemiseList;
  using Key = std::int32_t;
  using Ids = res::DlgRemiseSpot;  // template 141 names its controls alike
  static constexpr int kKeyEdit = Ids::IDC_PALIER;
  static constexpr std::int32_t kPalierMax = 99999999;
  static constexpr double kCoefficientMax = 100;
  // "exist" (sic): the program's own words, which users know and search for.
  static constexpr const char* kSameKeyMessage = "Un palier avec le même chiffre exist déjà";

  static std::vector<CPalier>& Entries(CRemise& remise) { return remise.Paliers; }
  static void ExchangeKey(CDataExchange* pDX, QLineEdit* edit, std::int32_t& palier);
  static CPalier MakeEntry(std::int32_t palier, float coefficient) { return {coefficient, palier}; }
  static std::int32_t KeyOf(const CPalier& palier) { return palier.Palier; }
  static bool SameKey(const CPalier& a, const CPalier& b) { return a.SamePalier(b); }
  // "%d\t%3.02f%%": the palier, a tab, the coefficient with two decimals and "%".
  static QString Line(const CPalier& palier);
};

class CDlgRemise : public CScheduleEditor<CRemiseSchedule> {
 public:
  CDlgRemise(int templateId, CRemiseList::Table table, const char* sameDateMessage, QWidget* parent);

 protected:
  bool LoadStore() override { return m_store.Load(); }
  std::string StoreTable() const override;
};

class CDlgRemiseSpot : public CDlgRemise {
 public:
  explicit CDlgRemiseSpot(QWidget* parent = nullptr);
};

class CDlgRemiseFinanciere : public CDlgRemise {
 public:
  explicit CDlgRemiseFinanciere(QWidget* parent = nullptr);
};
