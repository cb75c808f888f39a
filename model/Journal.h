#pragma once
// The journal of changes (table Journal): one line for every change made
// through the program — when (UTC), who (on a server the session's login, on
// a file the operating system's), the table, the row's key as the program
// finds it (Cle: "1/294/2025-09-01") and as users name it (Libelle:
// « Radio Alizé / Agde / 01/09/2025 »), what was done, and for a change or
// a removal by an editor the row as it was before: a row image of its
// binding (CDaoRecordset::RowImage), from which the row can be put back.
// An import writes one line per file and group of periods it commits: the
// file, and how many periods it added and replaced.
//
// A line is written in the same transaction as its change: no change
// without its line, no line without its change. A database made before the
// journal has none, and nothing is journaled in it. On a server the
// login and the time are the server's own (a trigger sets them): nobody
// writes a line in another's name, and the writers' group role may add
// lines but never change or remove one.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "db/Tables.h"
#include "platform/CByteArray.h"
#include "platform/CDao.h"
#include "platform/COleDateTime.h"
#include "platform/CString.h"

// What a line says was done.
inline constexpr const char* kJournalAjout = "ajout";
inline constexpr const char* kJournalModification = "modification";
inline constexpr const char* kJournalSuppression = "suppression";
inline constexpr const char* kJournalImport = "import";

class CJournalLine {
 public:
  CJournalLine() = default;
  virtual ~CJournalLine() = default;

  std::int32_t NrUnique = 0;  // numbered by the database, in the order lines were written
  COleDateTime Quand;         // UTC, to the second
  CString Qui;
  CString NomTable;   // "Villes", "Tarifs"…
  CString Cle;        // the row's key, as its store finds it: the same for every line of one row
  CString Libelle;    // the key as users name it
  CString Operation;  // kJournalAjout…
  CString Detail;     // what changed; an import's file and counts
  CByteArray Avant;   // the row before a modification or a deletion; empty otherwise

  bool HasRowBefore() const { return !Avant.empty(); }
  void FromRecordset(const CTblJournal& rs);
};

// The date and time now, in UTC, to the second.
COleDateTime UtcNow();
// The operating system's name for the user running the program.
CString SystemLogin();

// The lines one operation writes on its open database, in the transaction it
// has open, and the names its lines give the parts of a key. Nothing is
// written to a database without a journal.
class CJournal {
 public:
  // Looks once whether the database keeps a journal.
  explicit CJournal(CDaoDatabase& db);
  ~CJournal();
  CJournal(const CJournal&) = delete;
  CJournal& operator=(const CJournal&) = delete;

  bool Kept() const { return m_kept; }
  // Adds a line; Quand and Qui are set here (a server sets its own).
  void Add(CJournalLine line);

  // The names of the rows a key refers to, read from the database once per
  // number; a number that names nothing any more is shown as "n° 12".
  CString StationName(std::int32_t nrStation);
  CString VilleName(std::int32_t nrVille);
  CString CibleName(std::int32_t nrCible);

 private:
  template <class TBinding>
  CString Name(std::unordered_map<std::int32_t, CString>& known, std::int32_t number);

  CDaoDatabase& m_db;
  bool m_kept = false;
  std::unique_ptr<CTblJournal> m_rs;
  std::unordered_map<std::int32_t, CString> m_stations, m_villes, m_cibles;
};

// How a key shows in the journal: a date as users read it ("01/09/2025"), and
// as its key holds it ("2025-09-01").
CString JournalDate(const COleDateTime& date);
CString JournalKeyDate(const COleDateTime& date);
