#pragma once
// A text value of a Jet 4 file, turned into UTF-8 exactly or not at all.

#include <cstddef>
#include <optional>
#include <string>

namespace migrate {

// The stored bytes of a text column: UTF-16LE, or, after the mark FF FE,
// "compressed": runs of one-byte characters (U+0001 to U+00FF) and runs of
// UTF-16LE units, each 00 byte switching from one to the other. Returns the
// text as UTF-8, or nothing with `problem` set (in French) when the text
// cannot be carried exactly: a NUL character (the program's texts end
// there), half of a surrogate pair, or an odd byte at the end.
std::optional<std::string> JetTextToUtf8(const unsigned char* bytes, std::size_t size, std::string& problem);

}  // namespace migrate
