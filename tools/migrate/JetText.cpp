/*
 * Decodes a stored text in two passes: the bytes first become UTF-16 units, from either the plain
 * or the compressed form, then the units become UTF-8. Both forms thus share the checks for NUL
 * characters and lone surrogates in the second pass. A failure in either pass sets the message and
 * returns nothing, so no partial text gets out.
 */
#include "tools/migrate/JetText.h"

#include <cstdio>
#include <vector>

namespace migrate {

namespace {

// Callers must have ruled out surrogates, which would be encoded here without complaint. U+00E9
// gives C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Position(std::size_t character) { return " (caractère " + std::to_string(character + 1) + ")"; }

std::string UnitText(char16_t unit) {
  char text[8];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(unit));
  return text;
}

}  // namespace

std::optional<std::string> JetTextToUtf8(const unsigned char* bytes, std::size_t size, std::string& problem) {
  std::vector<char16_t> units;
  units.reserve(size);
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    bool oneByte = true;
    // FF FE 41 00 AC 20 00 42 gives U+0041, U+20AC, U+0042: each 00 flips the mode and yields no
    // unit.
    for (std::size_t i = 2; i < size;) {
      if (bytes[i] == 0) {
        oneByte = !oneByte;
        ++i;
      } else if (oneByte) {
        units.push_back(bytes[i++]);
      } else if (i + 1 < size) {
        units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
        i += 2;
      } else {
        problem = "un octet isolé termine le texte";
        return std::nullopt;
      }
    }
  } else {
    if (size % 2 != 0) {
      problem = "un octet isolé termine le texte";
      return std::nullopt;
    }
    for (std::size_t i = 0; i < size; i += 2) units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
  }
  std::string out;
  out.reserve(units.size() * 2);
  // A surrogate pair advances i by two but character by one, so messages count characters, not
  // units.
  for (std::size_t i = 0, character = 0; i < units.size(); ++i, ++character) {
    const char16_t unit = units[i];
    if (unit == 0) {
      problem = "le texte contient un caractère nul" + Position(character);
      return std::nullopt;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      problem = "le texte contient une moitié de paire de substitution (" + UnitText(unit) + ")" + Position(character);
      return std::nullopt;
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace migrate
