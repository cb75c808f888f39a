#pragma once
// The tariff editor, dialog 135 "Tarifs": the period editor (ui/PeriodEditor.h)
// over the tariff periods of a city and a station, with prices of 0 to 99999
// per half hour and the period's broadcast fee ("Frais mise à l'antenne").

#include <cstdint>

#include "model/Tarif.h"
#include "res/dialogs/DlgTarifs.h"
#include "ui/PeriodEditor.h"

class QLineEdit;

class CDlgTarifs : public CPeriodEditor<CTarifList, std::uint32_t> {
  Q_OBJECT

 public:
  explicit CDlgTarifs(QWidget* parent = nullptr);

  // The fee a pair without any period shows until one is added.
  static constexpr std::int32_t kFraisParDefaut = kFraisAntenneParDefaut;
  static constexpr std::uint32_t kPrixMax = 99999;
  static constexpr std::int32_t kFraisMax = 10000;

 protected:
  void BindControls() override;

 private:
  bool LoadPeriodList() override { return m_periods.Load(m_nrStation, m_nrVille); }
  void StartNewPeriod(CTarif& edited, const COleDateTime& now) override;
  void ExchangeOwnFields(CDataExchange* pDX) override;
  void ShowOwnFields(const CTarif* source) override;
  void TakeOwnFields(CTarif& edited) override { edited.FraisAntenne = m_screenFee; }
  void EnableOwnFields(bool editing) override;
  CTransferKind TransferKind() const override { return CTransferKind::Tarifs; }
  void OwnCardFields(const CTarif& period, CRateCardPage& page) const override { page.fraisAntenne = period.FraisAntenne; }

  std::int32_t m_screenFee = 0;
  CShownValue<std::int32_t> m_shownFee;
  QLineEdit* m_fraisEdit = nullptr;
};
