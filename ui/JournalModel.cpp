/*
 * Holds the journal lines in one vector, newest at the front and oldest read at the back, and
 * presents them as table rows. Show replaces the whole vector and sets the filter that the later
 * reads reuse. From there the list grows at both ends: fetchMore appends older lines after the
 * last one, ReadNewer inserts later ones before the first, each taking the NrUnique at its end as
 * the starting point.
 */
#include "ui/JournalModel.h"

#include <QTimer>
#include <iterator>
#include <utility>

#include "platform/Message.h"

CJournalModel::CJournalModel(QObject* parent) : QAbstractTableModel(parent) {}

bool CJournalModel::Show(const CJournalFilter& filter) {
  std::vector<CJournalEntry> page;
  const bool ok = ReadJournal(filter, 0, kPage, page);
  beginResetModel();
  m_filter = filter;
  m_entries = ok ? std::move(page) : std::vector<CJournalEntry>();
  // A page that is not full proves the end was reached. With exactly 200 lines the end is not yet
  // known, and one more fetch comes back empty to settle it.
  m_atEnd = !ok || static_cast<int>(m_entries.size()) < kPage;
  m_failed = !ok;
  endResetModel();
  emit linesRead();
  return ok;
}

// The new lines a page at a time, newest first, down to the one listed on
// top: as many reads as pages of new lines, however long the list below.
bool CJournalModel::ReadNewer() {
  if (m_failed) return Show(m_filter);  // nothing was listed: the whole first page
  CJournalFilter since = m_filter;
  since.after = m_entries.empty() ? 0 : m_entries.front().line.NrUnique;
  std::vector<CJournalEntry> newer, page;
  std::int32_t before = 0;
  do {
    // Nothing is inserted until every page has been read. Inserting part of them would move the
    // front line up, and the next call would start above the lines still unread, leaving a gap.
    if (!ReadJournal(since, before, kPage, page)) return false;
    std::move(page.begin(), page.end(), std::back_inserter(newer));
    // The next read continues below the oldest new line so far: 450 new lines take reads of 200,
    // 200 and 50, and the short one ends the loop.
    if (!newer.empty()) before = newer.back().line.NrUnique;
  } while (static_cast<int>(page.size()) == kPage);
  if (newer.empty()) return true;
  beginInsertRows(QModelIndex(), 0, static_cast<int>(newer.size()) - 1);
  m_entries.insert(m_entries.begin(), std::make_move_iterator(newer.begin()), std::make_move_iterator(newer.end()));
  endInsertRows();
  emit linesRead();
  return true;
}

int CJournalModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int CJournalModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant CJournalModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return {};
  const CJournalLine& line = Entry(index.row()).line;
  switch (index.column()) {
    case kQuand: return LocalTimeText(line.Quand);
    case kQui: return line.Qui.ToQString();
    case kTable: return line.NomTable.ToQString();
    case kNom: return line.Libelle.ToQString();
    case kOperation: return line.Operation.ToQString();
    case kDetail: return line.Detail.ToQString();
    default: return {};
  }
}

QVariant CJournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  static const char* const kTitles[kColumns] = {"Date", "Qui", "Table", "Nom", "Opération", "Détail"};
  return section >= 0 && section < kColumns ? QString::fromUtf8(kTitles[section]) : QVariant();
}

bool CJournalModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !m_atEnd;
}

// The view asks from its paint and scroll handlers: a failure's message is
// shown once they have returned, and no more pages are asked for until the
// list is read again.
void CJournalModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  const std::int32_t last = m_entries.empty() ? 0 : m_entries.back().line.NrUnique;
  std::vector<CJournalEntry> page;
  QString failure;
  bool ok = false;
  {
    const ScopedMessageSink keep([&failure](const QString& text) { failure = text; });
    ok = ReadJournal(m_filter, last, kPage, page);
  }
  if (!ok) {
    m_atEnd = true;
    // The text is captured by copy because the local is gone when the timer fires; with this as
    // context, the call is dropped if the model is destroyed first.
    QTimer::singleShot(0, this, [failure] { ShowMessage(failure); });
    return;
  }
  m_atEnd = static_cast<int>(page.size()) < kPage;
  // An empty page must not reach beginInsertRows, whose last row would come before its first.
  if (!page.empty()) {
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(page.size()) - 1);
    std::move(page.begin(), page.end(), std::back_inserter(m_entries));
    endInsertRows();
  }
  emit linesRead();
}
