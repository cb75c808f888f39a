#pragma once
// The one error type of the database layer: who raised it, what it says and,
// for the engine's errors, the engine's own (extended) result code.

#include <exception>
#include <string>

#include "platform/CString.h"

class CDaoException : public std::exception {
 public:
  CDaoException(CString source, CString description, int engineCode = 0);

  CString m_strSource;       // who raised it: the engine ("SQLite", "PostgreSQL"), or "Kestrane" for this layer
  CString m_strDescription;  // the engine's own message, or this layer's
  int m_nEngineCode;         // the engine's extended result code, 0 for errors of this layer

  // "%s,%s": the text every store shows for a database error.
  CString GetErrorText() const;
  // The same text in UTF-8, for whatever catches a std::exception (a terminal,
  // a last-resort handler). Fixed when the exception is made.
  const char* what() const noexcept override { return m_what.c_str(); }

 private:
  std::string m_what;
};

// Shows a database error as the stores do: source, a comma, description.
void ReportDaoError(const CDaoException& e);
