#pragma once
// One part of a period editor's key — the station, the city, the target —
// chosen in a drop-down. The drop-down lists the names of a reference list
// in list order, unsorted, so that a position in the drop-down is a position
// in the list; the chooser keeps the numbers (NrUnique) that go with them.

#include <QComboBox>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/StationCityChoosers.h"

class CKeyChooser {
 public:
  void Bind(QComboBox* combo) { m_combo = combo; }
  QComboBox* Combo() const { return m_combo; }

  // Lists the names of list (a store of numbered records) and selects the
  // first (FillChooser). The dialog calls it while it fills its controls.
  template <class TList>
  void Fill(const TList& list) {
    TakeNumbers(list);
    FillChooser(m_combo, list);
  }

  // Lists the names of list anew and selects number's entry (the first when
  // it is not there: RefillChooser), as Fill does: while the dialog fills
  // its controls.
  template <class TList>
  void Refill(const TList& list, std::int32_t number) {
    TakeNumbers(list);
    RefillChooser(m_combo, list, number);
  }

  // The number at a position of the drop-down; nothing outside the list.
  std::optional<std::int32_t> NumberAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_numbers.size()) return std::nullopt;
    return m_numbers[static_cast<size_t>(index)];
  }
  QString CurrentName() const { return m_combo->currentText(); }
  // The position of a number in the drop-down, -1 when it is not there.
  int IndexOf(std::int32_t number) const {
    for (size_t i = 0; i < m_numbers.size(); ++i)
      if (m_numbers[i] == number) return static_cast<int>(i);
    return -1;
  }

 private:
  template <class TList>
  void TakeNumbers(const TList& list) {
    m_numbers.clear();
    for (const auto& record : list.m_array) m_numbers.push_back(record.NrUnique);
  }

  QComboBox* m_combo = nullptr;
  std::vector<std::int32_t> m_numbers;
};
