#pragma once
// The first bytes of a source file, which tell what kind of database it is.

#include <cstddef>
#include <string>
#include <vector>

namespace migrate {

// Up to size bytes from the start of path (fewer when the file is shorter).
// Throws MigrationError ("Impossible de lire « path » : …") when the file
// cannot be opened or read.
std::vector<unsigned char> ReadFileHead(const std::string& path, std::size_t size);

}  // namespace migrate
