#pragma once
// The world a fuzz target runs in: a private folder as the current directory,
// holding an "ondavera.mdb" with stations 1 to 3, cities 1 to 5, targets 1 and 2, and no
// message output. Inputs are written there as files, as the importers read
// files.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/CFilePath.h"

// Sets the workspace up on first use; returns the path of fileName in it,
// after writing the bytes to it.
CFilePath WriteFuzzInput(const char* fileName, const std::uint8_t* data, size_t size);

// Empties tables Tarifs and Grp now and then, so the database stays small.
void TrimFuzzDatabase();
