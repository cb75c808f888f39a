#pragma once
// How the server engine's failures leave this layer: a CDaoException whose
// source is "PostgreSQL", whose message is the server's primary message on
// one line (libpq's own when the connection failed), without a password, and
// whose code is the SQLSTATE packed into a number. For the server engine's
// units (Pg*.cpp) only.

#include <libpq-fe.h>

#include "platform/CDaoException.h"

// The connection failed or was lost: libpq's message.
CDaoException ConnectionError(PGconn* conn);
// A command failed: the server's message ("canceling statement due to lock
// timeout"), or the connection's when the result carries none.
CDaoException ServerError(const PGresult* result, PGconn* conn);
