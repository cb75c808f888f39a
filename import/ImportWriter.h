#pragma once
// The writer a file import writes its periods through, and the rule that
// goes with it: a failure's message is shown only once everything written
// before the failure is committed and the file released, so the user who
// reads it can trust the database (and another program can use it) while
// the message is on screen.
//
// Within an import (a CImportRun in scope) rows are committed in groups by
// the batch writer; a row written outside one is committed at once.

#include <cstdint>
#include <utility>
#include <vector>

#include "model/BatchWriter.h"
#include "platform/CFilePath.h"
#include "platform/Message.h"

template <class TRows>
class CImportWriter {
 public:
  using TRecord = typename TRows::Record;

  // Marks the length of the import of one file, whatever way it ends; its
  // rows are one unit of the batch writer, journaled under the file's name.
  // An import that can give its rows again (its file read anew) spares the
  // writer a copy of each.
  class CImportRun {
   public:
    CImportRun(CImportWriter& writer, const CFilePath& file, typename CBatchWriter<TRows>::TRowsAgain rowsAgain = {})
        : m_writer(writer) {
      m_writer.m_importing = true;
      m_writer.m_writer.ReplayFrom(std::move(rowsAgain));
      m_writer.m_writer.BeginUnit(file.ForDisplay());
    }
    ~CImportRun() {
      m_writer.m_importing = false;
      m_writer.m_writer.ReplayFrom({});
    }
    CImportRun(const CImportRun&) = delete;
    CImportRun& operator=(const CImportRun&) = delete;

   private:
    CImportWriter& m_writer;
  };

  // Replace-or-add of one row; false after a database error, which has been
  // shown once the rows before it were committed.
  bool Write(const TRecord& record) {
    if (!m_writer.Write(record)) return false;
    return m_importing || m_writer.Finish();
  }
  // Commits and releases the file; false after a database error (shown).
  bool Commit() { return m_writer.Finish(); }
  // Commits what was written, then shows the message; always false.
  bool Fail(const CString& message) {
    Commit();
    ShowMessage(message);
    return false;
  }
  // Commits what was written after a failure whose message is already shown.
  bool StopAfterShownError() {
    Commit();
    return false;
  }
  // The unit of the import running (see CBatchWriter::BeginUnit).
  std::uint64_t Unit() const { return m_writer.Unit(); }
  std::vector<std::uint64_t> TakeFailedUnits() { return m_writer.TakeFailedUnits(); }
  std::uint64_t FirstUnsettledUnit() const { return m_writer.FirstUnsettledUnit(); }

 private:
  CBatchWriter<TRows> m_writer;
  bool m_importing = false;
};
