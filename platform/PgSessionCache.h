#pragma once
// The session a process keeps between two operations on the server: a new
// session costs the server a process, and most operations (an editor's
// save, a refresh) are short. At most one waits, idle, outside any
// transaction and without the writers' lock. For the server engine's units
// (Pg*.cpp) only.

#include <memory>
#include <string>

#include "platform/PgSession.h"

// The idle session when it serves conninfo and can still be used (reused
// then true), else a new one.
std::unique_ptr<CPgSession> TakeSession(const std::string& conninfo, bool& reused);
// Keeps a session for the next operation, unless it cannot serve one: then,
// and for the session it replaces, closing it ends whatever it still had.
void ReturnSession(std::unique_ptr<CPgSession> session);
