/*
 * Ties member fields to table columns for the recordset base class. Each constructor sets the
 * field count and the default way of opening, GetDefaultSQL names the table, and DoFieldExchange
 * pairs columns with members. As in MFC's DAO classes, one exchange routine serves both reading
 * and writing a row, the direction being carried by pFX.
 */
#include "db/Tables.h"

// m_nFields must equal the number of DFX calls in DoFieldExchange, four here. A new column
// therefore needs a member, a DFX call, a higher count and an entry in db/Schema.cpp.
CTblVilles::CTblVilles(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
  m_nFields = 4;
  m_nDefaultType = dbOpenDynaset;
}
CString CTblVilles::GetDefaultSQL() { return "[Villes]"; }
void CTblVilles::DoFieldExchange(CDaoFieldExchange* pFX) {
  DFX_Long(pFX, "[NrUnique]", m_NrUnique);
  // The schema's Text type has no length; the bound of 255 is given only here.
  DFX_Text(pFX, "[Libelle]", m_Libelle, 255);
  DFX_Long(pFX, "[Commune]", m_Commune);
  DFX_Long(pFX, "[NbHabitantsInsee]", m_NbHabitantsInsee);
}

CTblStations::CTblStations(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
  m_nFields = 2;
  m_nDefaultType = dbOpenDynaset;
}
CString CTblStations::GetDefaultSQL() { return "[Stations]"; }
void CTblStations::DoFieldExchange(CDaoFieldExchange* pFX) {
  DFX_Long(pFX, "[NrUnique]", m_NrUnique);
  DFX_Text(pFX, "[Libelle]", m_Libelle, 255);
}

CTblCibles::CTblCibles(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
  m_nFields = 2;
  m_nDefaultType = dbOpenDynaset;
}
CString CTblCibles::GetDefaultSQL() { return "[Cibles]"; }
void CTblCibles::DoFieldExchange(CDaoFieldExchange* pFX) {
  DFX_Long(pFX, "[NrUnique]", m_NrUnique);
  DFX_Text(pFX, "[Libelle]", m_Libelle, 255);
}

CTblTarifs::CTblTarifs(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
  m_nFields = 6;
  m_nDefaultType = dbOpenDynaset;
}
CString CTblTarifs::GetDefaultSQL() { return "[Tarifs]"; }
void CTblTarifs::DoFieldExchange(CDaoFieldExchange* pFX) {
  DFX_Binary(pFX, "[Binary]", m_Binary, 1350);
  DFX_DateTime(pFX, "[DateDebut]", m_DateDebut);
  DFX_DateTime(pFX, "[DateFin]", m_DateFin);
  // The one 16-bit column: DFX_Short matches both the std::int16_t member and the schema's Int16.
  DFX_Short(pFX, "[FraisAntenne]", m_FraisAntenne);
  DFX_Long(pFX, "[NrStation]", m_NrStation);
  DFX_Long(pFX, "[NrVille]", m_NrVille);
}

CTblGrps::CTblGrps(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
  m_nFields = 5;
  m_nDefaultType = dbOpenDynaset;
}
CString CTblGrps::GetDefaultSQL() { return "[Grp]"; }
// Follows the column order of the table, not that of the Grp_Cle index, which starts with
// NrStation. The three numbers have the same type, so a mixed-up pair would still compile.
void CTblGrps::DoFieldExchange(CDaoFieldExchange* pFX) {
  DFX_Long(pFX, "[NrCible]", m_NrCible);
  DFX_Long(pFX, "[NrVille]", m_NrVille);
  DFX_Long(pFX, "[NrStation]", m_NrStation);
  DFX_DateTime(pFX, "[DateDebut]", m_DateDebut);
  DFX_Binary(pFX, "[Binary]", m_Binary, 1350);
}

CTblFormats::CTblFormats(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
  m_nFields = 3;
  m_nDefaultType = dbOpenDynaset;
}
CString CTblFormats::GetDefaultSQL() { return "[Formats]"; }
void CTblFormats::DoFieldExchange(CDaoFieldExchange* pFX) {
  DFX_Long(pFX, "[NrStation]", m_NrStation);
  DFX_DateTime(pFX, "[DateDebut]", m_DateDebut);
  DFX_Binary(pFX, "[Data]", m_Data, 100);
}

CTblPrimes::CTblPrimes(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
  m_nFields = 2;
  m_nDefaultType = dbOpenDynaset;
}
// CTblPrimes and CTblVolumes bind identical columns, so this table name alone tells them apart;
// exchanging the two names would raise no binding error.
CString CTblPrimes::GetDefaultSQL() { return "[RemiseSpot]"; }
void CTblPrimes::DoFieldExchange(CDaoFieldExchange* pFX) {
  DFX_DateTime(pFX, "[DateDebut]", m_DateDebut);
  DFX_Binary(pFX, "[Data]", m_Data, 100);
}

CTblVolumes::CTblVolumes(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
  m_nFields = 2;
  m_nDefaultType = dbOpenDynaset;
}
CString CTblVolumes::GetDefaultSQL() { return "[RemiseFinanciere]"; }
void CTblVolumes::DoFieldExchange(CDaoFieldExchange* pFX) {
  DFX_DateTime(pFX, "[DateDebut]", m_DateDebut);
  DFX_Binary(pFX, "[Data]", m_Data, 100);
}

CTblMailFax::CTblMailFax(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
  m_nFields = 4;
  // Unlike the other recordsets, this one opens table-type by default, which in DAO works directly
  // on a base table rather than on a query's result.
  m_nDefaultType = dbOpenTable;
}
CString CTblMailFax::GetDefaultSQL() { return "[StationVilleInfo]"; }
void CTblMailFax::DoFieldExchange(CDaoFieldExchange* pFX) {
  DFX_Long(pFX, "[NrStation]", m_NrStation);
  DFX_Long(pFX, "[NrVille]", m_NrVille);
  DFX_Text(pFX, "[AdrMail]", m_AdrMail, 255);
  DFX_Text(pFX, "[Fax]", m_Fax, 255);
}

CTblJournal::CTblJournal(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {
  m_nFields = 9;
  m_nDefaultType = dbOpenDynaset;
}
CString CTblJournal::GetDefaultSQL() { return "[Journal]"; }
void CTblJournal::DoFieldExchange(CDaoFieldExchange* pFX) {
  DFX_Long(pFX, "[NrUnique]", m_NrUnique);
  DFX_DateTime(pFX, "[Quand]", m_Quand);
  DFX_Text(pFX, "[Qui]", m_Qui, 255);
  DFX_Text(pFX, "[NomTable]", m_NomTable, 255);
  DFX_Text(pFX, "[Cle]", m_Cle, 255);
  DFX_Text(pFX, "[Libelle]", m_Libelle, 255);
  DFX_Text(pFX, "[Operation]", m_Operation, 255);
  DFX_Text(pFX, "[Detail]", m_Detail, 255);
  // Same bound as Binary in Tarifs and Grp, whose rows may be kept here: a tariff's 1344 bytes fit
  // within 1350. If that bound grows there, it must grow here too.
  DFX_Binary(pFX, "[Avant]", m_Avant, 1350);
}
