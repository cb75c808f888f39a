#pragma once
// The open-file service of the imports: several files may be chosen, and the
// current directory never changes (the database is opened by its bare name
// relative to it). Tests replace the chooser and hand it paths.

#include <functional>
#include <vector>

#include "platform/CString.h"
#include "platform/ScopedOverride.h"

using FileChooser = std::function<std::vector<CString>()>;

// Asks the user for one or more files; an empty result means cancelled.
std::vector<CString> ChooseFilesToOpen();

// Replaces the chooser (tests); returns the previous one.
FileChooser SetFileChooser(FileChooser chooser);

// Replaces the chooser for the lifetime of the guard.
using ScopedFileChooser = CScopedOverride<FileChooser, &SetFileChooser>;
