/*
 * Shows a week of whole numbers in a grid and, when editable, lets the user change it by typing,
 * filling, scaling, clearing or pasting. Those edits go through SetCells, which checks the whole
 * batch and then pushes one CSetCells command; the command writes m_values and repaints through
 * ShowCell. m_values is therefore the truth and the item texts only its picture, while m_opened
 * keeps the starting week that marks and limits are measured against. m_values is indexed
 * [day][slot], but the table takes (row, column), which is (slot, day), so the two orders swap at
 * each crossing.
 */
#include "ui/WeekTable.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/Message.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/EditLimit.h"

namespace {

// A whole number as a spreadsheet may write it: digits, maybe grouped by
// blanks (a space, a no-break space, a narrow no-break space). Empty is 0.
std::optional<std::uint32_t> ParseCell(QString text) {
  // The blanks go before the length test, so "4 294 967 295" counts as 10 characters and passes.
  text.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
  if (text.isEmpty()) return 0u;
  // Ten digits are enough for UINT32_MAX (4294967295) and cannot overflow the 64-bit sum below.
  // Leading zeros count too: eleven characters are refused even when their value is small.
  if (text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c.unicode() - '0');
  }
  // Ten digits can still be too many: 4294967296 passes the length test and stops here, before the
  // cast would wrap it to 0.
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// The cell editor takes digits only, as the editor's fields do.
class CDigitsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The base class picks the editor from the cell's data, so the cast is tested before line-edit
    // settings are applied. The validator is a child of the editor and is deleted with it.
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      edit->setValidator(new CDigitsOnly(edit));
      edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return editor;
  }
};

}  // namespace

// The last row gets its line feed too; TextToBlock drops the one empty line this leaves, so a
// block written here reads back the same.
QString BlockToText(const CValueBlock& block) {
  QString text;
  for (const auto& row : block) {
    QStringList cells;
    for (std::uint32_t v : row) cells << QString::number(v);
    text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return text;
}

// Rows keep their own lengths, so the block may be ragged. The first bad cell ends the reading,
// and error is set only when nothing is returned.
std::optional<CValueBlock> TextToBlock(const QString& text, QString& error) {
  QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
  // Only one empty last line is dropped: "700\n" is one row, while "700\n\n" is two, the second
  // holding a single 0. Empty text splits into one empty line, so it ends up in the error below.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.isEmpty()) {
    error = QStringLiteral("rien à coller");
    return std::nullopt;
  }
  CValueBlock block;
  for (qsizetype l = 0; l < lines.size(); ++l) {
    auto& row = block.emplace_back();
    const QStringList cells = lines[l].split(QLatin1Char('\t'));
    for (qsizetype c = 0; c < cells.size(); ++c) {
      const std::optional<std::uint32_t> value = ParseCell(cells[c].trimmed());
      if (!value) {
        // Line and cell are counted from 1 for the reader. The cell's own text is put in last, so
        // a "%1" inside it is not taken for a placeholder.
        error = QStringLiteral("ligne %1, cellule %2 : « %3 » n'est pas un nombre entier")
                    .arg(l + 1)
                    .arg(c + 1)
                    .arg(cells[c].trimmed());
        return std::nullopt;
      }
      row.push_back(*value);
    }
  }
  return block;
}

// One change of cells, undone and redone as a whole.
class CWeekTableDlg::CSetCells : public QUndoCommand {
 public:
  // The old values are read here, before the push, because QUndoStack::push calls redo() at once
  // and overwrites them. They are read through m_cells, since the cells parameter has already been
  // moved from.
  CSetCells(CWeekTableDlg& dlg, std::vector<CCell> cells, std::vector<std::uint32_t> after, const QString& what)
      : QUndoCommand(what), m_dlg(dlg), m_cells(std::move(cells)), m_after(std::move(after)) {
    for (const CCell& c : m_cells) m_before.push_back(m_dlg.m_values[Day(c)][Slot(c)]);
  }
  void redo() override { Apply(m_after); }
  void undo() override { Apply(m_before); }

 private:
  static size_t Day(const CCell& c) { return static_cast<size_t>(c.day); }
  static size_t Slot(const CCell& c) { return static_cast<size_t>(c.slot); }
  // Makes no check of its own: the new values passed SetCells, and the old ones were already in
  // the table. values must run parallel to m_cells, as m_before and m_after both do.
  void Apply(const std::vector<std::uint32_t>& values) {
    for (size_t i = 0; i < m_cells.size(); ++i) {
      m_dlg.m_values[Day(m_cells[i])][Slot(m_cells[i])] = values[i];
      m_dlg.ShowCell(m_cells[i].day, m_cells[i].slot);
    }
  }

  CWeekTableDlg& m_dlg;
  std::vector<CCell> m_cells;
  std::vector<std::uint32_t> m_before, m_after;
};

CWeekTableDlg::CWeekTableDlg(const CWeekValues& values, std::uint32_t maxValue, bool editable, const QString& subtitle,
                             QWidget* parent)
    : QDialog(parent), m_values(values), m_opened(values), m_maxValue(maxValue), m_editable(editable) {
  setWindowTitle(QStringLiteral("Tableau de la semaine"));
  m_undo = new QUndoStack(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(subtitle, this));

  m_table = new QTableWidget(kSlots, kDays, this);
  QStringList days, halfHours;
  for (int d = 0; d < kDays; ++d) days << DayName(d);
  for (int s = 0; s < kSlots; ++s) halfHours << SlotStartText(s);
  m_table->setHorizontalHeaderLabels(days);
  m_table->setVerticalHeaderLabels(halfHours);
  // setItemDelegate takes no ownership, so the delegate is given the table as its parent.
  m_table->setItemDelegate(new CDigitsDelegate(m_table));
  m_table->setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                          QAbstractItemView::EditKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
  m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // NoEditTriggers stops the user's gestures; without this flag the cell also refuses an edit
      // started from code.
      if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      // The item must be in the table before ShowCell, which fetches it by position.
      m_table->setItem(s, d, item);
      ShowCell(d, s);
    }
  m_table->setCurrentCell(0, 0);
  m_table->installEventFilter(this);
  // Connected once the cells are filled, so OnItemChanged hears only later changes.
  connect(m_table, &QTableWidget::cellChanged, this, &CWeekTableDlg::OnItemChanged);
  layout->addWidget(m_table, 1);

  // In browse mode these fields and buttons are not created and their pointers stay null. OnFill
  // and OnPercent use them unchecked because only these buttons call them.
  if (editable) {
    auto* tools = new QHBoxLayout;
    m_fillValue = new QLineEdit(this);
    m_fillValue->setValidator(new CDigitsOnly(m_fillValue));
    m_fill = new QPushButton(QStringLiteral("&Remplir la sélection"), this);
    m_percent = new QLineEdit(this);
    m_apply = new QPushButton(QStringLiteral("&Appliquer le pourcentage"), this);
    tools->addWidget(new QLabel(QStringLiteral("Valeur :"), this));
    tools->addWidget(m_fillValue);
    tools->addWidget(m_fill);
    tools->addSpacing(16);
    tools->addWidget(new QLabel(QStringLiteral("Variation (%) :"), this));
    tools->addWidget(m_percent);
    tools->addWidget(m_apply);
    tools->addStretch();
    layout->addLayout(tools);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter could then press
    // one of these and change the selection.
    for (QPushButton* b : {m_fill, m_apply}) b->setAutoDefault(false);
    connect(m_fill, &QPushButton::clicked, this, &CWeekTableDlg::OnFill);
    connect(m_apply, &QPushButton::clicked, this, &CWeekTableDlg::OnPercent);
  }
  // Close has the reject role, so in browse mode the dialog can end through its button only as
  // rejected.
  auto* buttons = new QDialogButtonBox(editable ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close,
                                       this);
  if (editable) buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(m_table->horizontalHeader()->length() + 7 * 70, 640);
}

CWeekTableDlg::~CWeekTableDlg() = default;

// Reads the mark from the bold font that ShowCell sets, so it tells what the screen shows rather
// than comparing values again.
bool CWeekTableDlg::IsMarked(int day, int slot) const {
  return m_table->item(slot, day)->font().bold();
}

// Brings one cell's text and mark in line with m_values. Each item setter may emit cellChanged,
// which runs OnItemChanged on the spot; m_showing makes it return, otherwise a repaint would be
// taken for typing and push another undo step.
void CWeekTableDlg::ShowCell(int day, int slot) {
  ++m_showing;
  QTableWidgetItem* item = m_table->item(slot, day);
  const std::uint32_t value = m_values[static_cast<size_t>(day)][static_cast<size_t>(slot)];
  item->setText(QString::number(value));
  // Marked so that it reads on a black-and-white screen too: bold, and a tint.
  const bool changed = value != m_opened[static_cast<size_t>(day)][static_cast<size_t>(slot)];
  // Starting from the table's font, and from an empty brush below, lets a cell lose its mark when
  // it returns to its opening value, by undo or by typing.
  QFont font = m_table->font();
  font.setBold(changed);
  item->setFont(font);
  item->setBackground(changed ? QBrush(QColor(255, 236, 170)) : QBrush());
  --m_showing;
}

// With a maximum of 9999 and a cell opened at 12000, 12000 is accepted, even when put back after
// another value, but 11000 is refused.
bool CWeekTableDlg::Allowed(const CCell& cell, std::uint32_t value) const {
  return value <= m_maxValue || value == m_opened[static_cast<size_t>(cell.day)][static_cast<size_t>(cell.slot)];
}

// cells and values must have the same length. The loop finishes before anything is pushed, so one
// refused value leaves the table and the undo stack as they were. No cells is a success that adds
// no undo step.
bool CWeekTableDlg::SetCells(const std::vector<CCell>& cells, const std::vector<std::uint32_t>& values,
                             const QString& what) {
  for (size_t i = 0; i < cells.size(); ++i)
    if (!Allowed(cells[i], values[i])) {
      ShowMessage(CellName(cells[i].day, cells[i].slot) + QStringLiteral(" : ") +
                  ddx::IntegerRangePrompt(0, m_maxValue));
      return false;
    }
  // The stack owns the command, and pushing it is what writes the values; it also discards any
  // steps that were undone and not redone.
  if (!cells.empty()) m_undo->push(new CSetCells(*this, cells, values, what));
  return true;
}

// Ranges may overlap, so seen keeps a cell from being listed twice. With nothing selected the
// current cell stands in; the list is empty only when there is no current cell either (row -1).
std::vector<CWeekTableDlg::CCell> CWeekTableDlg::SelectedCells() const {
  std::set<std::pair<int, int>> seen;
  std::vector<CCell> cells;
  for (const QTableWidgetSelectionRange& range : m_table->selectedRanges())
    for (int s = range.topRow(); s <= range.bottomRow(); ++s)
      for (int d = range.leftColumn(); d <= range.rightColumn(); ++d)
        if (seen.insert({s, d}).second) cells.push_back({d, s});
  if (cells.empty() && m_table->currentRow() >= 0) cells.push_back({m_table->currentColumn(), m_table->currentRow()});
  return cells;
}

// Runs when a typed text is committed, at which point the item holds the new text and m_values
// still the old value. A refusal is undone by ShowCell, which rewrites the text from m_values. An
// emptied cell parses as 0.
void CWeekTableDlg::OnItemChanged(int row, int column) {
  if (m_showing) return;
  const CCell cell{column, row};
  const std::optional<std::uint32_t> value = ParseCell(m_table->item(row, column)->text().trimmed());
  if (!value || !SetCells({cell}, {*value}, QStringLiteral("Saisie"))) {
    // SetCells has already shown its message for a value out of range, so only a text that is no
    // number is reported here.
    if (!value) ShowMessage(CellName(column, row) + QStringLiteral(" : ") + ddx::IntegerRangePrompt(0, m_maxValue));
    ShowCell(column, row);
  }
}

void CWeekTableDlg::ClearSelection() {
  const std::vector<CCell> cells = SelectedCells();
  // 0 is within any unsigned maximum, so Allowed cannot refuse this step.
  SetCells(cells, std::vector<std::uint32_t>(cells.size(), 0), QStringLiteral("Effacement"));
}

void CWeekTableDlg::OnFill() {
  const std::optional<std::uint32_t> value = ParseCell(m_fillValue->text().trimmed());
  // ParseCell reads an empty text as 0, so without the second test an empty field would silently
  // zero the selection.
  if (!value || m_fillValue->text().trimmed().isEmpty()) {
    ShowMessage(ddx::IntegerRangePrompt(0, m_maxValue));
    m_fillValue->setFocus();
    return;
  }
  const std::vector<CCell> cells = SelectedCells();
  SetCells(cells, std::vector<std::uint32_t>(cells.size(), *value), QStringLiteral("Remplissage"));
}

// Each value times (1 + p / 100), rounded to the nearest unit (halves away
// from zero); a result below 0 or beyond the maximum refuses the whole step.
void CWeekTableDlg::OnPercent() {
  QString text = m_percent->text().trimmed();
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double percent = text.toDouble(&ok);
  if (!ok || !std::isfinite(percent)) {
    ShowMessage(ddx::NumberPrompt());
    m_percent->setFocus();
    return;
  }
  const std::vector<CCell> cells = SelectedCells();
  std::vector<std::uint32_t> values;
  for (const CCell& c : cells) {
    const double scaled =
        std::round(static_cast<double>(m_values[static_cast<size_t>(c.day)][static_cast<size_t>(c.slot)]) *
                   (1.0 + percent / 100.0));
    // Guards the cast below, since converting a double outside the 32-bit range is undefined. The
    // field's own maximum is left to SetCells, which knows the exception for opening values.
    // Returning here leaves every cell untouched, as values has not been applied yet.
    if (scaled < 0 || scaled > static_cast<double>(UINT32_MAX)) {
      ShowMessage(CellName(c.day, c.slot) + QStringLiteral(" : ") + ddx::IntegerRangePrompt(0, m_maxValue));
      return;
    }
    values.push_back(static_cast<std::uint32_t>(scaled));
  }
  SetCells(cells, values, QStringLiteral("Pourcentage"));
}

// Takes the numbers from m_values, turning [day][slot] into rows of half hours. When several
// ranges are selected only the first is copied, which keeps the text a rectangle; with none, it is
// the current cell.
void CWeekTableDlg::Copy() {
  const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
  int top = m_table->currentRow(), bottom = top, left = m_table->currentColumn(), right = left;
  if (!ranges.isEmpty()) {
    top = ranges.first().topRow();
    bottom = ranges.first().bottomRow();
    left = ranges.first().leftColumn();
    right = ranges.first().rightColumn();
  }
  if (top < 0 || left < 0) return;
  CValueBlock block;
  for (int s = top; s <= bottom; ++s) {
    auto& row = block.emplace_back();
    for (int d = left; d <= right; ++d) row.push_back(m_values[static_cast<size_t>(d)][static_cast<size_t>(s)]);
  }
  QGuiApplication::clipboard()->setText(BlockToText(block));
}

// A block pastes from the top-left cell of the selection; a single value
// fills the whole selection, as in a spreadsheet. All or nothing.
void CWeekTableDlg::Paste() {
  // Paste is public, so it checks the mode itself as well as relying on eventFilter.
  if (!m_editable) return;
  QString error;
  const std::optional<CValueBlock> block = TextToBlock(QGuiApplication::clipboard()->text(), error);
  if (!block) {
    ShowMessage(QStringLiteral("Collage impossible : ") + error + QLatin1Char('.'));
    return;
  }
  std::vector<CCell> cells;
  std::vector<std::uint32_t> values;
  const std::vector<CCell> selected = SelectedCells();
  if (block->size() == 1 && block->front().size() == 1) {
    cells = selected;
    values.assign(cells.size(), block->front().front());
  } else {
    // Starts past the end so that any selected cell lowers it. The corner is that of the box
    // around the whole selection: with day 2, slot 10 and day 4, slot 6 selected, pasting starts
    // at day 2, slot 6, itself not selected.
    int top = kSlots, left = kDays;
    for (const CCell& c : selected) {
      top = std::min(top, c.slot);
      left = std::min(left, c.day);
    }
    for (size_t r = 0; r < block->size(); ++r)
      for (size_t c = 0; c < (*block)[r].size(); ++c) {
        const int slot = top + static_cast<int>(r), day = left + static_cast<int>(c);
        // With 48 slots, three rows pasted at slot 46 reach slot 48 and the whole paste is
        // refused. Rows are walked by their own length, so a short row leaves the cells to its
        // right alone.
        if (slot >= kSlots || day >= kDays) {
          ShowMessage(QStringLiteral("Collage impossible : le bloc copié dépasse le tableau à partir de %1.")
                          .arg(CellName(left, top)));
          return;
        }
        cells.push_back({day, slot});
        values.push_back((*block)[r][c]);
      }
  }
  SetCells(cells, values, QStringLiteral("Collage"));
}

// QUndoStack does nothing when there is no step left to undo or redo, so neither call needs a
// test.
void CWeekTableDlg::Undo() { m_undo->undo(); }
void CWeekTableDlg::Redo() { m_undo->redo(); }

// Returning true consumes the key, so the table does not act on it as well. Copy is tested before
// m_editable because it works in browse mode too.
bool CWeekTableDlg::eventFilter(QObject* watched, QEvent* event) {
  // While a cell is being typed in, the keys go to its editor, not here.
  if (watched == m_table && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
      Copy();
      return true;
    }
    if (m_editable) {
      if (key->matches(QKeySequence::Paste)) {
        Paste();
        return true;
      }
      if (key->matches(QKeySequence::Undo)) {
        Undo();
        return true;
      }
      // The standard redo shortcut differs between platforms, so Ctrl+Y is accepted by name as
      // well.
      if (key->matches(QKeySequence::Redo) || (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier)) {
        Redo();
        return true;
      }
      if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
        ClearSelection();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}
