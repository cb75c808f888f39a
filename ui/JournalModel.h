#pragma once
// The lines of the journal of changes as « Historique » lists them: newest
// first, read from the database a page at a time as the list is scrolled
// down (canFetchMore / fetchMore), so that a journal of 100,000 lines opens
// as fast as one of ten; and the lines written since the list was read put
// on top of it when other operators write.
//
// Times are stored in UTC and shown in local time, to the second.

#include <QAbstractTableModel>
#include <vector>

#include "model/JournalQuery.h"

class CJournalModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kQuand, kQui, kTable, kNom, kOperation, kDetail, kColumns };
  // Lines read at a time.
  static constexpr int kPage = 200;

  explicit CJournalModel(QObject* parent = nullptr);

  // Lists the lines filter chooses, from the newest, the first page read.
  // False after a read failed (its message shown); the list is then empty.
  bool Show(const CJournalFilter& filter);
  // Puts the lines written since the newest listed on top of the list;
  // false when a read failed (its message shown, the list as it was).
  bool ReadNewer();

  const CJournalFilter& Filter() const { return m_filter; }
  const CJournalEntry& Entry(int row) const { return m_entries[static_cast<size_t>(row)]; }
  // Whether every line the filter chooses is listed.
  bool AtEnd() const { return m_atEnd; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  // More lines were read, or the list was read again.
  void linesRead();

 private:
  CJournalFilter m_filter;
  std::vector<CJournalEntry> m_entries;
  bool m_atEnd = true;
  bool m_failed = false;    // the last Show could not read its page
};
