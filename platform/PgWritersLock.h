#pragma once
// The writers' lock of a server database: one advisory lock that every
// writer of this program takes, so that writers keep each other out. An
// advisory lock rather than a table lock: it stands for the whole database
// whatever tables an operation touches, never blocks a reader nor the
// server's own tools (pg_dump, vacuum), and only Kestrane's writers ask for
// it. Waiting for it ends after BusyTimeoutMs with the server's "lock
// timeout" error (lock_timeout, which bounds every lock wait of the session,
// row locks included). When a connection takes it, hands it over and lets
// go of it: PgConnection.h. For the server engine's units (Pg*.cpp) only.

#include <string>

// Held by the session until it is let go of.
const std::string& TakeWritersLock();
const std::string& ReleaseWritersLock();
// Lets go of the lock when another session of this database waits for it;
// answers true when it did.
const std::string& YieldWritersLockIfAwaited();
// Held until the transaction ends: for the scripts that create or remove
// tables, so that no Kestrane program writes meanwhile.
const std::string& WritersLockForThisTransaction();
