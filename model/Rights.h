#pragma once
// What the program's login may do with its database (CurrentDatabase), asked
// of the engine once per process and database: on a server, the login's
// privileges (its group role, kestrane_lecture or kestrane_saisie, or grants
// written by hand); on a file, whether this user may write the file and its
// folder. A login that may only read gets editors that are read-only from
// the start and imports that stop before they read a file, rather than the
// engine's refusal at each save.

#include <QString>

// Whether the login may write table (as the schema names it: "Villes",
// "Tarifs"…). When the engine could not tell (a server out of reach, a file
// that is not there), true: the operation then meets the engine's message.
bool MayWrite(const char* table);

// Why the login may only read, in French, for a refusal: "La connexion
// « alice » ne peut que lire la base", or, for a file, that this user may
// only read it.
QString ReadOnlyReason();
