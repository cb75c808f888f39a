// « Historique » on a journal of 100,000 lines (a third of them keeping a
// 1344-byte row, as a tariff's modification does), on the file and on a
// throwaway server:
//  - the window opened, its first page listed and the newest line shown;
//  - the list filtered by a rare text (5 lines in the whole journal: one
//    pass over it) and by a table (a ninth of the lines), Enter pressed;
//  - the next page read as the list is scrolled to its end;
//  - against them, the whole journal read at once, which the window never
//    does (the baseline).
// Each time is the median of RUNS.
//
// Usage: bench_history [--file | --server] [RUNS]   (works in a temp folder)

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchServer.h"
#include "bench/BenchUtil.h"
#include "db/Schema.h"
#include "model/Connection.h"
#include "model/JournalQuery.h"
#include "platform/Message.h"
#include "res/dialogs/DlgHistorique.h"
#include "tests/support/RawDatabase.h"
#include "ui/DlgHistorique.h"
#include "ui/JournalModel.h"

namespace {

constexpr int kLines = 100000;

// The lines of nine tables in turn; every 20,000th names Brest.
std::string FillSql(const std::string& keptRow) {
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kLines) +
         ") INSERT INTO Journal (Quand, Qui, NomTable, Cle, Libelle, Operation, Detail, Avant) "
         "SELECT '2025-01-01 08:00:00', 'alice', CASE i % 9 WHEN 0 THEN 'Villes' WHEN 1 THEN 'Stations' "
         "WHEN 2 THEN 'Cibles' WHEN 3 THEN 'Tarifs' WHEN 4 THEN 'Grp' WHEN 5 THEN 'Formats' WHEN 6 THEN 'RemiseSpot' "
         "WHEN 7 THEN 'RemiseFinanciere' ELSE 'StationVilleInfo' END, CAST(i AS TEXT), "
         "'Radio Alizé / Ville ' || CAST(i AS TEXT) || ' / 01/09/2025', "
         "CASE i % 3 WHEN 0 THEN 'modification' WHEN 1 THEN 'ajout' ELSE 'suppression' END, "
         "CASE WHEN i % 20000 = 7 THEN 'Nom : de « Brest » à « Brest-Centre »' ELSE 'Prix : 12 valeurs changées' END, "
         "CASE WHEN i % 3 = 0 THEN " + keptRow + " ELSE NULL END FROM n";
}

void Press(CDlgHistorique& dlg, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = dlg.focusWidget();
  QTest::keyClick(target ? target : &dlg, key, modifiers);
}

void Run(const char* engine, int runs) {
  int listed = 0;
  const double open = MedianMs(runs, [&] {
    CDlgHistorique dlg;
    dlg.Create();
    dlg.show();
    QApplication::processEvents();
    listed = dlg.Model()->rowCount();
  });
  std::printf("%-7s window opened on %d lines, %d listed:            %8.1f ms\n", engine, kLines, listed, open);

  CDlgHistorique dlg;
  dlg.Create();
  dlg.show();
  QApplication::processEvents();
  auto* text = FindControl<QLineEdit>(dlg, res::DlgHistorique::IDC_TEXTE);
  const double rare = MedianMs(runs, [&] {
    text->setText(QString());
    dlg.Model()->Show({});
    text->setText(QStringLiteral("brest"));
    text->setFocus();
    Press(dlg, Qt::Key_Return);
  });
  std::printf("%-7s filtered by a rare text, %d lines found:            %8.1f ms\n", engine, dlg.Model()->rowCount(),
              rare);

  text->setText(QString());
  Press(dlg, Qt::Key_Return);
  CJournalFilter cibles;
  cibles.table = "Cibles";
  const double table = MedianMs(runs, [&] {
    dlg.Model()->Show({});
    dlg.Model()->Show(cibles);
  });
  std::printf("%-7s filtered by a table (a ninth of the lines), first page: %8.1f ms\n", engine, table);

  dlg.Model()->Show({});
  const double page = MedianMs(runs, [&] {
    const int before = dlg.Model()->rowCount();
    dlg.Model()->fetchMore(QModelIndex());
    if (dlg.Model()->rowCount() != before + CJournalModel::kPage) std::printf("%s: a short page\n", engine);
  });
  std::printf("%-7s the next page of %d lines, scrolled to:               %8.1f ms\n", engine, CJournalModel::kPage, page);

  std::vector<CJournalEntry> all;
  const double whole = MedianMs(runs, [&] { ReadJournal({}, 0, kLines, all); });
  std::printf("%-7s baseline: the whole journal read at once (%zu lines): %8.1f ms\n", engine, all.size(), whole);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const BenchEngines engines = ChooseEngines(argc, argv);
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  const ScopedMessageSink printed([](const QString& text) { std::printf("message: %s\n", qUtf8Printable(text)); });
  if (engines.file) {
    CreateDatabaseFile(kDatabaseFile);
    RawDatabase(kDatabaseFile).Exec(FillSql("zeroblob(1344)"));
    const ScopedDatabase use{CDatabaseName(kDatabaseFile)};
    Run("file", runs);
  }
  if (engines.server) {
    const BenchServer server;
    const CDatabaseName database = server.NewDatabase("history");
    RawServer(database.Text()).Exec(FillSql("decode(repeat('00', 1344), 'hex')"));
    RawServer(database.Text()).Exec("ANALYZE");
    const ScopedDatabase use(database);
    Run("server", runs);
  }
  return 0;
}
