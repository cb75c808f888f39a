// Reading the imported text files: lines as the files end them, and the day
// lines of a transfer file value by value, whatever their content.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "import/TextLines.h"
#include "tests/import/ImportFixture.h"

namespace {

class TextLinesTest : public ImportTest {
 protected:
  std::vector<std::string> Lines(const std::string& content) {
    CLineReader in;
    EXPECT_TRUE(in.Open(WriteFile("lignes.txt", content)));
    std::vector<std::string> lines;
    std::string_view line;
    while (in.ReadLine(line)) lines.emplace_back(line);
    return lines;
  }
};

TEST_F(TextLinesTest, LinesEndAtLfWithOrWithoutCrAndTheLastNeedsNone) {
  const std::string longLine(300000, 'x');  // longer than one read of the file
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF, bare LF, last line without end", "a\r\nb\nc", {"a", "b", "c"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"a CR alone is not a line end", "a\rb\r\n", {"a\rb"}},
      {"the last line keeps a CR without LF", "a\nb\r", {"a", "b\r"}},
      {"only the CR before the LF goes", "a\r\r\n", {"a\r"}},
      {"bytes of every kind", std::string("\0\t\xe9", 3) + "\n", {std::string("\0\t\xe9", 3)}},
      {"a line longer than a read", "1\n" + longLine + "\r\n2", {"1", longLine, "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Lines(c.content), c.lines);
  }
}

TEST_F(TextLinesTest, ManyLinesAcrossReadsComeBackWhole) {
  std::string content;
  std::vector<std::string> expected;
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    expected.push_back(std::string(random() % 200, static_cast<char>('a' + i % 26)));
    content += expected.back() + (i % 3 ? "\r\n" : "\n");
  }
  EXPECT_EQ(Lines(content), expected);
}

// The rule ReadDayLine keeps, as plainly as it can be written.
void ReadDayLineByTheRule(std::string_view line, CGrilleJour& day) {
  size_t start = 0;
  for (int slot = 0; slot < kSlots; ++slot) day[slot] = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    day[slot] = static_cast<std::uint32_t>(AtoiText(line.substr(start)));
    const size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
}

TEST(ReadDayLine, ReadsEveryLineAsAtoiFromEachTab) {
  std::vector<std::string> lines = {
      "",
      DayLine(0),
      DayLine(99999990),                               // eight digits each
      DayLine(999999999),                              // nine and ten digits
      "12\t" + std::string(7, '9') + "\t" + std::string(8, '9') + "\t1",
      "1234567\t12345678\t123456789\t1234567890\t99999999999",
      "1\t\t\t2",                                      // empty cells read the next value
      " 7x\t-1\t+5\t 3\t\t-0\t00000012\t0000000000001",  // blanks, signs, leading zeros
      "12a45678\t9\t1:\t2/\t3\x7f\t4\xb0\t5\t",        // other bytes right after the digits
      "\t\t\t\t\t\t\t\t",
  };
  std::mt19937 random(2001);
  const std::string alphabet = "0123456789012345678901234567890123456789\t\t\t\t\t\t  -+x\r\x80\xff";
  for (int i = 0; i < 3000; ++i) {
    std::string line(random() % 400, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    lines.push_back(line);
  }
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    CGrilleJour read, expected;
    read[47] = 12345;  // stale values must not survive
    ReadDayLine(line, read);
    ReadDayLineByTheRule(line, expected);
    ASSERT_EQ(std::vector<std::uint32_t>(read.data(), read.data() + kSlots),
              std::vector<std::uint32_t>(expected.data(), expected.data() + kSlots));
  }
}

}  // namespace
