#pragma once
// "Aperçu de la semaine": a period's 7 × 48 values at a glance, as a heat map
// — days in columns (Monday first), half hours in rows (05:00 at the top,
// 04:30 the next morning at the bottom), each cell coloured on one scale from
// the week's lowest value to its highest, with the scale drawn beside it.
// The breakfast and drive-time peaks and the cheap nights show at once,
// where the editor shows one day of 48 numbers.
//
// The window gets a copy of the values: it can change nothing. A cell's value
// is shown in its tooltip, and under the map for the cell the pointer or the
// keyboard (arrow keys, Home/End) is on.

#include <QDialog>
#include <QWidget>
#include <array>
#include <cstdint>

#include "model/GrilleJour.h"

class QLabel;

using CWeekValues = std::array<std::array<std::uint32_t, kSlots>, kDays>;

// Any week grid (32-bit prices, 16-bit GRP values) as the overview's values.
template <class TValue>
CWeekValues WeekValuesOf(const CSemaine<TValue>& week) {
  CWeekValues values{};
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) values[static_cast<size_t>(d)][static_cast<size_t>(s)] = week[static_cast<size_t>(d)][s];
  return values;
}

// "05:00" for slot 0 … "28:30" for slot 47: the broadcast day's own clock.
QString SlotStartText(int slot);
// "Lundi" for day 0 … "Dimanche" for day 6.
QString DayName(int day);
// "Mercredi 05:30"
QString CellName(int day, int slot);
// "Mercredi 05:30 : 300"
QString CellDescription(int day, int slot, std::uint32_t value);

class CWeekHeatMap : public QWidget {
  Q_OBJECT
 public:
  explicit CWeekHeatMap(const CWeekValues& values, QWidget* parent = nullptr);

  std::uint32_t Value(int day, int slot) const { return m_values[static_cast<size_t>(day)][static_cast<size_t>(slot)]; }
  std::uint32_t Minimum() const { return m_min; }
  std::uint32_t Maximum() const { return m_max; }
  // The colour of a value on the week's scale.
  QColor ColorOf(std::uint32_t value) const;
  // The cell under a point of the widget: false outside the grid.
  bool CellAt(QPoint point, int& day, int& slot) const;
  // The rectangle of a cell, in widget coordinates.
  QRect CellRect(int day, int slot) const;
  int CurrentDay() const { return m_day; }
  int CurrentSlot() const { return m_slot; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // The cell the user points at or moved to with the keyboard.
  void cellHighlighted(const QString& description);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  void Highlight(int day, int slot);

  CWeekValues m_values;
  std::uint32_t m_min = 0, m_max = 0;
  int m_day = 0, m_slot = 0;
  // Geometry, recomputed on resize.
  QRect m_grid;
  QRect m_legend;
  int m_labelHeight = 0;
};

class CWeekOverviewDlg : public QDialog {
  Q_OBJECT
 public:
  // subtitle says whose week it is (station, city, start date…).
  CWeekOverviewDlg(const CWeekValues& values, const QString& subtitle, QWidget* parent = nullptr);
  CWeekHeatMap* HeatMap() const { return m_map; }
  QString StatusText() const;

 private:
  CWeekHeatMap* m_map;
  QLabel* m_status;
};
