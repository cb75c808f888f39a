#pragma once
// Database access in the shape the stores use: a database object
// opened on a file with exclusive / read-only flags, recordsets that bind a
// table's columns onto member fields, find rows by a filter text and change
// them row by row, and one exception type with a source and a description.
//
// The one header the rest of the program includes; each part has its own:
//   CDaoException.h      the error type and how the stores show it
//   CDaoDatabase.h       the database object and the transaction guard
//   CDaoRecordset.h      the recordset
//   CDaoFieldExchange.h  the field exchange and the DFX_… functions
//   CByteArray.h         the byte array value of BLOB columns
// Underneath, DbConnection.h is the only layer that knows the engine.

#include "platform/CByteArray.h"
#include "platform/CDaoDatabase.h"
#include "platform/CDaoException.h"
#include "platform/CDaoFieldExchange.h"
#include "platform/CDaoRecordset.h"
#include "platform/COleDateTime.h"
#include "platform/CString.h"
