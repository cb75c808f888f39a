#pragma once
// What the database layer knows of a database file itself, apart from the
// engine: the name to give the engine for it, and the one foreign format a
// user is likely to hand it.

#include <cstddef>
#include <string>

// The name under which the engine opens path as the ordinary file it names.
// The engine would read a name starting with "file:" as a URI, whose query can
// turn the file into a database in memory ("file:x.mdb?mode=memory") or open
// another file than the one named, and ":memory:" or "" as a database that is
// no file at all. Such a relative name is given "./" in front, which names the
// same file and is none of those.
std::string PlainFileName(const std::string& utf8Path);

// Whether head, the first bytes of a file, start as a Jet database's first
// page does: 00 01 00 00 "Standard Jet DB" 00 (the format the rate databases
// were kept in before, which kestrane-migrate converts).
bool HasJetSignature(const unsigned char* head, size_t size);
// The same for a file on disk; false when it cannot be read.
bool IsJetDatabaseFile(const char* utf8Path);

// The description of the error a Jet file gives when it is opened as a
// database, in place of the engine's bare "file is not a database".
extern const char* const kJetFileDescription;
