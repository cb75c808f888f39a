// Jet 4 text values to UTF-8: plain and compressed UTF-16, exactly, or a
// reason why not.

#include <gtest/gtest.h>

#include "tests/migrate/LegacyFixture.h"
#include "tools/migrate/JetText.h"

namespace {

struct TextCase {
  const char* stored;  // hex
  const char* text;    // UTF-8, or nullptr when refused
  const char* problem;
};

TEST(JetTextTest, ATextComesOverExactlyOrNotAtAll) {
  const TextCase cases[] = {
      {"", "", ""},
      {"42 00 65 00 73 00 61 00 6E 00 E7 00 6F 00 6E 00", "Besançon", ""},
      {"52 01 75 00 AC 20", "Œu€", ""},
      {"3D D8 BB DE", "\xF0\x9F\x9A\xBB", ""},  // U+1F6BB, a surrogate pair
      // Compressed: one byte a character, 00 switching to UTF-16 and back.
      {"FF FE 45 74 E9", "Eté", ""},
      {"FF FE 41 00 52 01 AC 20 00 42", "AŒ€B", ""},
      {"FF FE", "", ""},
      {"FF FE 41", "A", ""},
      {"42 00 00 00 43 00", nullptr, "le texte contient un caractère nul (caractère 2)"},
      {"41 00 00 D8", nullptr, "le texte contient une moitié de paire de substitution (U+D800) (caractère 2)"},
      {"00 DC 41 00", nullptr, "le texte contient une moitié de paire de substitution (U+DC00) (caractère 1)"},
      {"3D D8 41 00", nullptr, "le texte contient une moitié de paire de substitution (U+D83D) (caractère 1)"},
      {"41 00 42", nullptr, "un octet isolé termine le texte"},
      {"FF FE 41 00 42", nullptr, "un octet isolé termine le texte"},
  };
  for (const TextCase& c : cases) {
    const migrate::Bytes stored = HexBytes(c.stored);
    std::string problem;
    const std::optional<std::string> text = migrate::JetTextToUtf8(stored.data(), stored.size(), problem);
    if (c.text) {
      EXPECT_EQ(text, std::optional<std::string>(c.text)) << c.stored;
    } else {
      EXPECT_EQ(text, std::nullopt) << c.stored;
    }
    EXPECT_EQ(problem, c.problem) << c.stored;
  }
}

}  // namespace
