/*
 * Exports one database table as semicolon-separated text. ExportCsv checks the table name, opens a
 * QSaveFile and passes a CCsvWriter on it to WriteTable, which writes the header and then turns
 * each record into one or more lines. Station, city and target names are read into memory before
 * the rows that refer to them. The target file appears only at the final commit, so a failed read
 * leaves it as it was.
 */
#include "tools/export/CsvExport.h"

#include <unordered_map>

#include <QSaveFile>

#include "model/Cible.h"
#include "model/Connection.h"
#include "model/Format.h"
#include "model/Grp.h"
#include "model/InfoStationVille.h"
#include "model/Remise.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"
#include "import/WholeFile.h"
#include "tools/common/CsvWriter.h"

namespace {

// Names of the stations, cities or targets by their numbers; a number that
// names nothing (a row left behind by a deletion) stays a number.
class CNames {
 public:
  template <class TList>
  bool Load() {
    TList list;
    if (!list.Load()) return false;
    // emplace keeps the first name if a number came twice.
    for (int i = 0; i < list.GetSize(); ++i) m_names.emplace(list[i].NrUnique, list[i].Libelle.ToQString());
    return true;
  }
  QString operator()(std::int32_t number) const {
    const auto found = m_names.find(number);
    return found != m_names.end() ? found->second : QString::number(number);
  }

 private:
  std::unordered_map<std::int32_t, QString> m_names;
};

// Loading stops at the first list that fails, and the export is then abandoned rather than written
// with bare numbers.
struct CReferences {
  CNames stations, villes, cibles;
  bool Load() { return stations.Load<CStationList>() && villes.Load<CVilleList>() && cibles.Load<CCibleList>(); }
};

// Every row of a table as its record, in the database's order.
template <class TRecord, class TBinding, class F>
bool ForEachRow(F&& f) {
  // One record is refilled for each row and passed by reference, so f must use it during the call
  // and not keep a reference to it.
  return RunOnTable<TBinding>(Access::Read, [&](TBinding& rs) {
    TRecord record;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      record.FromRecordset(rs);
      f(record);
    }
  });
}

void SlotHeadings(CCsvWriter& out) {
  for (int slot = 0; slot < kSlots; ++slot) {
    // Slots count half hours from 05:00 and the modulo wraps them past midnight: slot 0 is 300
    // minutes, "05:00"; slot 38 is 1440, which becomes 0, "00:00"; slot 47 is 1710, which becomes
    // 270, "04:30".
    const int minutes = (5 * 60 + 30 * slot) % (24 * 60);
    out.Cell(QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0')));
  }
}

// Picks the columns and the record type by table name. The name must already have been checked
// against CsvTableNames, because whatever matches no test ends in the contact branch at the
// bottom. A table added to that list therefore needs its own branch here.
bool WriteTable(const QString& table, CCsvWriter& out) {
  const auto is = [&table](const char* name) { return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  if (is("Villes")) {
    out.Cell("Numéro").Cell("Nom").Cell("Code Commune").Cell("Habitants INSEE").EndLine(false);
    return ForEachRow<CVille, CTblVilles>([&](const CVille& v) {
      out.Number(v.NrUnique).Cell(v.Libelle).Number(v.Commune).Number(v.NbHabitantsInsee).EndLine();
    });
  }
  if (is("Stations") || is("Cibles")) {
    out.Cell("Numéro").Cell("Nom").EndLine(false);
    if (is("Stations"))
      return ForEachRow<CStation, CTblStations>([&](const CStation& s) { out.Number(s.NrUnique).Cell(s.Libelle).EndLine(); });
    return ForEachRow<CCible, CTblCibles>([&](const CCible& c) { out.Number(c.NrUnique).Cell(c.Libelle).EndLine(); });
  }
  // The tables handled above refer to no other, so they return before this load.
  CReferences names;
  if (!names.Load()) return false;
  if (is("Tarifs")) {
    out.Cell("Station").Cell("Ville").Cell("Début").Cell("Jour");
    // The slot headings must match the slot loop below in number and order, or the prices shift
    // under the wrong hours.
    SlotHeadings(out);
    out.Cell("Frais mise à l'antenne").EndLine(false);
    return ForEachRow<CTarif, CTblTarifs>([&](const CTarif& t) {
      for (int day = 0; day < kDays; ++day) {
        out.Cell(names.stations(t.NrStation)).Cell(names.villes(t.NrVille)).Date(t.DateDebut).Cell(kDayNames[day]);
        for (int slot = 0; slot < kSlots; ++slot) out.Euros(t.Grille[day][slot]);
        // The fee belongs to the whole period and is repeated on each of its day lines. Each day
        // also counts as a data line, so the reported total exceeds the number of periods.
        out.Number(t.FraisAntenne).EndLine();
      }
    });
  }
  if (is("Grp")) {
    out.Cell("Station").Cell("Ville").Cell("Cible").Cell("Début").Cell("Jour");
    SlotHeadings(out);
    out.EndLine(false);
    return ForEachRow<CGrp, CTblGrps>([&](const CGrp& g) {
      for (int day = 0; day < kDays; ++day) {
        out.Cell(names.stations(g.NrStation)).Cell(names.villes(g.NrVille)).Cell(names.cibles(g.NrCible));
        out.Date(g.DateDebut).Cell(kDayNames[day]);
        // Grid values go out as the stored integers, without the division by 100 that Euros
        // applies to prices.
        for (int slot = 0; slot < kSlots; ++slot) out.Number(g.Grille[day][slot]);
        out.EndLine();
      }
    });
  }
  if (is("Formats")) {
    out.Cell("Station").Cell("Début").Cell("Format").Cell("Coefficient").EndLine(false);
    // A list without entries produces no line at all.
    return ForEachRow<CFormatList, CTblFormats>([&](const CFormatList& list) {
      for (const CFormat& f : list.Formats)
        out.Cell(names.stations(list.NrStation)).Date(list.DateDebut).Cell(f.Nom).Decimal(f.Coefficient).EndLine();
    });
  }
  if (is("RemiseSpot") || is("RemiseFinanciere")) {
    out.Cell("Début").Cell("Palier").Cell("Remise %").EndLine(false);
    // Both discount tables fill the same CRemise record, so one lambda serves them and only the
    // binding differs.
    const auto tiers = [&](const CRemise& remise) {
      for (const CPalier& p : remise.Paliers) out.Date(remise.DateDebut).Number(p.Palier).Decimal(p.Coefficient).EndLine();
    };
    return is("RemiseSpot") ? ForEachRow<CRemise, CTblPrimes>(tiers) : ForEachRow<CRemise, CTblVolumes>(tiers);
  }
  // Reached for StationVilleInfo, the one listed name not tested above.
  out.Cell("Station").Cell("Ville").Cell("Fax").Cell("E-mail").EndLine(false);
  return ForEachRow<CInfoStationVille, CTblMailFax>([&](const CInfoStationVille& info) {
    out.Cell(names.stations(info.NrStation)).Cell(names.villes(info.NrVille)).Cell(info.Fax).Cell(info.AdrMail).EndLine();
  });
}

}  // namespace

QStringList CsvTableNames() {
  return {QStringLiteral("Villes"),  QStringLiteral("Stations"),   QStringLiteral("Cibles"),
          QStringLiteral("Tarifs"),  QStringLiteral("Grp"),        QStringLiteral("Formats"),
          QStringLiteral("RemiseSpot"), QStringLiteral("RemiseFinanciere"), QStringLiteral("StationVilleInfo")};
}

CCsvOutcome ExportCsv(const QString& table, const QString& file, bool replace) {
  CCsvOutcome outcome;
  // Ignores case, as the comparison in WriteTable does, and comes before the file is opened, so an
  // unknown name touches nothing on disk.
  if (!CsvTableNames().contains(table, Qt::CaseInsensitive)) {
    outcome.message = QStringLiteral("Table inconnue : %1 (tables : %2).").arg(table, CsvTableNames().join(QStringLiteral(", ")));
    return outcome;
  }
  QSaveFile out;
  if (!OpenWholeFile(out, file, replace, outcome.message)) return outcome;
  CCsvWriter writer(out);
  // Blocks may already have gone to the temporary file by now, but without a commit they never
  // reach the target.
  if (!WriteTable(table, writer)) {
    outcome.message = QStringLiteral("Lecture de la table %1 impossible : rien n'a été écrit.").arg(table);
    return outcome;  // the temporary file goes with out
  }
  // EndLine writes out only once the buffer reaches 1 MiB. Without this call the end of the text,
  // or all of a small table, would be missing from the committed file.
  writer.Flush();
  if (!CommitWholeFile(out, outcome.message)) return outcome;
  outcome.lines = writer.Lines();
  // Set only after the commit, so each earlier return reports failure with zero lines.
  outcome.ok = true;
  return outcome;
}
