/*
 * Drives the DAO layer against a real database and checks the rows, the error texts and the engine
 * codes that come back. A test builds its TestDatabase first, opens a CDaoDatabase on it through
 * OpenDatabase, works through a recordset, and often reads the outcome back with plain SQL so that
 * the layer does not vouch for itself. Dao tests accept either engine and branch on OnServer()
 * where the wording differs; DaoOnFile needs SQLite and DaoOnServer needs PostgreSQL. Scopes
 * matter: leaving a block closes its connection, which releases locks and rolls back an open group
 * before the next step looks.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "model/Connection.h"
#include "model/Tarif.h"
#include "model/Ville.h"
#include "platform/DaoFilter.h"
#include "db/Tables.h"
#include "tests/support/RawServer.h"
#include "tests/support/TestDatabase.h"

namespace {

// Opens a recordset of its own for each row, so the row commits by itself unless the caller has a
// transaction open on db. Both ends of the period get the same date, and an omitted grid is stored
// as an empty array.
void AddTarifRow(CDaoDatabase& db, int station, int ville, const COleDateTime& debut, CByteArray grid = {}) {
  CTblTarifs rs(&db);
  rs.Open();
  rs.AddNew();
  rs.m_NrStation = station;
  rs.m_NrVille = ville;
  rs.m_DateDebut = debut;
  rs.m_DateFin = debut;
  rs.m_FraisAntenne = 335;
  rs.m_Binary = std::move(grid);
  rs.Update();
}

// Hands back a copy of the exception, by which time anything the action created has been
// destroyed. Without an exception it records a failure and returns one with empty texts, so the
// caller's own checks fail too. Exceptions of other types pass through.
CDaoException CaughtFrom(const std::function<void()>& action) {
  try {
    action();
  } catch (const CDaoException& e) {
    return e;
  }
  ADD_FAILURE() << "no CDaoException";
  return CDaoException("", "");
}

// The server's error code of a SQLSTATE, as the engine reports it.
int SqlState(const char* state) {
  int code = 0;
  // Packs five characters at six bits each, the first one lowest. "23502" gives 2 + 3*64 + 5*4096
  // + 0 + 2*16777216 = 33575106. The string must hold at least five characters.
  for (int i = 0; i < 5; ++i) code += ((state[i] - '0') & 0x3F) << (6 * i);
  return code;
}

}  // namespace

TEST(Dao, FindsRowsByTheStoresFiltersIncludingDatesAfter2029) {
  TestDatabase t;
  CDaoDatabase db;
  OpenDatabase(db, Access::Write);
  // Of the five rows only the second is the one sought; each of the others differs from it in
  // exactly one column: the date, the station, the city, or the day by one.
  AddTarifRow(db, 1, 10, COleDateTime(2001, 9, 1));
  AddTarifRow(db, 1, 10, COleDateTime(2035, 3, 15));
  AddTarifRow(db, 2, 10, COleDateTime(2035, 3, 15));
  AddTarifRow(db, 1, 11, COleDateTime(2035, 3, 15));
  AddTarifRow(db, 1, 10, COleDateTime(2035, 3, 16));

  CTblTarifs rs(&db);
  rs.Open();
  const CString literal = DaoDateLiteral(COleDateTime(2035, 3, 15));
  ASSERT_TRUE(rs.FindFirst(CString::Formatted("NrStation = %d AND NrVille = %d AND DateDebut = %s", 1, 10, literal.c_str())));
  EXPECT_EQ(rs.m_DateDebut, COleDateTime(2035, 3, 15));
  EXPECT_EQ(rs.m_NrVille, 10);
  // A second match would mean that one of the three conditions was ignored or that the date was
  // compared too loosely.
  EXPECT_FALSE(rs.FindNext(CString::Formatted("NrStation = %d AND NrVille = %d AND DateDebut = %s", 1, 10, literal.c_str())));
  // The missing space before the equals sign is deliberate input: the filter has to be understood
  // with either spacing.
  ASSERT_TRUE(rs.FindFirst(CString::Formatted("NrStation= %d AND NrVille = %d AND DateDebut = %s", 2, 10, literal.c_str())));
  EXPECT_EQ(rs.m_NrStation, 2);

  // The two-column filter of a load walks the matches in table order.
  std::vector<COleDateTime> dates;
  for (bool f = rs.FindFirst("NrStation = 1 AND NrVille = 10"); f; f = rs.FindNext("NrStation = 1 AND NrVille = 10"))
    dates.push_back(rs.m_DateDebut);
  EXPECT_EQ(dates, (std::vector<COleDateTime>{COleDateTime(2001, 9, 1), COleDateTime(2035, 3, 15), COleDateTime(2035, 3, 16)}));

  // No match: false, and the current row stays where it was.
  ASSERT_TRUE(rs.FindFirst("NrStation = 2 AND NrVille = 10"));
  EXPECT_FALSE(rs.FindFirst("NrStation = 9"));
  EXPECT_EQ(rs.m_NrStation, 2);
  EXPECT_FALSE(rs.IsEOF());

  // A filter that is not understood never reaches the engine.
  const CDaoException e = CaughtFrom([&] { rs.FindFirst("NrStation = 1 OR 1 = 1"); });
  // The source tells who raised the error: this name is the layer's own, while engine errors carry
  // "SQLite" or "PostgreSQL".
  EXPECT_EQ(e.m_strSource.Ansi(), "Kestrane");
}

TEST(Dao, MovesThroughTheTableInInsertionOrderAndEditsInPlace) {
  TestDatabase t;
  t.Exec("INSERT INTO Villes (Libelle) VALUES ('Metz'), ('Albi'), ('Évry')");
  CDaoDatabase db;
  OpenDatabase(db, Access::Write);
  CTblVilles rs(&db);
  rs.Open();
  std::vector<std::string> names;
  for (; !rs.IsEOF(); rs.MoveNext()) names.push_back(rs.m_Libelle.ToUtf8());
  EXPECT_EQ(names, (std::vector<std::string>{"Metz", "Albi", "Évry"}));
  EXPECT_EQ(rs.CountRows(), 3);

  // The rows were inserted without numbers, so they are numbered from 1 in order and 2 is Albi.
  ASSERT_TRUE(rs.FindFirst("NrUnique = 2"));
  rs.Edit();
  rs.m_Libelle = "Albi-Ville";
  rs.m_Commune = 81004;
  rs.Update();
  ASSERT_TRUE(rs.FindFirst("NrUnique = 1"));
  rs.Delete();
  rs.Close();
  db.Close();
  // Évry was inserted without a Commune and shows 0, the column's default. A NULL there would turn
  // the whole concatenation into NULL.
  EXPECT_EQ(t.Joined("SELECT NrUnique || ':' || Libelle || ':' || Commune FROM Villes ORDER BY rowid"),
            "2:Albi-Ville:81004,3:Évry:0");
}

TEST(Dao, AddedRowsTakeANewNumberThatIsNeverGivenAgain) {
  TestDatabase t;
  CDaoDatabase db;
  OpenDatabase(db, Access::Write);
  CTblVilles rs(&db);
  rs.Open();
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_TRUE(rs.IsBOF());
  // Moving to the last modified bookmark loads the stored row, so the number returned is the one
  // the database gave and not the 999 set before Update.
  auto add = [&](const char* name) {
    rs.AddNew();
    rs.m_NrUnique = 999;  // never written: the database numbers the row
    rs.m_Libelle = name;
    rs.Update();
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    return rs.m_NrUnique;
  };
  EXPECT_EQ(add("Lyon"), 1);
  EXPECT_EQ(add("Nîmes"), 2);
  ASSERT_TRUE(rs.FindFirst("NrUnique = 2"));
  rs.Delete();
  // The deleted row held the highest number. Numbering by "highest plus one" would give 2 again;
  // the expected 3 shows that a used number stays used.
  EXPECT_EQ(add("Œuilly"), 3);
  EXPECT_EQ(rs.m_Libelle.ToUtf8(), "Œuilly");
}

TEST(Dao, ByteArraysLongerThanTheirBufferAreReadAndWrittenWhole) {
  TestDatabase t;
  CByteArray big(100000);
  // Each value is cut to a byte, so i = 37 gives 259 and stores 3. Neighbouring bytes differ,
  // which exposes a shifted or repeated piece as well as a short read.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
  {
    CDaoDatabase db;
    OpenDatabase(db, Access::Write);
    AddTarifRow(db, 1, 1, COleDateTime(2001, 9, 1), big);
    AddTarifRow(db, 1, 2, COleDateTime(2001, 9, 1), {});
  }
  CDaoDatabase db;
  OpenDatabase(db, Access::Read);
  CTblTarifs rs(&db);
  rs.Open();
  EXPECT_EQ(rs.m_Binary, big);
  rs.MoveNext();
  EXPECT_TRUE(rs.m_Binary.empty());
  // The length of a NULL would be NULL, so "0" can only come from an empty array.
  EXPECT_EQ(t.Query("SELECT length(\"binary\") FROM Tarifs WHERE NrVille = 2"), "0");  // empty, not NULL
}

// Walking on past a page reads the next one, and a load walks the whole table.
TEST(Dao, ReadsPastAPageOfRowsByMovingOnAndByFindingTheNext) {
  TestDatabase t;
  // Two full pages and a partial third, so the walk crosses two page boundaries. The total is odd
  // whatever the page size.
  const int rows = static_cast<int>(CDaoRecordset::kPageRows) * 2 + 5;
  {
    CDaoDatabase db;
    OpenDatabase(db, Access::Write);
    // One transaction around the loop spares a commit for every row.
    CDaoTransaction group(db);
    for (int i = 0; i < rows; ++i) AddTarifRow(db, 1 + i % 2, i, COleDateTime(2001, 9, 1));
    group.Commit();
  }
  CDaoDatabase db;
  OpenDatabase(db, Access::Read);
  CTblTarifs rs(&db);
  rs.Open();
  int seen = 0;
  // Each row's city number is its insertion index, so a row skipped, repeated or out of order at a
  // page boundary shows at once.
  for (; !rs.IsEOF(); rs.MoveNext()) EXPECT_EQ(rs.m_NrVille, seen++);
  EXPECT_EQ(seen, rows);
  int found = 0;
  // Station 2 received the odd indexes, so its matches must be cities 1, 3, 5 and so on.
  for (bool f = rs.FindFirst("NrStation = 2"); f; f = rs.FindNext("NrStation = 2")) EXPECT_EQ(rs.m_NrVille, 2 * found++ + 1);
  // With an odd total the extra row belongs to station 1, hence the division that rounds down.
  EXPECT_EQ(found, rows / 2);
}

// The layer refuses the row changes; the engine refuses any other write.
TEST(Dao, AReadOnlyConnectionCannotWrite) {
  TestDatabase t;
  t.Exec("INSERT INTO Villes (Libelle) VALUES ('Metz')");
  CDaoDatabase db;
  OpenDatabase(db, Access::Read);
  CTblVilles rs(&db);
  rs.Open();
  EXPECT_THROW(rs.Edit(), CDaoException);
  EXPECT_THROW(rs.AddNew(), CDaoException);
  EXPECT_THROW(rs.Delete(), CDaoException);
  EXPECT_THROW(db.BeginTrans(), CDaoException);
  // Goes straight to the connection, past the checks of the recordset, so that the engine itself
  // has to refuse.
  const CDaoException e = CaughtFrom([&] { db.Connection().Execute("DELETE FROM Villes"); });
  EXPECT_EQ(e.GetErrorText().ToQString(), t.Source() + (t.OnServer() ? ",cannot execute DELETE in a read-only transaction"
                                                                      : ",attempt to write a readonly database"));
  rs.Close();
  db.Close();
  EXPECT_EQ(t.Count("Villes"), 1);
}

// Another writer holds the database: a writer fails promptly with the
// engine's message. A reader fails too on a file (the writer holds it
// whole), never on the server.
TEST(Dao, AWriterKeptOutByAnotherFailsPromptlyWithTheEnginesError) {
  TestDatabase t;
  // Shortens the time an open waits for a lock; it must be in place before the opens that are
  // meant to fail.
  const ScopedBusyTimeout shortWait(kShortWaitMs);
  CDaoDatabase holder;
  // No transaction is begun here: opening for writing is enough to keep other writers out until
  // Close.
  OpenDatabase(holder, Access::Write);

  for (Access access : {Access::Write, Access::Read}) {
    const auto start = std::chrono::steady_clock::now();
    if (access == Access::Read && t.OnServer()) {
      CDaoDatabase reader;
      EXPECT_NO_THROW(OpenDatabase(reader, access));
      continue;
    }
    const CDaoException e = CaughtFrom([&] {
      CDaoDatabase other;
      OpenDatabase(other, access);
    });
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(e.GetErrorText().ToQString(), t.LockedMessage());
    // "Promptly": the wait is bounded, far from a hang (not a speed goal).
    EXPECT_LT(waited, std::chrono::seconds(5));
  }
  holder.Close();
  CDaoDatabase after;
  // The lock goes with the holder's connection, so the same open that failed above now succeeds.
  EXPECT_NO_THROW(OpenDatabase(after, Access::Write));
}

TEST(DaoOnFile, AMissingFileIsAnErrorAndNoFileAppears) {
  TestDatabase t(/*createFile=*/false, TestEngine::File);
  for (Access access : {Access::Read, Access::Write}) {
    const CDaoException e = CaughtFrom([&] {
      CDaoDatabase db;
      OpenDatabase(db, access);
    });
    EXPECT_EQ(e.m_strSource.Ansi(), "SQLite");
    EXPECT_EQ(e.m_strDescription.Ansi(), "unable to open database file");
  }
  // SQLite can create a missing file when it opens one, so the error alone would not prove that
  // none was left behind.
  EXPECT_FALSE(std::filesystem::exists(t.Path()));
}

TEST(DaoOnFile, AFileThatIsNotADatabaseIsRefused) {
  TestDatabase t(/*createFile=*/false, TestEngine::File);
  { FILE* f = std::fopen(t.Path().c_str(), "wb"); std::fputs("Standard Jet DB, not SQLite at all........", f); std::fclose(f); }
  // SQLite does not read the header until the file is first used, so OpenDatabase has to touch the
  // content for the error to arise here.
  const CDaoException e = CaughtFrom([&] {
    CDaoDatabase db;
    OpenDatabase(db, Access::Read);
  });
  EXPECT_EQ(e.m_strDescription.Ansi(), "file is not a database");
}

TEST(Dao, GroupedChangesCommitTogetherAndAnUncommittedGroupIsRolledBackOnClose) {
  TestDatabase t;
  {
    CDaoDatabase db;
    OpenDatabase(db, Access::Write);
    db.BeginTrans();
    AddTarifRow(db, 1, 1, COleDateTime(2001, 9, 1));
    db.CommitTrans();
    // This second group is still open when the block ends, and closing the connection must drop
    // its row.
    db.BeginTrans();
    AddTarifRow(db, 1, 2, COleDateTime(2001, 9, 1));
  }
  EXPECT_EQ(t.Count("Tarifs"), 1);
}

TEST(Dao, ATransactionGuardKeepsOnlyWhatWasCommitted) {
  TestDatabase t;
  {
    CDaoDatabase db;
    OpenDatabase(db, Access::Write);
    {
      CDaoTransaction group(db);
      AddTarifRow(db, 1, 1, COleDateTime(2001, 9, 1));
      group.Commit();
    }
    // The exception destroys the guard on its way to the handler, so the rollback is done before
    // the next line runs.
    try {
      CDaoTransaction group(db);
      AddTarifRow(db, 1, 2, COleDateTime(2001, 9, 1));
      throw std::runtime_error("stopped half way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(db.InTransaction());
    {
      CDaoTransaction group(db);
      AddTarifRow(db, 1, 3, COleDateTime(2001, 9, 1));
    }  // left without Commit
    EXPECT_FALSE(db.InTransaction());
    AddTarifRow(db, 1, 4, COleDateTime(2001, 9, 1));  // and rows commit by themselves again
  }
  EXPECT_EQ(t.Joined("SELECT NrVille FROM Tarifs ORDER BY rowid"), "1,4");
}

TEST(Dao, EngineErrorsCarryTheExtendedCodeAndTheEnginesOwnMessage) {
  TestDatabase t;
  CDaoDatabase db;
  OpenDatabase(db, Access::Write);
  const CDaoException e = CaughtFrom([&] { db.Connection().Execute("INSERT INTO Villes (Libelle) VALUES (NULL)"); });
  if (t.OnServer()) {
    EXPECT_EQ(e.m_nEngineCode, SqlState("23502"));
    EXPECT_EQ(e.GetErrorText().Ansi(),
              "PostgreSQL,null value in column \"libelle\" of relation \"villes\" violates not-null constraint");
  } else {
    // The extended code is 1299, that is 19 + 5*256. The plain constraint code, 19, would not tell
    // which kind of constraint failed.
    EXPECT_EQ(e.m_nEngineCode, SQLITE_CONSTRAINT_NOTNULL);
    EXPECT_EQ(e.GetErrorText().Ansi(), "SQLite,NOT NULL constraint failed: Villes.Libelle");
  }

  // Whatever catches a std::exception gets the same text, in UTF-8.
  db.Close();
  // Building a recordset on a closed database is allowed; the error comes only from Open.
  CTblVilles rs(&db);
  try {
    rs.Open();
    ADD_FAILURE() << "opened on a closed database";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Kestrane,Base de données non ouverte");
  }
}

// A writer killed in the middle of a transaction leaves a journal beside the
// file, and the file half changed. The engine puts it right at the next open
// that may write; a read must do that too, or nothing can be read any more.
TEST(DaoOnFile, AReadRollsBackWhatAKilledWriterLeftAndStillCannotWrite) {
  TestDatabase t(/*createFile=*/true, TestEngine::File);
  {
    CDaoDatabase db;
    OpenDatabase(db, Access::Write);
    for (int ville = 1; ville <= 3; ++ville) AddTarifRow(db, 1, ville, COleDateTime(2001, 9, 1));
  }
  // The pipe lets the child report that its changes are made but not committed, which no fixed
  // delay could guarantee.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // More changed pages than the engine's cache holds, so some reach the file.
    try {
      CDaoDatabase db;
      OpenDatabase(db, Access::Write);
      db.BeginTrans();
      // 4000 grids of 1344 bytes make about 5.4 million bytes of uncommitted changes.
      for (int ville = 1; ville <= 4000; ++ville)
        AddTarifRow(db, 2, ville, COleDateTime(2001, 9, 1), CByteArray(1344, 0xAB));
      if (write(ready[1], "w", 1) != 1) _exit(1);
      // Keeps the transaction open until the parent kills the process.
      pause();
    } catch (...) {
    }
    // Ends the child without running the destructors it shares by fork with the test, or the rest
    // of the test program.
    _exit(1);
  }
  // With the parent's copy of the write end closed, the read below returns 0 if the child dies
  // early, instead of blocking for ever.
  close(ready[1]);
  char signal = 0;
  const bool wrote = read(ready[0], &signal, 1) == 1;
  // SIGKILL cannot be caught, so the child gets no chance to roll back.
  kill(writer, SIGKILL);
  // Waits until the process is really gone, and its file locks with it, before the database is
  // opened again.
  waitpid(writer, nullptr, 0);
  close(ready[0]);
  // Checked only after the child is killed and reaped, so that a failure here leaves no process
  // behind.
  ASSERT_TRUE(wrote) << "the writer stopped before its transaction was under way";
  // Without a journal there would be nothing to roll back, and the rest would pass without proving
  // anything.
  ASSERT_TRUE(std::filesystem::exists(t.Path() + "-journal"));

  CDaoDatabase db;
  OpenDatabase(db, Access::Read);
  CTblTarifs rs(&db);
  rs.Open();
  std::vector<int> villes;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // Station 2 belongs to the killed writer alone, so one such row would mean that the rollback
    // was missed.
    EXPECT_EQ(rs.m_NrStation, 1);
    villes.push_back(rs.m_NrVille);
  }
  EXPECT_EQ(villes, (std::vector<int>{1, 2, 3}));

  EXPECT_THROW(rs.AddNew(), CDaoException);
  const CDaoException e = CaughtFrom([&] { db.Connection().Execute("DELETE FROM Tarifs"); });
  EXPECT_EQ(e.m_nEngineCode, SQLITE_READONLY);
  EXPECT_EQ(e.m_strDescription.Ansi(), "attempt to write a readonly database");
  rs.Close();
  db.Close();
  EXPECT_EQ(t.Count("Tarifs"), 3);
  EXPECT_EQ(t.Query("PRAGMA integrity_check"), "ok");
}

// ---------------------------------------------------------------- the server alone

namespace {

// Ends the backend of this process's own session, as a server restart or an
// administrator would, and waits until it is gone.
void EndKestraneSession(const TestDatabase& t) {
  const std::string backend =
      t.Query("SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND application_name = 'kestrane'");
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_FALSE(backend.empty()) << "no session of the program to end";
  t.Exec("SELECT pg_terminate_backend(" + backend + ")");
  // pg_terminate_backend only signals the backend, so its end has to be polled: up to 500 times,
  // 10 ms apart, about 5 seconds.
  for (int i = 0; i < 500 && t.Query("SELECT count(*) FROM pg_stat_activity WHERE pid = " + backend) != "0"; ++i)
    usleep(10000);
}

// The index sets both the start date and the fee: Period(4) starts on 5 January 2001 with fee 4.
// The fees read back thus name the periods that were stored.
CTarif Period(int i) {
  CTarif p;
  p.NrStation = 1;
  p.NrVille = 1;
  p.DateDebut = COleDateTime(2001, 1, 1 + i);
  p.FraisAntenne = i;
  return p;
}

}  // namespace

TEST(DaoOnServer, ASessionTheServerEndedWhileIdleIsReplacedAtTheNextOperation) {
  TestDatabase t(/*createFile=*/true, TestEngine::Server);
  MessageRecorder recorder;
  CVilleList villes;
  ASSERT_TRUE(villes.Load());  // its session now waits for the next operation
  EndKestraneSession(t);
  CVille metz;
  metz.Libelle = "Metz";
  EXPECT_TRUE(villes.Add(metz));
  EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
  EXPECT_EQ(t.Count("Villes"), 1);
}

// The server goes away under an import: the import stops with the "%s,%s"
// message, and every group committed before stays.
TEST(DaoOnServer, AConnectionLostHalfWayGivesTheMessageAndKeepsWhatWasCommitted) {
  TestDatabase t(/*createFile=*/true, TestEngine::Server);
  MessageRecorder recorder;
  CTarifWriter writer(CurrentDatabase(), /*rowsPerCommit=*/2);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(writer.Write(Period(i)));  // two groups committed
  EndKestraneSession(t);
  bool written = true;
  // Stops at the first refused write, as an import would.
  for (int i = 4; i < 8 && written; ++i) written = writer.Write(Period(i));
  // Finish stands first so that it runs even when a write has already failed; the other order
  // would skip it.
  written = writer.Finish() && written;
  EXPECT_FALSE(written);
  // The failed write and the Finish after it must report the loss once between them.
  ASSERT_EQ(recorder.messages.size(), 1);
  EXPECT_TRUE(recorder.messages[0].startsWith("PostgreSQL,")) << recorder.messages[0].toStdString();
  EXPECT_EQ(t.Joined("SELECT FraisAntenne FROM Tarifs ORDER BY rowid"), "0,1,2,3");

  recorder.messages.clear();
  // A new writer has to get a working session by itself; its single row joins the four kept, which
  // makes five.
  CTarifWriter again;
  EXPECT_TRUE(again.Write(Period(4)) && again.Finish());
  EXPECT_TRUE(recorder.messages.isEmpty());
  EXPECT_EQ(t.Count("Tarifs"), 5);
}

TEST(DaoOnServer, AMissingDatabaseOrAServerThatIsDownFailsPromptlyWithTheMessageAndNoPassword) {
  TestDatabase t(/*createFile=*/false, TestEngine::Server);
  // libpq takes a host that begins with a slash as the directory of a Unix socket, so the attempt
  // fails at once, without any network.
  const std::string nowhere = "host=" + t.Folder() + " user=kestrane";  // no server listens there
  // name is the connection string to try, and says is a piece of the engine's text that the
  // message must contain.
  struct Case {
    std::string name;
    const char* says;
  } cases[] = {
      {TestCluster().Conninfo("kestrane_nowhere"), "database \"kestrane_nowhere\" does not exist"},
      {nowhere + " dbname=ondavera", "No such file or directory"},
      {"postgresql://kestrane:s3cret@/ondavera?host=" + t.Folder(), "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedDatabase use{CDatabaseName(c.name)};
    MessageRecorder recorder;
    CVilleList villes;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(villes.Load());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(recorder.messages.size(), 1);
    const std::string message = recorder.messages[0].toStdString();
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // prefix.
    EXPECT_EQ(message.rfind("PostgreSQL,connection to server", 0), 0u) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    // Only the last case carries a password; its URL form must not be echoed into what the user
    // reads.
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    // libpq ends its messages with a line break and may spread them over several lines, while the
    // user's message has to be a single line.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}
