#pragma once
// Which database a program works on: a database file (the default,
// "ondavera.mdb" in the current directory) or a PostgreSQL database on a
// server, named by a connection URI ("postgresql://host/ondavera") or a
// keyword string ("host=… dbname=…") that goes to libpq exactly as written,
// so PGPASSFILE, PGSERVICE and the other libpq conventions apply.
//
// Every program chooses it the same way (SelectDatabase): the --database
// option, else the KESTRANE_DATABASE environment variable, else its default.
//
// A server's name may hold a password: Display() is the only form meant for
// people (the About box, the tools' messages), and it never shows one.

#include <optional>
#include <string>

class CString;

inline constexpr const char* kDefaultDatabaseFile = "ondavera.mdb";
inline constexpr const char* kDatabaseEnvironmentVariable = "KESTRANE_DATABASE";

class CDatabaseName {
 public:
  enum class Kind { File, Server, Invalid };

  CDatabaseName();  // the default file
  CDatabaseName(std::string utf8);  // NOLINT(google-explicit-constructor): a name is its text
  CDatabaseName(const char* utf8);  // NOLINT(google-explicit-constructor)
  CDatabaseName(const CString& name);  // NOLINT(google-explicit-constructor): Windows-1252 text
  // A file path, whatever it looks like ("dbname=x.mdb" is a file here, and
  // so is "", which no engine opens).
  static CDatabaseName File(std::string utf8Path);

  Kind GetKind() const { return m_kind; }
  bool IsValid() const { return m_kind != Kind::Invalid; }
  bool IsServer() const { return m_kind == Kind::Server; }
  // The name as given, in UTF-8: a file path, or what is handed to libpq.
  const std::string& Text() const { return m_text; }
  // The name for people: the file path, or the server's connection settings
  // with any password replaced by asterisks.
  std::string Display() const;
  // Whether the server's name itself holds a password (keyword, URI user
  // information or URI parameter): anyone who can list the machine's
  // processes reads it on a command line.
  bool HoldsPassword() const;

  bool operator==(const CDatabaseName& other) const { return m_text == other.m_text; }

 private:
  std::string m_text;
  Kind m_kind;
};

// The --database option as the programs' --help explains it, in French and English.
extern const char* const kDatabaseOptionHelp;

// Why a value names no database, in French. It never repeats the value: a
// mistyped connection string may still hold a password.
extern const char* const kUnknownDatabaseMessage;

// The one-line French warning a program writes on stderr when the name of
// its database holds a password; it works, but belongs in a password file.
extern const char* const kPasswordInNameWarning;

// Writes kPasswordInNameWarning on stderr, prefixed by the program's name,
// when name holds a password; says whether it did.
bool WarnIfPasswordInName(const CDatabaseName& name, const char* program);

// What a program's command line and environment say about its database.
struct CDatabaseSelection {
  std::optional<CDatabaseName> name;  // nothing when none was given (and no fallback), or on an error
  std::string error;                  // French; set when the choice cannot be used
  bool usageError = false;            // --database without its value
  bool fromCommandLine = false;       // chosen by --database (not the environment nor the fallback)
  bool passwordInName = false;        // the name holds a password: the warning went to stderr
};

// Takes "--database VALUE" or "--database=VALUE" out of argv, wherever it
// stands before a "--" (platform/CommandLine.h): the program then reads the
// rest of its line. The option (given twice, the last one) wins over
// KESTRANE_DATABASE (an empty variable counts as unset), which wins over
// fallback (none when fallback is nullptr). A value that is neither a file
// path nor a PostgreSQL URI or keyword string is an error. A name holding a
// password still works, after the warning on stderr.
CDatabaseSelection SelectDatabase(int& argc, char** argv, const char* fallback = kDefaultDatabaseFile);

// Replaces the value of every password in text (keyword "password=…", a URI's
// "user:password@" and its "password=" parameter) with asterisks: for the
// messages of libpq and the server, which may name the connection.
std::string MaskPasswords(std::string text);
