// kestrane-export: tariff and GRP periods out of the database, as the
// transfer files kestrane-import reads.
//
//   kestrane-export tarifs DOSSIER [--station N] [--ville N] [--depuis JJ/MM/AAAA] [--remplacer]
//   kestrane-export grps DOSSIER [--station N] [--ville N] [--cible N] [--depuis JJ/MM/AAAA] [--remplacer]
//   kestrane-export csv TABLE FICHIER.csv [--remplacer]
//   kestrane-export carte --station N --ville N [--date JJ/MM/AAAA] FICHIER.pdf [--remplacer]
//
// The database is chosen as for the other programs (--database,
// KESTRANE_DATABASE, else ondavera.mdb in the current directory). Exit
// status: 0 when every file was written, 1 on a failure, 2 on a usage error.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "model/Connection.h"
#include "platform/DatabaseName.h"
#include "platform/Message.h"
#include <QGuiApplication>
#include <optional>

#include "tools/export/CsvExport.h"
#include "tools/export/RateCardExport.h"
#include "import/TransferExport.h"

namespace {

constexpr int kExported = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The stream decides the exit status: help asked for goes to stdout and gives 0, a malformed
// command goes to stderr and gives 2. Callers can therefore return the result directly.
int Usage(std::FILE* out) {
  std::fputs(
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
      out);
  std::fputs(kDatabaseOptionHelp, out);
  return out == stdout ? kExported : kUsage;
}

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

// csv TABLE FILE [--remplacer]
int ExportCsvCommand(int argc, char** argv) {
  // The option is accepted in last place alone: four arguments mean no replacement, five need
  // --remplacer at the end, and anything else shows the usage.
  const bool replace = argc == 5 && std::strcmp(argv[4], "--remplacer") == 0;
  if (argc != 4 && !replace) return Usage(stderr);
  const CCsvOutcome outcome = ExportCsv(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), replace);
  if (!outcome.ok) {
    std::fprintf(stderr, "kestrane-export: %s\n", outcome.message.toLocal8Bit().constData());
    return kFailed;
  }
  std::fprintf(stderr, "kestrane-export: %lld lignes écrites dans %s\n", static_cast<long long>(outcome.lines), argv[3]);
  return kExported;
}

// carte --station N --ville N [--date JJ/MM/AAAA] FILE.pdf [--remplacer]
int ExportRateCardCommand(int argc, char** argv) {
  std::optional<std::int32_t> station, ville;
  // Today applies unless --date overwrites it. A refused date ends the command, so a half-read
  // value never reaches the export.
  COleDateTime on = COleDateTime::GetCurrentTime();
  const char* file = nullptr;
  bool replace = false;
  // Options and the file name may come in any order. The first argument without leading dashes is
  // the file; a second one matches no branch and is reported as an error. So is an option whose
  // value is absent or malformed, because the value is checked in the same condition as the name.
  for (int i = 2; i < argc; ++i) {
    const std::string_view option = argv[i];
    std::int32_t number = 0;
    if (option == "--remplacer") {
      replace = true;
    } else if (!option.starts_with("--") && !file) {
      file = argv[i];
    } else if (i + 1 < argc && option == "--station" && ReadNumber(argv[i + 1], number)) {
      station = number;
      ++i;
    } else if (i + 1 < argc && option == "--ville" && ReadNumber(argv[i + 1], number)) {
      ville = number;
      ++i;
    } else if (i + 1 < argc && option == "--date" && ReadDate(argv[i + 1], on)) {
      ++i;
    } else {
      std::fprintf(stderr, "kestrane-export: option ou valeur incorrecte : %s\n", argv[i]);
      return kUsage;
    }
  }
  // Station, city and file are all compulsory, but as they may come in any order, their absence
  // shows only once every argument has been read.
  if (!station || !ville || !file) return Usage(stderr);
  // Fonts need a QGuiApplication; this program never shows a window.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt is told of one argument, the program name, so it does not interpret this command's own
  // options. QGuiApplication keeps a reference to the count, so the variable must outlive app.
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  const CRateCardOutcome outcome = ExportRateCard(*station, *ville, on, QString::fromLocal8Bit(file), replace);
  if (!outcome.ok) {
    std::fprintf(stderr, "kestrane-export: %s\n", outcome.message.toLocal8Bit().constData());
    return kFailed;
  }
  std::fprintf(stderr, "kestrane-export: grille tarifaire écrite dans %s\n", file);
  return kExported;
}

}  // namespace

int main(int argc, char** argv) {
  // The database is settled before the command is looked at, so a bad choice ends even --help with
  // status 2.
  const CDatabaseSelection database = SelectDatabase(argc, argv);
  if (database.usageError) return Usage(stderr);
  if (!database.name) {
    std::fprintf(stderr, "kestrane-export: %s\n", database.error.c_str());
    return kUsage;
  }
  // Must come before any command runs: the exports take no database argument and work on the one
  // set here.
  UseDatabase(*database.name);
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return Usage(stdout);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("kestrane-export %s\n", KESTRANE_VERSION);
    return kExported;
  }
  // Every command needs at least one argument after its name; this test is what allows argv[2] to
  // be read below.
  if (argc < 3) return Usage(stderr);
  // The sink is a named local so that it lasts until main returns and covers whichever command
  // runs.
  const ScopedMessageSink toStderr([](const QString& text) {
    std::fprintf(stderr, "kestrane-export: %s\n", text.toLocal8Bit().constData());
  });
  if (std::strcmp(argv[1], "csv") == 0) return ExportCsvCommand(argc, argv);
  if (std::strcmp(argv[1], "carte") == 0) return ExportRateCardCommand(argc, argv);
  // Decides two things later: which kind of file is written, and whether --cible is accepted.
  const bool tarifs = std::strcmp(argv[1], "tarifs") == 0;
  if (!tarifs && std::strcmp(argv[1], "grps") != 0) return Usage(stderr);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  CExportSelection selection;
  bool replace = false;
  // --remplacer stands alone, while every other option takes the next argument as its value. An
  // option given twice keeps its last value.
  for (int i = 3; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--remplacer") {
      replace = true;
      continue;
    }
    if (i + 1 >= argc) return Usage(stderr);
    // Advancing i here consumes the value, so the loop resumes at the next option. The error
    // message below therefore finds the option at i - 1 and its value at i.
    const std::string_view value = argv[++i];
    std::int32_t number = 0;
    COleDateTime date;
    if (option == "--station" && ReadNumber(value, number)) {
      selection.station = number;
    } else if (option == "--ville" && ReadNumber(value, number)) {
      // A criterion that is not given is left as CExportSelection initialises it.
      selection.ville = number;
    } else if (option == "--cible" && !tarifs && ReadNumber(value, number)) {
      // With tarifs this condition fails, so --cible falls through to the error below.
      selection.cible = number;
    } else if (option == "--depuis" && ReadDate(value, date)) {
      selection.depuis = date;
    } else {
      std::fprintf(stderr, "kestrane-export: option ou valeur incorrecte : %s %s\n", argv[i - 1], argv[i]);
      return kUsage;
    }
  }
  const CExportOutcome outcome = ExportTransferFiles(
      tarifs ? CTransferKind::Tarifs : CTransferKind::Grps, folder, selection, replace,
      [last = -1](int percent) mutable {
        // A line appears when the tens change: after 10, nothing is printed until 20, and a jump
        // from 18 to 35 prints 35 alone. The lambda is mutable because last is its own copy, kept
        // from one call to the next.
        if (percent / 10 == last / 10) return;
        last = percent;
        std::fprintf(stderr, "%d%%\n", percent);
      });
  if (!outcome.ok) {
    std::fprintf(stderr, "kestrane-export: %s\n", outcome.message.toLocal8Bit().constData());
    return kFailed;
  }
  std::fprintf(stderr, "kestrane-export: %d fichiers, %lld périodes écrits dans %s\n", outcome.files,
               static_cast<long long>(outcome.periods), argv[2]);
  return kExported;
}
