/*
 * Writes the lines of the journal of changes and finds the names they show. One CJournal serves
 * one open database, which must outlive it: the constructor asks whether the table exists, the
 * first Add opens it, and later lines go through the same recordset. Names of stations, cities and
 * targets are looked up on demand and remembered as long as the CJournal lives.
 */
#include "model/Journal.h"

#include <pwd.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "db/Schema.h"

void CJournalLine::FromRecordset(const CTblJournal& rs) {
  NrUnique = rs.m_NrUnique;
  Quand = rs.m_Quand;
  Qui = rs.m_Qui;
  NomTable = rs.m_NomTable;
  Cle = rs.m_Cle;
  Libelle = rs.m_Libelle;
  Operation = rs.m_Operation;
  Detail = rs.m_Detail;
  Avant = rs.m_Avant;
}

// NrUnique is left out because the database numbers the line.
void CTblJournal::FromJournalLine(const CJournalLine& record) {
  m_Quand = record.Quand;
  m_Qui = record.Qui;
  m_NomTable = record.NomTable;
  m_Cle = record.Cle;
  m_Libelle = record.Libelle;
  m_Operation = record.Operation;
  m_Detail = record.Detail;
  m_Avant = record.Avant;
}

COleDateTime UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // A tm counts years from 1900 and months from 0: 125 and 8 are September 2025.
  return COleDateTime(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

CString SystemLogin() {
  // Asked of the system once: an import writes a line for every file.
  static const CString login = [] {
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 for a user without an entry, leaving found null; user 1000 is then
    // named "uid 1000".
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
      return CString::FromUtf8(found->pw_name);
    return CString::Formatted("uid %u", static_cast<unsigned>(geteuid()));
  }();
  return login;
}

CString JournalDate(const COleDateTime& date) { return date.Format("%d/%m/%Y"); }
CString JournalKeyDate(const COleDateTime& date) { return date.Format("%Y-%m-%d"); }

CJournal::CJournal(CDaoDatabase& db) : m_db(db), m_kept(db.Connection().HoldsTable(JournalTable().name)) {}

CJournal::~CJournal() = default;

void CJournal::Add(CJournalLine line) {
  if (!m_kept) return;
  if (!m_rs) {
    // Kept only once open: an open that fails (in a transaction the server
    // has given up) is tried again by the next line.
    auto rs = std::make_unique<CTblJournal>(&m_db);
    rs->Open(dbOpenDynaset);
    m_rs = std::move(rs);
  }
  line.Quand = UtcNow();
  line.Qui = SystemLogin();
  // AddNew starts an empty row, so the fields are filled after it, and only Update writes them.
  m_rs->AddNew();
  m_rs->FromJournalLine(line);
  m_rs->Update();
}

template <class TBinding>
CString CJournal::Name(std::unordered_map<std::int32_t, CString>& known, std::int32_t number) {
  const auto found = known.find(number);
  if (found != known.end()) return found->second;
  TBinding rs(&m_db);
  rs.Open(dbOpenDynaset);
  // Stands when the table is empty or has no such row, and is remembered like a real name, so the
  // search is not repeated.
  CString name = CString::FromUtf8("n° " + std::to_string(number));
  if (!rs.IsEOF() && rs.FindFirst(CString::Formatted("NrUnique = %d", number))) name = rs.m_Libelle;
  rs.Close();
  known.emplace(number, name);
  return name;
}

// Each table has its own map, since station 5 and city 5 are different rows.
CString CJournal::StationName(std::int32_t nrStation) { return Name<CTblStations>(m_stations, nrStation); }
CString CJournal::VilleName(std::int32_t nrVille) { return Name<CTblVilles>(m_villes, nrVille); }
CString CJournal::CibleName(std::int32_t nrCible) { return Name<CTblCibles>(m_cibles, nrCible); }
