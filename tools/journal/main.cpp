// kestrane-journal: the journal of changes, for scripts.
//
//   kestrane-journal [--depuis JJ/MM/AAAA] [--table T] [--csv]
//
// Prints the journal's lines oldest first (tools/journal/JournalPrint.h), as
// text or as CSV; --depuis keeps those written on that local day or after,
// --table those of one table. The database is chosen as for the other
// programs (--database, KESTRANE_DATABASE, else ondavera.mdb in the current
// directory). Exit status: 0 when the journal was printed, 1 on a failure (a
// database without the journal among them), 2 on a usage error (an unknown
// table or a date that is not a day among them).

#include <QDate>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <string_view>

#include "model/Connection.h"
#include "model/JournalQuery.h"
#include "platform/DatabaseName.h"
#include "platform/Message.h"
#include "platform/Program.h"
#include "tools/journal/JournalPrint.h"

namespace {

constexpr int kPrinted = 0;
constexpr int kFailed = 1;

constexpr CProgram kProgram{
    "kestrane-journal", KESTRANE_VERSION,
    "Usage : kestrane-journal [--depuis JJ/MM/AAAA] [--table TABLE] [--csv]\n"
    "        kestrane-journal --help | --version\n"
    "Écrit sur la sortie standard le journal des modifications, de la plus ancienne à la\n"
    "plus récente : une ligne par modification (numéro, date et heure locales, qui,\n"
    "opération, table, nom de la ligne, détail, et si la version d'avant est gardée), ou\n"
    "avec --csv un tableau (UTF-8, points-virgules, une ligne d'en-tête, heures en UTC).\n"
    "--depuis ne garde que les modifications faites ce jour-là (heure locale) ou après,\n"
    "--table celles d'une table (Villes, Stations, Cibles, Tarifs, Grp, Formats,\n"
    "RemiseSpot, RemiseFinanciere, StationVilleInfo). Code de retour : 0 si le journal est\n"
    "écrit, 1 en cas d'échec (une base sans journal), 2 si la commande est mal formée.\n\n"
    "Usage: kestrane-journal [--depuis DD/MM/YYYY] [--table TABLE] [--csv]\n"
    "       kestrane-journal --help | --version\n"
    "Prints the journal of changes on standard output, oldest first: one line per change\n"
    "(number, local date and time, who, operation, table, row name, detail, and whether\n"
    "the row as it was is kept), or with --csv a table (UTF-8, semicolons, a header line,\n"
    "times in UTC). --depuis keeps the changes made on that day (local time) or after,\n"
    "--table those of one table. Exit status: 0 when the journal was printed, 1 on a\n"
    "failure (a database without the journal), 2 on a usage error.\n",
    CProgram::Database::Taken};

constexpr COption kOptions[] = {{"--depuis", true}, {"--table", true}, {"--csv"}};

void Say(const QString& text) { std::fprintf(stderr, "kestrane-journal: %s\n", text.toLocal8Bit().constData()); }

// A table as the journal names it, in any case.
const char* JournaledTable(std::string_view name) {
  const QString asked = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  for (const char* table : JournaledTables())
    if (asked.compare(QLatin1String(table), Qt::CaseInsensitive) == 0) return table;
  return nullptr;
}

// --depuis and --table, read in the order given; the exit status of the first
// one that names no day or no table, or nothing.
std::optional<int> ReadFilter(const CCommandLine& line, CJournalFilter& filter) {
  for (const auto& [option, value] : line.Given()) {
    if (option == "--depuis") {
      const QDate day = QDate::fromString(QString::fromLocal8Bit(value), QStringLiteral("dd/MM/yyyy"));
      if (!day.isValid()) {
        Say(QStringLiteral("date incorrecte : %1 (JJ/MM/AAAA, un jour qui existe)").arg(QString::fromLocal8Bit(value)));
        return kUsageErrorStatus;
      }
      filter.from = LocalDayStart(day);
    } else if (option == "--table") {
      const char* table = JournaledTable(value);
      if (!table) {
        QStringList tables;
        for (const char* t : JournaledTables()) tables << QString::fromUtf8(t);
        Say(QStringLiteral("table inconnue : %1 (tables : %2)")
                .arg(QString::fromLocal8Bit(value), tables.join(QStringLiteral(", "))));
        return kUsageErrorStatus;
      }
      filter.table = table;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const CDatabaseSelection database = SelectDatabase(argc, argv);
  const CCommandLine line = kProgram.Read(argc, argv, kOptions);
  if (const std::optional<int> answered = kProgram.Answer(line)) return *answered;
  if (database.usageError || line.IsMalformed() || !line.Arguments().empty()) return kProgram.UsageError();
  if (!database.name) return kProgram.Refuse(database.error);
  UseDatabase(*database.name);
  CJournalFilter filter;
  if (const std::optional<int> refused = ReadFilter(line, filter)) return *refused;

  const ScopedMessageSink toStderr(&Say);
  bool kept = false;
  if (!DatabaseKeepsJournal(kept)) return kFailed;
  if (!kept) {
    Say(JournalMissingText());
    return kFailed;
  }
  QFile out;
  if (!out.open(stdout, QIODevice::WriteOnly)) return kFailed;
  const bool printed = PrintJournal(filter, line.Has("--csv"), out);
  out.flush();
  return printed ? kPrinted : kFailed;
}
