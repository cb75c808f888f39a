/*
 * Turns the rows of the tariff or GRP table into text files, one per key. The public functions
 * pick CTariffFiles or CGrpFiles by kind, and the templates take from it all that differs between
 * the two. Export reads the table once for its keys, refuses names already taken, then calls
 * WriteKeyFile key by key in a second reading; ExportKey calls WriteKeyFile for its one key at
 * once. WriteKeyFile collects and sorts the periods, and Block makes the text. A CExportOutcome
 * passes through all of it: a message in it means failure, so ok is worked out last.
 */
#include "import/TransferExport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "model/Connection.h"
#include "model/Grp.h"
#include "model/Tarif.h"
#include "import/WholeFile.h"

namespace {

// Station, city and target (0 for tariffs): what one file holds.
using Key = std::array<std::int32_t, 3>;

// What differs between the two kinds of file: the table, the key, the
// lines before the periods and after each day lines.
struct CTariffFiles {
  using Record = CTarif;
  using Binding = CTblTarifs;
  // The constant 0 gives a tariff key the shape of a GRP key, so one set type and one Selected
  // serve both.
  static Key KeyOf(const CTblTarifs& rs) { return {rs.m_NrStation, rs.m_NrVille, 0}; }
  static CString ListFilter(const Key& key) { return CTarifRows::ListFilter(key[0], key[1]); }
  static QString FileName(const Key& key) { return QStringLiteral("tarifs-S%1-V%2.txt").arg(key[0]).arg(key[1]); }
  static void KeyLines(std::string& out, const Key& key) { Append(out, "%d\n%d\n", key[0], key[1]); }
  // The fee as the 16 bits stored: an import reads it back to the same bits.
  static void AfterDays(std::string& out, const CTarif& tarif) {
    Append(out, "%u\n", static_cast<unsigned>(static_cast<std::uint16_t>(tarif.FraisAntenne)));
  }
  // snprintf returns the full length even when it had to cut, so no line may exceed 63 characters:
  // append would read past the array. The longest here, three int32 values with their separators,
  // takes 36.
  static void Append(std::string& out, const char* format, auto... values) {
    char line[64];
    const int length = std::snprintf(line, sizeof line, format, values...);
    out.append(line, static_cast<size_t>(length));
  }
};

struct CGrpFiles {
  using Record = CGrp;
  using Binding = CTblGrps;
  static Key KeyOf(const CTblGrps& rs) { return {rs.m_NrStation, rs.m_NrVille, rs.m_NrCible}; }
  static CString ListFilter(const Key& key) { return CGrpRows::ListFilter(key[0], key[1], key[2]); }
  static QString FileName(const Key& key) {
    return QStringLiteral("grps-S%1-V%2-C%3.txt").arg(key[0]).arg(key[1]).arg(key[2]);
  }
  static void KeyLines(std::string& out, const Key& key) {
    CTariffFiles::Append(out, "%d\n%d\n%d\n", key[0], key[1], key[2]);
  }
  static void AfterDays(std::string&, const CGrp&) {}  // a GRP period has no fee line
};

// For tariffs key[2] is 0, so cible must stay unset: a target of 3 would select no tariff. With
// station 1 alone set, {1, 75056, 3} passes and {2, 75056, 3} does not.
bool Selected(const CExportSelection& selection, const Key& key) {
  return (!selection.station || *selection.station == key[0]) && (!selection.ville || *selection.ville == key[1]) &&
         (!selection.cible || *selection.cible == key[2]);
}

// The day itself counts. Both readings of Export use this test, so a key is kept only for periods
// that WriteKeyFile will also accept.
bool FromDate(const CExportSelection& selection, const COleDateTime& start) {
  return !selection.depuis || start >= *selection.depuis;
}

// One key's block in the canonical layout the imports read: the key lines,
// the number of periods and an empty line, then per period its date with
// blank-padded day and month, seven tab-separated day lines, Monday first.
template <class TFiles>
std::string Block(const Key& key, const std::vector<typename TFiles::Record>& periods) {
  std::string out;
  TFiles::KeyLines(out, key);
  CTariffFiles::Append(out, "%d\n\n", static_cast<int>(periods.size()));
  for (const auto& period : periods) {
    // 5 March 2024 becomes " 5/ 3/2024": day first, blanks in place of leading zeros.
    CTariffFiles::Append(out, "%2d/%2d/%4d\n", period.DateDebut.GetDay(), period.DateDebut.GetMonth(),
                         period.DateDebut.GetYear());
    // The last slot ends with a line feed instead of a tab, which makes the 47 tabs per line that
    // HoldsWholeDay counts.
    for (int day = 0; day < kDays; ++day)
      for (int slot = 0; slot < kSlots; ++slot)
        CTariffFiles::Append(out, slot + 1 < kSlots ? "%u\t" : "%u\n",
                             static_cast<unsigned>(period.Grille[day][slot]));
    TFiles::AfterDays(out, period);
  }
  return out;
}

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The periods of key from selection, into path; a key without any writes
// nothing (deleted since its key was read). False, with the message in
// outcome, when the file cannot be written.
template <class TFiles>
bool WriteKeyFile(typename TFiles::Binding& rs, const Key& key, const CExportSelection& selection, const QString& path,
                  bool replace, std::vector<typename TFiles::Record>& periods, CExportOutcome& outcome) {
  // The caller's vector serves one key after another to reuse its memory; without the clear, the
  // previous key's periods would go into this file too.
  periods.clear();
  const CString filter = TFiles::ListFilter(key);
  // The filter holds the key alone, so the start date is tested in the loop. A period skipped by
  // continue still moves on through FindNext, which needs the same filter as FindFirst.
  for (bool found = !rs.IsEOF() && rs.FindFirst(filter); found; found = rs.FindNext(filter)) {
    if (!FromDate(selection, rs.m_DateDebut)) continue;
    periods.emplace_back().FromRecordset(rs);
  }
  // Not a failure: outcome.files stays as it was, and that is how ExportKey notices that nothing
  // was found.
  if (periods.empty()) return true;
  std::sort(periods.begin(), periods.end(), [](const auto& a, const auto& b) { return a.DateDebut < b.DateDebut; });
  QSaveFile file;
  const std::string text = Block<TFiles>(key, periods);
  if (!OpenWholeFile(file, path, replace, outcome.message)) return false;
  // The result of write needs no test here: QSaveFile remembers a write error, and its commit then
  // fails. On an early return the destructor drops the temporary file.
  file.write(text.data(), static_cast<qint64>(text.size()));
  if (!CommitWholeFile(file, outcome.message)) return false;
  // Counted only after the commit, so the totals hold for the files in place even when a later key
  // fails.
  ++outcome.files;
  outcome.periods += static_cast<std::int64_t>(periods.size());
  return true;
}

template <class TFiles>
CExportOutcome ExportKey(const Key& key, const QString& path) {
  CExportOutcome outcome;
  // The empty selection takes every period of the key. WriteKeyFile's result can be ignored
  // because a failure leaves its message in outcome.
  const bool read = RunOnTable<typename TFiles::Binding>(Access::Read, [&](typename TFiles::Binding& rs) {
    std::vector<typename TFiles::Record> periods;
    WriteKeyFile<TFiles>(rs, key, {}, path, /*replace=*/true, periods, outcome);
  });
  if (read && outcome.message.isEmpty() && outcome.files == 0)
    outcome.message = QStringLiteral("Aucune période à exporter : rien n'a été écrit.");
  outcome.ok = read && outcome.message.isEmpty();
  return outcome;
}

template <class TFiles>
CExportOutcome Export(const QString& folder, const CExportSelection& selection, bool replace,
                      const std::function<void(int)>& progress) {
  CExportOutcome outcome;
  const QFileInfo dir(folder);
  if (!dir.isDir()) {
    outcome.message = QStringLiteral("Le dossier %1 n'existe pas.").arg(Shown(folder));
    return outcome;
  }
  // First the keys, from the rows' numbers and dates alone.
  std::set<Key> keys;
  // The set reduces the many rows of a key to one entry and fixes the order of writing: station,
  // then city, then target.
  if (!RunOnTable<typename TFiles::Binding>(Access::Read, [&](typename TFiles::Binding& rs) {
        for (; !rs.IsEOF(); rs.MoveNext()) {
          const Key key = TFiles::KeyOf(rs);
          if (Selected(selection, key) && FromDate(selection, rs.m_DateDebut)) keys.insert(key);
        }
      })) {
    outcome.message = QStringLiteral("Lecture de la base impossible : rien n'a été exporté.");
    return outcome;
  }
  if (keys.empty()) {
    outcome.message = QStringLiteral("Aucune période ne correspond à la sélection : rien n'a été exporté.");
    return outcome;
  }
  const QDir out(folder);
  // Every name is tested before the first write, so a file in the way of the last key stops the
  // export while the folder is still untouched. OpenWholeFile tests again at each key's turn, for
  // a file that appeared meanwhile.
  if (!replace) {
    for (const Key& key : keys) {
      const QString path = out.filePath(TFiles::FileName(key));
      if (TakenPath(path)) {
        outcome.message = ExistingFileMessage(path) + QStringLiteral(" : rien n'a été exporté.");
        return outcome;
      }
    }
  }
  // Then each key's periods, found by the key's index, written whole or not at all.
  const bool read = RunOnTable<typename TFiles::Binding>(Access::Read, [&](typename TFiles::Binding& rs) {
    std::vector<typename TFiles::Record> periods;
    for (const Key& key : keys) {
      // This return leaves only the lambda; files already committed stay in the folder and in the
      // counts.
      if (!WriteKeyFile<TFiles>(rs, key, selection, out.filePath(TFiles::FileName(key)), replace, periods, outcome))
        return;
      // Rounded down: 3 files of 8 keys give 37. The set is not empty here, so the division is
      // defined.
      if (progress) progress(static_cast<int>(100 * static_cast<std::int64_t>(outcome.files) / std::ssize(keys)));
    }
  });
  // A message from WriteKeyFile is kept, since it names the file at fault.
  if (!read && outcome.message.isEmpty())
    outcome.message = QStringLiteral("Lecture de la base impossible : l'export s'est arrêté après %1 fichiers.")
                          .arg(outcome.files);
  outcome.ok = read && outcome.message.isEmpty();
  return outcome;
}

}  // namespace

CExportOutcome ExportTransferFiles(CTransferKind kind, const QString& folder, const CExportSelection& selection,
                                   bool replace, const std::function<void(int)>& progress) {
  return kind == CTransferKind::Tarifs ? Export<CTariffFiles>(folder, selection, replace, progress)
                                       : Export<CGrpFiles>(folder, selection, replace, progress);
}

CExportOutcome ExportKeyFile(CTransferKind kind, std::int32_t station, std::int32_t ville, std::int32_t cible,
                             const QString& path) {
  // The target is ignored for tariffs: the key must end in 0, as KeyOf builds it.
  return kind == CTransferKind::Tarifs ? ExportKey<CTariffFiles>({station, ville, 0}, path)
                                       : ExportKey<CGrpFiles>({station, ville, cible}, path);
}

QString TransferFileName(CTransferKind kind, std::int32_t station, std::int32_t ville, std::int32_t cible) {
  return kind == CTransferKind::Tarifs ? CTariffFiles::FileName({station, ville, 0})
                                       : CGrpFiles::FileName({station, ville, cible});
}
