/*
 * Puts a good test database into one named faulty condition at a time and pairs it with the
 * messages a read and a write should then give. A caller applies a fault, keeps the returned
 * handle while the operation runs, and compares StateOf before and after. Faults that rewrite or
 * replace the file return an empty handle; the others last only as long as their handle.
 * Permission overrides are set aside for the calling thread alone, but the size limit holds for
 * the whole process.
 */
#include "tests/faults/FileFaults.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "tests/faults/FilePermissions.h"
#include "tests/support/OtherProgram.h"

namespace {

const QString kNotADatabase = "SQLite,file is not a database";
const QString kJetFile = "SQLite,Ce fichier est une ancienne base Jet : convertissez-la avec kestrane-migrate.";
// Also the mark by which MayOnlyRead recognises a fault, so giving this message to another fault
// changes what is expected of it.
const QString kReadOnly = "SQLite,attempt to write a readonly database";
const QString kLocked = "SQLite,database is locked";

// Runs undo when the last copy of the handle goes.
std::shared_ptr<void> UndoneBy(std::function<void()> undo) {
  // The pointer is null, yet a shared_ptr built with a deleter still calls it at the end. Such a
  // handle tests false even though it has something to undo.
  return std::shared_ptr<void>(nullptr, [undo = std::move(undo)](void*) { undo(); });
}

// The file's bytes; a pipe or a folder in its place is not read (a pipe would
// wait for a writer).
std::string ReadBytes(const std::string& path) {
  std::error_code error;
  const auto type = std::filesystem::status(path, error).type();
  if (type == std::filesystem::file_type::not_found) return "<missing>";
  if (type != std::filesystem::file_type::regular) return "<not a file>";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<unreadable>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Replace(const TestDatabase& db, const std::string& bytes) {
  std::ofstream out(db.Path(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A short text may still sit in the stream's buffer, and the destructor would lose a write error
  // silently; the flush brings it out here.
  if (!out.flush()) throw std::runtime_error("cannot write " + db.Path());
}

std::string RandomBytes(size_t size) {
  std::mt19937 generator(20010901);  // the same bytes on every run
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

std::string JetFile() {
  const std::string bytes = ReadBytes(KESTRANE_DATA_DIR "/legacy/ondavera-jet4.mdb");
  if (bytes == "<missing>") throw std::runtime_error("the Jet fixture is missing");
  return bytes;
}

// A mode given to path, and this thread made to obey it; both undone after.
// Throws when the file or folder is still writable to the test: a check that
// could not fail proves nothing.
std::shared_ptr<void> ReadOnly(const std::string& path, mode_t mode, mode_t restored, bool folder) {
  if (::chmod(path.c_str(), mode) != 0) throw std::runtime_error("cannot change the mode of " + path);
  // Shared because the undo is a std::function, which must be copyable, and ObeyFilePermissions is
  // not.
  auto obey = std::make_shared<ObeyFilePermissions>();
  std::shared_ptr<void> kept = UndoneBy([obey, path, restored]() mutable {
    // Once ReadOnly has returned, this copy is the last one, so the capabilities come back before
    // chmod restores the mode.
    obey.reset();
    ::chmod(path.c_str(), restored);
  });
  // The undo is already armed, so the throw also restores the mode. A folder is tested by creating
  // a file in it, since that is what its write bit governs.
  if (folder ? CanCreateIn(path.c_str()) : CanWriteFile(path.c_str()))
    throw std::runtime_error(path + " is still writable to the test: file permissions do not apply");
  return kept;
}

// No file of this process, or of a program it starts, may grow at all: the
// disk is full. Undone after.
std::shared_ptr<void> NoRoomToWrite() {
  rlimit before{};
  if (::getrlimit(RLIMIT_FSIZE, &before) != 0) throw std::runtime_error("cannot read the file size limit");
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
  // Only the soft limit falls to 0; the hard one stays, because a process without privilege could
  // not raise it again to undo this.
  const rlimit none{0, before.rlim_max};
  if (::setrlimit(RLIMIT_FSIZE, &none) != 0) throw std::runtime_error("cannot limit the size of files");
  return UndoneBy([before, previous] {
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previous);
  });
}

}  // namespace

void FillOneRowPerTable(const TestDatabase& db) {
  // Format "A" at 100 %; a tier of 5 % from 10.
  const std::string format = db.BytesLiteral("0100000041000000C842");
  const std::string tier = db.BytesLiteral("010000000A0000000000A040");
  // City, station and target go in first, and the later rows refer to each of them as 1, so the
  // tables must be empty beforehand. The zero-filled blobs are written as hex digits, two to a
  // byte: 2 * 1344 = 2688 digits for 1344 bytes.
  db.Exec("INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES ('Brest', 29019, 139602);"
          "INSERT INTO Stations (Libelle) VALUES ('Radio Alpha');"
          "INSERT INTO Cibles (Libelle) VALUES ('Ménagères 15-49');"
          "INSERT INTO Tarifs (\"binary\", DateDebut, DateFin, FraisAntenne, NrStation, NrVille) VALUES (" +
          db.BytesLiteral(std::string(2 * 1344, '0')) + ", '2001-09-01 00:00:00', '2001-09-01 00:00:00', 335, 1, 1);"
          "INSERT INTO Grp (NrCible, NrVille, NrStation, DateDebut, \"binary\") VALUES (1, 1, 1, '2001-09-01 00:00:00', " +
          db.BytesLiteral(std::string(2 * 672, '0')) + ");"
          "INSERT INTO Formats (NrStation, DateDebut, Data) VALUES (1, '2001-09-01 00:00:00', " + format + ");"
          "INSERT INTO RemiseSpot (DateDebut, Data) VALUES ('2001-09-01 00:00:00', " + tier + ");"
          "INSERT INTO RemiseFinanciere (DateDebut, Data) VALUES ('2001-09-01 00:00:00', " + tier + ");"
          "INSERT INTO StationVilleInfo (NrStation, NrVille, AdrMail, Fax) "
          "VALUES (1, 1, 'contact@radio-alpha.example', '02 32 00 00 01');");
}

const std::vector<FileFault>& FileFaults() {
  static const std::vector<FileFault> faults = {
      {"ReadOnlyFile",
       [](const TestDatabase& db) { return ReadOnly(db.Path(), 0444, 0644, /*folder=*/false); }, "", kReadOnly},
      {"ReadOnlyFolder",
       [](const TestDatabase& db) { return ReadOnly(db.Folder(), 0555, 0700, /*folder=*/true); }, "", kReadOnly},
      {"NoRoomToWrite", [](const TestDatabase&) { return NoRoomToWrite(); }, "", "SQLite,disk I/O error"},
      {"MissingFile",
       [](const TestDatabase& db) {
         std::filesystem::remove(db.Path());
         return std::shared_ptr<void>();
       },
       "SQLite,unable to open database file", "SQLite,unable to open database file"},
      {"Zeros",
       [](const TestDatabase& db) {
         Replace(db, std::string(8192, '\0'));
         return std::shared_ptr<void>();
       },
       kNotADatabase, kNotADatabase},
      {"RandomBytes",
       [](const TestDatabase& db) {
         Replace(db, RandomBytes(8192));
         return std::shared_ptr<void>();
       },
       kNotADatabase, kNotADatabase},
      {"TextFile",
       [](const TestDatabase& db) {
         Replace(db, "1\r\n1\r\n1\r\n01/09/2001\r\n");
         return std::shared_ptr<void>();
       },
       kNotADatabase, kNotADatabase},
      {"JetFile",
       [](const TestDatabase& db) {
         Replace(db, JetFile());
         return std::shared_ptr<void>();
       },
       kJetFile, kJetFile},
      {"JetFirstPage",
       [](const TestDatabase& db) {
         Replace(db, JetFile().substr(0, 4096));
         return std::shared_ptr<void>();
       },
       kJetFile, kJetFile},
      {"EmptyFile",
       [](const TestDatabase& db) {
         // SQLite takes a file of no bytes as a new database without tables: opening works, and
         // the first statement on a table fails. Message puts the table's name in place of %1.
         Replace(db, "");
         return std::shared_ptr<void>();
       },
       "SQLite,no such table: %1", "SQLite,no such table: %1"},
      {"FolderInItsPlace",
       [](const TestDatabase& db) {
         std::filesystem::remove(db.Path());
         std::filesystem::create_directory(db.Path());
         return std::shared_ptr<void>();
       },
       "SQLite,unable to open database file", "SQLite,unable to open database file"},
      {"PipeInItsPlace",
       [](const TestDatabase& db) {
         std::filesystem::remove(db.Path());
         if (::mkfifo(db.Path().c_str(), 0600) != 0) throw std::runtime_error("cannot make a pipe");
         return std::shared_ptr<void>();
       },
       "SQLite,disk I/O error", "SQLite,disk I/O error"},
      {"CutInHalf",
       [](const TestDatabase& db) {
         // The header at the front survives, so the file still passes as a database, but the pages
         // past the cut are gone: of 40960 bytes, 20480 stay.
         std::filesystem::resize_file(db.Path(), std::filesystem::file_size(db.Path()) / 2);
         return std::shared_ptr<void>();
       },
       "SQLite,database disk image is malformed", "SQLite,database disk image is malformed"},
  };
  return faults;
}

const std::vector<FileFault>& BusyFaults() {
  static const std::vector<FileFault> faults = [] {
    std::vector<FileFault> list;
    // A holder that blocks readers gives the locked message for both operations; with one that
    // does not, the read error is empty and only the write fails.
    for (const Holder& holder : kHolders)
      list.push_back({holder.name,
                      [sql = holder.sql](const TestDatabase& db) {
                        // The handle owns the other program, so the fault lasts until its last
                        // copy goes; shared_ptr<void> keeps the deleter of the real type.
                        return std::shared_ptr<void>(std::make_shared<OtherProgram>(db.Path(), sql));
                      },
                      holder.blocksReaders ? kLocked : "", kLocked});
    return list;
  }();
  return faults;
}

std::vector<FileFault> AllFaults() {
  std::vector<FileFault> all = FileFaults();
  all.insert(all.end(), BusyFaults().begin(), BusyFaults().end());
  return all;
}

QString Message(const QString& error, const char* table) { return QString(error).replace("%1", table); }

// True for ReadOnlyFile and ReadOnlyFolder. NoRoomToWrite also leaves reading possible, but its
// write message differs, so it gives false.
bool MayOnlyRead(const FileFault& fault) { return fault.writeError == kReadOnly; }

void PrintTo(const FileFault& fault, std::ostream* os) { *os << fault.name; }

FolderState StateOf(const TestDatabase& db) {
  FolderState state{ReadBytes(db.Path()), {}};
  const QDir folder(QString::fromStdString(db.Folder()));
  for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
    state.names.push_back(name.toStdString());
  return state;
}

// Shows the size and not the bytes, so two states can differ and print alike. A missing file
// prints as 9 bytes, the length of "<missing>".
void PrintTo(const FolderState& state, std::ostream* os) {
  *os << state.file.size() << " bytes; folder:";
  for (const std::string& name : state.names) *os << ' ' << name;
}
