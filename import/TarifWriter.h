#pragma once
// Writes tariff periods to table Tarifs, each replacing the row with the same
// station, city and start date or adding one.
//
// An import writes up to a million periods. Opening the file and committing
// per period (a few fsyncs each) would take hours, so one writer keeps one
// exclusive connection and one recordset open for the whole import and
// commits every kPeriodsPerCommit periods. The commits follow file order, so
// whatever stops the import (a bad line, a database error, the process being
// killed) leaves the periods before that point written and nothing after it.
// Finish must be called before any message is shown: it commits what was
// written and releases the file while the user reads the message.

#include <memory>

#include "platform/CDao.h"
#include "db/Tables.h"

class CTarif;

class CTarifWriter {
 public:
  // Periods go to the file in groups: each commit costs several syncs of the
  // disk, and a group of a few thousand keeps that cost well below the cost of
  // the rows themselves. A crash loses at most the last group, never order.
  static constexpr int kPeriodsPerCommit = 4000;

  CTarifWriter();
  ~CTarifWriter();  // commits what is pending, silently
  CTarifWriter(const CTarifWriter&) = delete;
  CTarifWriter& operator=(const CTarifWriter&) = delete;

  // Replace-or-add of one period. On a database error: commits what was
  // written before, closes, shows "%s,%s" and returns false.
  bool Write(const CTarif& tarif);
  // Commits and closes (nothing to do when nothing was written). False after
  // a database error, which it has shown.
  bool Finish();

 private:
  void Open();
  void CommitAndClose();

  std::unique_ptr<CDaoDatabase> m_db;
  std::unique_ptr<CTblTarifs> m_rs;
  int m_pending = 0;
};
