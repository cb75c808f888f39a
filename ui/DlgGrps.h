#pragma once
// The GRP editor, dialog 138 "Grps": the period editor (ui/PeriodEditor.h)
// over the GRP periods of a city, a station and an audience target chosen in
// a third drop-down ("Cible:"), with values of 0 to 32768 per half hour and
// no fee.

#include <cstdint>

#include "model/Cible.h"
#include "model/Grp.h"
#include "res/dialogs/DlgGrps.h"
#include "ui/PeriodEditor.h"

class CDlgGrps : public CPeriodEditor<CGrpList, std::uint16_t> {
  Q_OBJECT

 public:
  explicit CDlgGrps(QWidget* parent = nullptr);

  // 32768 itself is accepted: it still fits the stored 16 bits.
  static constexpr std::uint32_t kGrpMax = 32768;

 protected:
  void BindControls() override;

 private:
  bool LoadOwnLists() override;
  void SetUpOwnChoosers() override;
  bool LoadPeriodList() override { return m_periods.Load(m_nrStation, m_nrVille, m_nrCible); }
  void StartNewPeriod(CGrp& edited, const COleDateTime& now) override;
  std::vector<std::string> OwnTables() const override { return {TableOf<CTblCibles>()}; }
  bool RefreshOwnChoosers(const CDbChanges& changed, bool& keyMoved) override {
    return RefreshChooser(changed, m_cibles, m_cibleChooser, m_nrCible, keyMoved);
  }
  QStringList OwnKeyNames() const override { return {m_cibleChooser.CurrentName()}; }
  std::int32_t OwnKeyNumber() const override { return m_nrCible; }
  CTransferKind TransferKind() const override { return CTransferKind::Grps; }

  CCibleList m_cibles;
  std::int32_t m_nrCible = 0;
  CKeyChooser m_cibleChooser;
};
