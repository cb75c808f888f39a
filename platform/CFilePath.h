#pragma once
// The name of a file as the file system knows it: its bytes, exactly as the
// command line or the file dialog handed them over.
//
// A file name is not text in the interface's code page: "tarif_ł.txt" or
// "料金.txt" exist on our users' disks and must open, although Windows-1252
// holds neither name. So a name keeps its bytes from where it comes in (argv,
// the file dialog) to open(), and is converted only to be shown in a message.

#include <string>
#include <string_view>

#include "platform/CString.h"

class QString;

class CFilePath {
 public:
  CFilePath() = default;
  // A name as the system hands it over, e.g. a command-line argument.
  static CFilePath FromNative(std::string_view bytes);
  // A name chosen in a widget, encoded for the file system as Qt itself opens it.
  static CFilePath FromQString(const QString& name);

  const std::string& Native() const { return m_bytes; }
  const char* c_str() const { return m_bytes.c_str(); }  // for open() and fopen()
  bool IsEmpty() const { return m_bytes.empty(); }

  // The name for a message, as well as the interface's code page can show it:
  // names are UTF-8 on our systems, and a character Windows-1252 cannot hold
  // (or a byte that is no UTF-8) becomes '?'.
  CString ForDisplay() const;
  // The name for a widget, every character kept.
  QString ToQString() const;

  // Whether the name ends with these bytes ("csv").
  bool EndsWith(std::string_view suffix) const;
  // The name with its last count bytes replaced ("grille.csv" -> "grille.txt").
  CFilePath ReplaceEnd(size_t count, std::string_view replacement) const;

  bool operator==(const CFilePath&) const = default;

 private:
  std::string m_bytes;
};
