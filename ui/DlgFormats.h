#pragma once
// The formats editor, dialog 142 "Formats" (menu "Base de données > Formats"):
// for the station chosen in the drop-down, its dated format lists, each
// format a name of up to 5 characters with a coefficient of 0 to 1000 %
// (see ui/ScheduleEditor.h for the paging, the modes and the writing).
//
// Its own: the station drop-down, whose change drops any edit in progress
// and shows the new station's first list; and the name rule of format
// "Ajouter" (letters without accents, digits and blanks).

#include <cstdint>

#include "model/Format.h"
#include "model/Station.h"
#include "res/dialogs/DlgFormats.h"
#include "ui/ScheduleEditor.h"

class QComboBox;
class QLineEdit;

// The entries of a format list: formats by name.
struct CFormatSchedule {
  using List = CFormatList;
  using Entry = CFormat;
  using Store = CFormatListStore;
  using Key = CString;
  using Ids = res::DlgFormats;
  static constexpr int kKeyEdit = Ids::IDC_NOM;
  static constexpr int kNameLimit = 5;
  static constexpr double kCoefficientMax = 1000;
  static constexpr const char* kSameKeyMessage = "Un format avec le même nom existe déjà";

  static std::vector<CFormat>& Entries(CFormatList& list) { return list.Formats; }
  static void ExchangeKey(CDataExchange* pDX, QLineEdit* edit, CString& name);
  // The name loses the blanks around it.
  static CFormat MakeEntry(CString name, float coefficient);
  static const CString& KeyOf(const CFormat& format) { return format.Nom; }
  static bool SameKey(const CFormat& a, const CFormat& b) { return a.SameName(b); }
  // "%s\t%3.02f%%": the name, a tab, the coefficient with two decimals and "%".
  static QString Line(const CFormat& format);
  // At least one character, each a letter without accent, a digit or a blank.
  static bool IsValidName(const CString& name);
};

class CDlgFormats : public CScheduleEditor<CFormatSchedule> {
 public:
  explicit CDlgFormats(QWidget* parent = nullptr);

 protected:
  void BindControls() override;
  bool LoadOwnChoosers() override;
  bool LoadStore() override;
  std::string StoreTable() const override { return TableOf<CTblFormats>(); }
  std::vector<std::string> OwnTables() const override { return {TableOf<CTblStations>()}; }
  bool RefreshOwnChoosers(const CDbChanges& changed, bool& stationMoved) override;
  bool AcceptNewEntry(const CFormat& format) override;
  void PrepareNewList(CFormatList& list) override;

 private:
  void OnSelchangeStation(int index);

  CStationList m_stations;
  std::int32_t m_nrStation = 0;  // NrUnique of the chosen station
  QComboBox* m_stationCombo = nullptr;
};
