// kestrane-export: tariff and GRP periods out of the database, as the
// transfer files kestrane-import reads.
//
//   kestrane-export tarifs DOSSIER [--station N] [--ville N] [--depuis JJ/MM/AAAA] [--remplacer]
//   kestrane-export grps DOSSIER [--station N] [--ville N] [--cible N] [--depuis JJ/MM/AAAA] [--remplacer]
//   kestrane-export csv TABLE FICHIER.csv [--remplacer]
//   kestrane-export carte --station N --ville N [--date JJ/MM/AAAA] FICHIER.pdf [--remplacer]
//
// The database is chosen as for the other programs (--database,
// KESTRANE_DATABASE, else ondavera.mdb in the current directory). Options
// may stand anywhere after the program's name (platform/CommandLine.h); one
// the command does not take, or a value not of its kind, is named on stderr
// ("option ou valeur incorrecte : --depuis 2025-09-01"); a command with the
// wrong arguments, or carte without --station and --ville, gets the usage
// text. Exit status: 0 when every file was written, 1 on a failure, 2 on a
// usage error.

#include <QGuiApplication>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "import/TransferExport.h"
#include "model/Connection.h"
#include "platform/DatabaseName.h"
#include "platform/Message.h"
#include "platform/Program.h"
#include "tools/export/CsvExport.h"
#include "tools/export/RateCardExport.h"

namespace {

constexpr int kExported = 0;
constexpr int kFailed = 1;

constexpr CProgram kProgram{
    "kestrane-export", KESTRANE_VERSION,
    "Usage : kestrane-export tarifs DOSSIER [--station N] [--ville N] [--depuis JJ/MM/AAAA] [--remplacer]\n"
    "        kestrane-export grps DOSSIER [--station N] [--ville N] [--cible N] [--depuis JJ/MM/AAAA]\n"
    "                             [--remplacer]\n"
    "        kestrane-export csv TABLE FICHIER.csv [--remplacer]\n"
    "        kestrane-export carte --station N --ville N [--date JJ/MM/AAAA] FICHIER.pdf [--remplacer]\n"
    "        kestrane-export --help | --version\n"
    "Écrit dans DOSSIER un fichier de transfert par station et ville (et cible, pour les GRP),\n"
    "tel que kestrane-import le relit : tarifs-S<station>-V<ville>.txt,\n"
    "grps-S<station>-V<ville>-C<cible>.txt, les périodes par date de début. --depuis ne garde\n"
    "que les périodes commençant ce jour-là ou après. csv écrit une table pour un tableur\n"
    "(UTF-8, points-virgules, virgule décimale, noms plutôt que numéros). carte écrit la\n"
    "grille tarifaire (PDF, A4 paysage) de la période en vigueur à la date donnée, aujourd'hui\n"
    "par défaut. Un fichier existant\n"
    "est refusé, avant toute écriture, sauf avec --remplacer. Code de retour : 0 si tout est écrit, 1 en cas\n"
    "d'échec, 2 si la commande est mal formée.\n\n"
    "Usage: kestrane-export tarifs FOLDER [--station N] [--ville N] [--depuis DD/MM/YYYY] [--remplacer]\n"
    "       kestrane-export grps FOLDER [--station N] [--ville N] [--cible N] [--depuis DD/MM/YYYY]\n"
    "                            [--remplacer]\n"
    "       kestrane-export csv TABLE FILE.csv [--remplacer]\n"
    "       kestrane-export carte --station N --ville N [--date DD/MM/YYYY] FILE.pdf [--remplacer]\n"
    "Writes into FOLDER one transfer file per station and city (and target, for GRP values),\n"
    "as kestrane-import reads them back, periods in start-date order. --depuis keeps the\n"
    "periods starting on or after that day. csv writes a table for spreadsheets (UTF-8,\n"
    "semicolons, decimal comma, names rather than numbers). carte writes the rate card (PDF, A4\n"
    "landscape) of the period in force on the date given, today by default. An existing file is refused before\n"
    "anything is written, unless --remplacer is given. Exit status: 0 when everything was written, 1 on a\n"
    "failure, 2 on a usage error.\n",
    CProgram::Database::Taken};

constexpr COption kOptions[] = {{"--station", true}, {"--ville", true}, {"--cible", true},
                                {"--depuis", true},  {"--date", true},  {"--remplacer"}};

// Each command: how many arguments it takes, its own name included, and which options.
struct CCommand {
  std::string_view name;
  size_t arguments;
  std::span<const std::string_view> options;
};
constexpr std::string_view kTarifsOptions[] = {"--station", "--ville", "--depuis", "--remplacer"};
constexpr std::string_view kGrpsOptions[] = {"--station", "--ville", "--cible", "--depuis", "--remplacer"};
constexpr std::string_view kCsvOptions[] = {"--remplacer"};
constexpr std::string_view kCarteOptions[] = {"--station", "--ville", "--date", "--remplacer"};
constexpr CCommand kCommands[] = {
    {"tarifs", 2, kTarifsOptions},  // tarifs DOSSIER
    {"grps", 2, kGrpsOptions},      // grps DOSSIER
    {"csv", 3, kCsvOptions},        // csv TABLE FICHIER.csv
    {"carte", 2, kCarteOptions},    // carte FICHIER.pdf, with --station and --ville
};

// What the options of a command ask for.
struct CExportOptions {
  CExportSelection selection;                        // --station, --ville, --cible, --depuis
  COleDateTime on = COleDateTime::GetCurrentTime();  // --date
  bool replace = false;                              // --remplacer
};

bool ReadNumber(std::string_view text, std::int32_t& number) {
  // The whole text must be a number: "12a" stops before its end and is refused, as are "+5", "0",
  // negative values and those too large for 32 bits. number may have changed even when the result
  // is false.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() && number > 0;
}

// Day, month and year with slashes, nothing else, as the day exists.
bool ReadDate(std::string_view text, COleDateTime& date) {
  int day = 0, month = 0, year = 0;
  char rest = 0;
  // The length test refuses "1/2/2024", which lacks its leading zeros. The final %c catches a
  // leftover character: it would raise the count to 4, so exactly 3 means that nothing follows the
  // year.
  if (text.size() != 10 || std::sscanf(std::string(text).c_str(), "%2d/%2d/%4d%c", &day, &month, &year, &rest) != 3)
    return false;
  date = COleDateTime(year, month, day);
  // The day and month are compared again in case an impossible date such as 31/02 was carried over
  // into the next month. date has been overwritten by then, so a caller must not use it after a
  // refusal.
  return date.GetStatus() == COleDateTime::valid && date.GetDay() == day && date.GetMonth() == month;
}

// An option the command does not take (or that no command knows, or that
// lacks its value), or whose value is not of its kind, named on stderr with
// the value it was given.
int Incorrect(std::string_view option, const char* value) {
  std::fprintf(stderr, "kestrane-export: option ou valeur incorrecte : %.*s%s%s\n", static_cast<int>(option.size()),
               option.data(), value ? " " : "", value ? value : "");
  return kUsageErrorStatus;
}

// The options given to command, read in the order given; the exit status of
// the first one that is incorrect, or nothing.
std::optional<int> ReadOptions(const CCommandLine& line, const CCommand& command, CExportOptions& options) {
  for (const auto& [option, value] : line.Given()) {
    if (std::ranges::find(command.options, option) == command.options.end()) return Incorrect(option, value);
    std::int32_t number = 0;
    COleDateTime date;
    if (option == "--remplacer") {
      options.replace = true;
    } else if (option == "--depuis" || option == "--date") {
      if (!ReadDate(value, date)) return Incorrect(option, value);
      if (option == "--depuis")
        options.selection.depuis = date;
      else
        options.on = date;
    } else {
      if (!ReadNumber(value, number)) return Incorrect(option, value);
      (option == "--station" ? options.selection.station
       : option == "--ville" ? options.selection.ville
                             : options.selection.cible) = number;
    }
  }
  return std::nullopt;
}

// csv TABLE FILE.csv
int ExportCsvCommand(const char* table, const char* file, bool replace) {
  const CCsvOutcome outcome = ExportCsv(QString::fromLocal8Bit(table), QString::fromLocal8Bit(file), replace);
  if (!outcome.ok) {
    std::fprintf(stderr, "kestrane-export: %s\n", outcome.message.toLocal8Bit().constData());
    return kFailed;
  }
  std::fprintf(stderr, "kestrane-export: %lld lignes écrites dans %s\n", static_cast<long long>(outcome.lines), file);
  return kExported;
}

// carte FILE.pdf, with --station and --ville
int ExportRateCardCommand(char** argv, const char* file, const CExportOptions& options) {
  if (!options.selection.station || !options.selection.ville) return kProgram.UsageError();
  // Fonts need a QGuiApplication; this program never shows a window.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  const CRateCardOutcome outcome = ExportRateCard(*options.selection.station, *options.selection.ville, options.on,
                                                  QString::fromLocal8Bit(file), options.replace);
  if (!outcome.ok) {
    std::fprintf(stderr, "kestrane-export: %s\n", outcome.message.toLocal8Bit().constData());
    return kFailed;
  }
  std::fprintf(stderr, "kestrane-export: grille tarifaire écrite dans %s\n", file);
  return kExported;
}

// tarifs or grps FOLDER
int ExportTransferCommand(CTransferKind kind, const char* folder, const CExportOptions& options) {
  const CExportOutcome outcome =
      ExportTransferFiles(kind, QString::fromLocal8Bit(folder), options.selection, options.replace,
                          [last = -1](int percent) mutable {
                            if (percent / 10 == last / 10) return;
                            last = percent;
                            std::fprintf(stderr, "%d%%\n", percent);
                          });
  if (!outcome.ok) {
    std::fprintf(stderr, "kestrane-export: %s\n", outcome.message.toLocal8Bit().constData());
    return kFailed;
  }
  std::fprintf(stderr, "kestrane-export: %d fichiers, %lld périodes écrits dans %s\n", outcome.files,
               static_cast<long long>(outcome.periods), folder);
  return kExported;
}

}  // namespace

int main(int argc, char** argv) {
  const CDatabaseSelection database = SelectDatabase(argc, argv);
  const CCommandLine line = kProgram.Read(argc, argv, kOptions);
  if (const std::optional<int> answered = kProgram.Answer(line)) return *answered;
  if (database.usageError) return kProgram.UsageError();
  if (line.IsMalformed()) return Incorrect(line.FaultyArgument(), nullptr);
  if (!database.name) return kProgram.Refuse(database.error);
  UseDatabase(*database.name);
  const std::vector<const char*>& arguments = line.Arguments();
  const auto command = std::ranges::find_if(kCommands, [&arguments](const CCommand& c) {
    return !arguments.empty() && c.name == arguments.front() && c.arguments == arguments.size();
  });
  if (command == std::end(kCommands)) return kProgram.UsageError();
  CExportOptions options;
  if (const std::optional<int> refused = ReadOptions(line, *command, options)) return *refused;
  const ScopedMessageSink toStderr([](const QString& text) {
    std::fprintf(stderr, "kestrane-export: %s\n", text.toLocal8Bit().constData());
  });
  if (command->name == "csv") return ExportCsvCommand(arguments[1], arguments[2], options.replace);
  if (command->name == "carte") return ExportRateCardCommand(argv, arguments[1], options);
  return ExportTransferCommand(command->name == "tarifs" ? CTransferKind::Tarifs : CTransferKind::Grps, arguments[1],
                               options);
}
