#include "import/TarifWriter.h"

#include "db/Connection.h"
#include "platform/DaoFilter.h"
#include "model/Tarif.h"

CTarifWriter::CTarifWriter() = default;

CTarifWriter::~CTarifWriter() {
  try {
    CommitAndClose();
  } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor cannot report; Finish does
  }
}

void CTarifWriter::Open() {
  m_db = std::make_unique<CDaoDatabase>();
  OpenDatabase(*m_db, Access::Write);
  m_rs = std::make_unique<CTblTarifs>(m_db.get());
  m_rs->Open();
  m_db->BeginTrans();
  m_pending = 0;
}

void CTarifWriter::CommitAndClose() {
  if (!m_db) return;
  // Reset first: whatever happens below, the connection is gone afterwards.
  std::unique_ptr<CDaoDatabase> db = std::move(m_db);
  std::unique_ptr<CTblTarifs> rs = std::move(m_rs);
  if (db->InTransaction()) db->CommitTrans();
  rs->Close();
  db->Close();
}

bool CTarifWriter::Write(const CTarif& tarif) {
  try {
    if (!m_db) Open();
    const CString filter = CString::Formatted("NrStation = %d AND NrVille = %d AND DateDebut = %s", tarif.NrStation,
                                              tarif.NrVille, DaoDateLiteral(tarif.DateDebut).c_str());
    if (m_rs->FindFirst(filter))
      m_rs->Edit();
    else
      m_rs->AddNew();
    m_rs->FromTarif(tarif);
    m_rs->Update();
    if (++m_pending >= kPeriodsPerCommit) {
      m_db->CommitTrans();
      m_db->BeginTrans();
      m_pending = 0;
    }
    return true;
  } catch (const CDaoException& e) {
    // The failed statement undid only itself: keep every period before it.
    try {
      CommitAndClose();
    } catch (const CDaoException&) {  // the first error is the one to show
    }
    ReportDaoError(e);
    return false;
  }
}

bool CTarifWriter::Finish() {
  try {
    CommitAndClose();
    return true;
  } catch (const CDaoException& e) {
    ReportDaoError(e);
    return false;
  }
}
