#pragma once
// « Tableau de la semaine »: a period's 7 × 48 values in one table — days in
// columns (Monday first), half hours in rows (05:00 to 28:30) as in the week
// overview — where a block of prices is worked on as in a spreadsheet.
//
// While a period is being edited the table edits too: select a block (mouse,
// Shift+arrows), type to overwrite a cell, Delete to set the block to 0,
// Ctrl+C / Ctrl+V to copy and paste tab-separated text (what a spreadsheet
// copies and pastes), fill the block with a value, raise or lower it by a
// percentage (rounded to the unit), Ctrl+Z / Ctrl+Y to undo and redo. Cells
// that differ from the week as it was when the table opened are shown in
// bold on a tinted ground. Every value is checked as the editor's fields
// check it: a whole number from 0 to the field's maximum, except a cell left
// as it was, which may hold a larger stored value. OK gives the week back to
// the editor (which saves it with "Mémoriser"); "Annuler" drops it. In browse
// mode the table only shows and copies.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/WeekOverview.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QUndoStack;

// A rectangular block of values, rows of cells, as text copies and pastes it.
using CValueBlock = std::vector<std::vector<std::uint32_t>>;

// "2500\t2600\n700\t700\n": rows ended by a line feed, cells by a tab.
QString BlockToText(const CValueBlock& block);
// The text a spreadsheet copies: lines of tab-separated cells (a last empty
// line and carriage returns ignored). A cell is a whole number, its digits
// maybe grouped by blanks ("2 500", also with no-break spaces); an empty cell
// is 0. Anything else fails with error naming the line and the cell.
std::optional<CValueBlock> TextToBlock(const QString& text, QString& error);

class CWeekTableDlg : public QDialog {
  Q_OBJECT

 public:
  CWeekTableDlg(const CWeekValues& values, std::uint32_t maxValue, bool editable, const QString& subtitle,
                QWidget* parent = nullptr);
  ~CWeekTableDlg() override;

  CWeekValues Values() const { return m_values; }
  QTableWidget* Table() const { return m_table; }
  QLineEdit* FillValueEdit() const { return m_fillValue; }
  QLineEdit* PercentEdit() const { return m_percent; }
  QPushButton* FillButton() const { return m_fill; }
  QPushButton* PercentButton() const { return m_apply; }
  // Whether a cell is marked as changed since the table opened.
  bool IsMarked(int day, int slot) const;

  void Copy();
  void Paste();
  void Undo();
  void Redo();

 protected:
  // The table's own keys: copy, paste, Delete, undo and redo.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct CCell {
    int day, slot;
  };
  class CSetCells;

  std::vector<CCell> SelectedCells() const;
  // Checks then sets cells to values, as one step to undo; false (message
  // shown) when one of them is refused, and then nothing changes.
  bool SetCells(const std::vector<CCell>& cells, const std::vector<std::uint32_t>& values, const QString& what);
  bool Allowed(const CCell& cell, std::uint32_t value) const;
  void ShowCell(int day, int slot);
  void OnItemChanged(int row, int column);
  void OnFill();
  void OnPercent();
  void ClearSelection();

  CWeekValues m_values;
  const CWeekValues m_opened;
  const std::uint32_t m_maxValue;
  const bool m_editable;
  int m_showing = 0;  // set while the table shows values itself

  QTableWidget* m_table = nullptr;
  QLineEdit* m_fillValue = nullptr;
  QLineEdit* m_percent = nullptr;
  QPushButton* m_fill = nullptr;
  QPushButton* m_apply = nullptr;
  QUndoStack* m_undo = nullptr;
};
