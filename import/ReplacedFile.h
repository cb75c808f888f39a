#pragma once
// A file we write for a reader to take whole (the converted transfer file):
// it is written under a new temporary name in its own folder and renamed over
// its final name only once complete. So
// - a reader that opened the file before keeps reading the file it opened,
//   never a half-written one, whatever is converted meanwhile;
// - a symbolic link under the final name is replaced, never followed: what
//   it points at is left untouched;
// - a failure leaves the final name as it was, and no temporary file.

#include <cstdio>
#include <string>

#include "platform/CFilePath.h"

class CReplacedFile {
 public:
  explicit CReplacedFile(const CFilePath& path) : m_path(path) {}
  // Removes the temporary file when it was not renamed.
  ~CReplacedFile();
  CReplacedFile(const CReplacedFile&) = delete;
  CReplacedFile& operator=(const CReplacedFile&) = delete;

  // The temporary file, open for writing; nullptr when the folder takes no
  // new file.
  std::FILE* Open();
  // Writes out, closes and puts the file under its final name; false when
  // any of it failed (a full disk), the final name then as it was.
  bool Commit();

 private:
  CFilePath m_path;
  std::string m_temporary;
  std::FILE* m_file = nullptr;
};
