#pragma once
// Record bindings: one recordset class per table of "ondavera.mdb". Each binds
// the table's columns, in exchange order, onto member fields; the fill
// operation From… is defined beside its record in model/, which owns the rules
// for turning a record into a row.

#include <cstdint>

#include "platform/CDao.h"

class CCible;
class CFormatList;
class CGrp;
class CInfoStationVille;
class CRemise;
class CStation;
class CTarif;
class CVille;
class CJournalLine;

// Table Villes.
class CTblVilles : public CDaoRecordset {
 public:
  explicit CTblVilles(CDaoDatabase* pDatabase);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CDaoFieldExchange* pFX) override;
  void FromVille(const CVille& record);

  // Numeric members start at 0 because a plain integer would otherwise be indeterminate until the
  // first exchange or From… call.
  std::int32_t m_NrUnique = 0;
  CString m_Libelle;
  std::int32_t m_Commune = 0;
  std::int32_t m_NbHabitantsInsee = 0;
};

// Table Stations.
class CTblStations : public CDaoRecordset {
 public:
  explicit CTblStations(CDaoDatabase* pDatabase);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CDaoFieldExchange* pFX) override;
  void FromStation(const CStation& record);

  std::int32_t m_NrUnique = 0;
  CString m_Libelle;
};

// Table Cibles.
class CTblCibles : public CDaoRecordset {
 public:
  explicit CTblCibles(CDaoDatabase* pDatabase);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CDaoFieldExchange* pFX) override;
  void FromCible(const CCible& record);

  std::int32_t m_NrUnique = 0;
  CString m_Libelle;
};

// Table Tarifs.
class CTblTarifs : public CDaoRecordset {
 public:
  explicit CTblTarifs(CDaoDatabase* pDatabase);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CDaoFieldExchange* pFX) override;
  void FromTarif(const CTarif& record);

  CByteArray m_Binary;
  COleDateTime m_DateDebut;
  COleDateTime m_DateFin;  // the day the period was written last, not an end (CTarif::DateFin)
  std::int16_t m_FraisAntenne = 0;
  std::int32_t m_NrStation = 0;
  std::int32_t m_NrVille = 0;
};

// Table Grp.
class CTblGrps : public CDaoRecordset {
 public:
  explicit CTblGrps(CDaoDatabase* pDatabase);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CDaoFieldExchange* pFX) override;
  void FromGrp(const CGrp& record);

  std::int32_t m_NrCible = 0;
  std::int32_t m_NrVille = 0;
  std::int32_t m_NrStation = 0;
  COleDateTime m_DateDebut;
  CByteArray m_Binary;
};

// Table Formats.
class CTblFormats : public CDaoRecordset {
 public:
  explicit CTblFormats(CDaoDatabase* pDatabase);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CDaoFieldExchange* pFX) override;
  void FromFormatList(const CFormatList& record);

  std::int32_t m_NrStation = 0;
  COleDateTime m_DateDebut;
  CByteArray m_Data;
};

// Table RemiseSpot.
class CTblPrimes : public CDaoRecordset {
 public:
  explicit CTblPrimes(CDaoDatabase* pDatabase);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CDaoFieldExchange* pFX) override;
  // Takes the same record type as CTblVolumes::FromRemise, so the recordset the caller picks
  // decides the table.
  void FromRemise(const CRemise& record);

  COleDateTime m_DateDebut;
  CByteArray m_Data;
};

// Table RemiseFinanciere.
class CTblVolumes : public CDaoRecordset {
 public:
  explicit CTblVolumes(CDaoDatabase* pDatabase);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CDaoFieldExchange* pFX) override;
  void FromRemise(const CRemise& record);

  COleDateTime m_DateDebut;
  CByteArray m_Data;
};

// Table StationVilleInfo.
class CTblMailFax : public CDaoRecordset {
 public:
  explicit CTblMailFax(CDaoDatabase* pDatabase);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CDaoFieldExchange* pFX) override;
  void FromInfoStationVille(const CInfoStationVille& record);

  std::int32_t m_NrStation = 0;
  std::int32_t m_NrVille = 0;
  CString m_AdrMail;
  CString m_Fax;
};

// Table Journal: the journal of changes (model/Journal.h).
class CTblJournal : public CDaoRecordset {
 public:
  explicit CTblJournal(CDaoDatabase* pDatabase);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CDaoFieldExchange* pFX) override;
  void FromJournalLine(const CJournalLine& record);

  std::int32_t m_NrUnique = 0;
  COleDateTime m_Quand;
  CString m_Qui;
  CString m_NomTable;
  CString m_Cle;
  CString m_Libelle;
  CString m_Operation;
  CString m_Detail;
  CByteArray m_Avant;
};
