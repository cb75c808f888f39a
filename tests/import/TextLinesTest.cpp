// Reading the imported text files: lines as the files end them, and the day
// lines of a transfer file value by value, whatever their content.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "import/CellNumbers.h"
#include "import/TextEncoding.h"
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

// A copy cut short ends inside a line: the reader tells which lines had
// their line end, so that a cut last line is not taken for a whole one.
TEST_F(TextLinesTest, TellsWhetherEachLineHadItsLineEnd) {
  struct Case {
    const char* content;
    std::vector<bool> ended;
  } cases[] = {
      {"a\r\nb\nc", {true, true, false}},
      {"a\nb\n", {true, true}},
      {"a\nb\r", {true, false}},
      {"\n", {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    CLineReader in;
    ASSERT_TRUE(in.Open(WriteFile("lignes.txt", c.content)));
    std::vector<bool> ended;
    std::string_view line;
    while (in.ReadLine(line)) ended.push_back(in.LineEnded());
    EXPECT_EQ(ended, c.ended);
  }
}

// A line beyond the limit stops the reading: the lines before it come back,
// the long one and everything after it do not, and TooLong tells why. The
// limit counts the line without its line end.
TEST_F(TextLinesTest, ALineLongerThanTheLimitStopsTheReading) {
  constexpr size_t kLimit = 10;
  const std::string atLimit(kLimit, '7'), beyond(kLimit + 1, '8');
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
    bool tooLong;
  } cases[] = {
      {"at the limit, every line end", atLimit + "\n" + atLimit + "\r\n" + atLimit, {atLimit, atLimit, atLimit}, false},
      {"beyond, with LF", "a\n" + beyond + "\nb\n", {"a"}, true},
      {"beyond, with CR LF", "a\r\n" + beyond + "\r\nb\n", {"a"}, true},
      {"beyond, at the end of the file", "a\n" + beyond, {"a"}, true},
      {"far beyond, read in several blocks", "a\n" + std::string(100000, 'z') + "\nb", {"a"}, true},
      {"the CR of a line at the limit is no part of it", atLimit + "\r\nb", {atLimit, "b"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLineReader in(kLimit);
    ASSERT_TRUE(in.Open(WriteFile("lignes.txt", c.content)));
    std::vector<std::string> lines;
    std::string_view line;
    while (in.ReadLine(line)) lines.emplace_back(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(in.TooLong(), c.tooLong);
    EXPECT_FALSE(in.ReadLine(line));  // and it stays stopped
  }
}

// A device that never ends a line: the reader stops at the limit instead of filling memory.
TEST_F(TextLinesTest, AnEndlessLineStopsAtTheLimit) {
  CLineReader in;
  ASSERT_TRUE(in.Open(CFilePath::FromNative("/dev/zero")));
  std::string_view line;
  EXPECT_FALSE(in.ReadLine(line));
  EXPECT_TRUE(in.TooLong());
}

TEST_F(TextLinesTest, AFolderIsNoFileToRead) {
  CLineReader in;
  EXPECT_FALSE(in.Open(CFilePath::FromNative(db.Folder())));
}

// File names are the file system's bytes: names Windows-1252 cannot hold open.
TEST_F(TextLinesTest, FilesOpenWhateverTheCharactersOfTheirNames) {
  for (const char* name : {"tarif_ł.txt", "料金.txt", "été.txt", "nom\xe9-latin1.txt"}) {
    SCOPED_TRACE(name);
    CLineReader in;
    ASSERT_TRUE(in.Open(WriteFile(name, "ligne\n")));
    std::string_view line;
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "ligne");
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

// A pipe hands over what has arrived so far: a read that brings less than
// asked is not its end, only the writer closing it is.
TEST_F(TextLinesTest, APipeIsReadToItsEndWhateverPiecesItComesIn) {
  const std::string path = db.Folder() + "/tube";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string longLine(300000, 'y');
  const std::vector<std::string> pieces = {"premi", "ère ligne\r\nsec", "onde\n", longLine + "\r\n", "dernière"};
  // Should the reader stop early, the writer's next write fails instead of
  // ending the test process.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  std::thread writer([&] {
    const int fd = open(path.c_str(), O_WRONLY);  // waits for the reader
    for (const std::string& piece : pieces) {
      for (size_t done = 0; done < piece.size();) {
        const ssize_t n = write(fd, piece.data() + done, piece.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(fd);
  });
  bool opened = false;
  std::vector<std::string> lines;
  {
    CLineReader in;
    opened = in.Open(CFilePath::FromNative(path));
    std::string_view line;
    while (opened && in.ReadLine(line)) lines.emplace_back(line);
  }  // closed, so that a writer left with more to say is not kept waiting
  if (!opened) {  // the writer still waits for a reader
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) close(fd);
  }
  writer.join();
  sigaction(SIGPIPE, &previous, nullptr);
  ASSERT_TRUE(opened);
  EXPECT_EQ(lines, (std::vector<std::string>{"première ligne", "seconde", longLine, "dernière"}));
}

// A file that grows while it is read (another program still writing it) is
// read up to where it ends when the reading gets there, not where it ended
// when it was opened.
TEST_F(TextLinesTest, AFileThatGrowsIsReadToItsEndAsItIsThen) {
  const auto append = [this](const std::string& text) { std::ofstream(db.Folder() + "/lignes.txt", std::ios::app) << text; };
  {
    CLineReader in;
    ASSERT_TRUE(in.Open(WriteFile("lignes.txt", "a\nb\n")));
    append("c\nd\n");  // before the first line is read
    std::vector<std::string> lines;
    std::string_view line;
    while (in.ReadLine(line)) lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
  }
  {
    std::string content;
    for (int i = 0; i < 60000; ++i) content += std::to_string(i) + "\r\n";  // several reads long
    CLineReader in;
    ASSERT_TRUE(in.Open(WriteFile("lignes.txt", content)));
    std::string_view line;
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "0");
    append("fin\n");  // while it is read
    int count = 1;
    std::string last;
    while (in.ReadLine(line)) {
      ++count;
      last = line;
    }
    EXPECT_EQ(count, 60001);
    EXPECT_EQ(last, "fin");
  }
}

// A file is UTF-8 when all of it is, beyond ASCII somewhere; otherwise
// Windows-1252. A byte-order mark is no part of the first line.
TEST_F(TextLinesTest, AFileIsReadAsUtf8OnlyWhenAllOfItIs) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string far = std::string(300000, 'a') + "\n";  // beyond the first block read
  struct Case {
    const char* what;
    std::string content;
    std::string firstLine;
    TextEncoding encoding;
  } cases[] = {
      {"ASCII", "abc\n", "abc", TextEncoding::Windows1252},
      {"a mark, then ASCII", bom + "1\r\n2", "1", TextEncoding::Utf8},
      {"a mark alone", bom, "", TextEncoding::Utf8},
      {"UTF-8", "Besan\xC3\xA7on\n", "Besan\xC3\xA7on", TextEncoding::Utf8},
      {"UTF-8 far into the file", far + "\xE2\x80\xAF", far.substr(0, far.size() - 1), TextEncoding::Utf8},
      {"Windows-1252", "Besan\xE7on\n", "Besan\xE7on", TextEncoding::Windows1252},
      {"Windows-1252 after UTF-8", "\xC3\xA7\n" + far + "\xE7", "\xC3\xA7", TextEncoding::Windows1252},
      {"a mark before Windows-1252", bom + "\xE7\n", "\xE7", TextEncoding::Windows1252},
      {"a character cut by the end", "a\xC3", "a\xC3", TextEncoding::Windows1252},
      {"an overlong form", "\xC0\xAF", "\xC0\xAF", TextEncoding::Windows1252},
      {"a surrogate", "\xED\xA0\x80", "\xED\xA0\x80", TextEncoding::Windows1252},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80", TextEncoding::Windows1252},
      {"a mark in the middle", "a\n" + bom + "b", "a", TextEncoding::Utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLineReader in;
    ASSERT_TRUE(in.Open(WriteFile("lignes.txt", c.content)));
    std::string_view line;
    EXPECT_EQ(in.ReadLine(line), !c.firstLine.empty() || c.content != bom);
    EXPECT_EQ(std::string(line), c.firstLine);
    EXPECT_EQ(in.Encoding(), c.encoding);
  }
}

TEST_F(TextLinesTest, LinesAreNumberedAsAnEditorShowsThem) {
  CLineReader in;
  ASSERT_TRUE(in.Open(WriteFile("lignes.txt", "\xEF\xBB\xBF" "a\r\n\nc")));
  std::string_view line;
  std::vector<int> numbers;
  while (in.ReadLine(line)) numbers.push_back(in.LineNumber());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
}

// Reading a file again is reading the file that is open, not whatever its
// name leads to by then.
TEST_F(TextLinesTest, AFileOpenedAgainIsTheOneOpenNotItsNamesNewFile) {
  const CFilePath path = WriteFile("lignes.txt", "ancien\n");
  CLineReader first;
  ASSERT_TRUE(first.Open(path));
  const CFilePath other = WriteFile("nouveau.txt", "nouveau\n");
  ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
  CLineReader again;
  ASSERT_TRUE(again.OpenAgain(first));
  std::string_view line;
  ASSERT_TRUE(again.ReadLine(line));
  EXPECT_EQ(line, "ancien");
}

// A cell as a day line reads it: a price whole within 32 unsigned bits, a
// GRP value as a signed integer's bit pattern.
std::optional<std::uint32_t> DayCell(std::string_view cell, NumberKind kind) {
  if (kind == NumberKind::Unsigned) return ReadPriceCell(cell, TextEncoding::Windows1252);
  const std::optional<std::int32_t> value = ReadWholeCell(cell, TextEncoding::Windows1252, kind);
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

// The rule ReadDayLine keeps, as plainly as it can be written: the cells
// between tabs, the first 48 each read by DayCell.
bool ReadDayLineByTheRule(std::string_view line, NumberKind kind, CGrilleJour& day) {
  for (int slot = 0; slot < kSlots; ++slot) day[slot] = 0;
  if (line.empty()) return true;
  size_t start = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const size_t tab = line.find('\t', start);
    const std::optional<std::uint32_t> value =
        DayCell(line.substr(start, tab == std::string_view::npos ? tab : tab - start), kind);
    if (!value) return false;
    day[slot] = *value;
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return true;
}

TEST(ReadDayLine, ReadsEveryCellBetweenTabsAsACellNumber) {
  std::vector<std::string> lines = {
      "",
      DayLine(0),
      DayLine(99999990),                               // eight digits each
      DayLine(999999999),                              // nine and ten digits
      "12\t" + std::string(7, '9') + "\t" + std::string(8, '9') + "\t1",
      "1234567\t12345678\t123456789\t1234567890\t99999999999",
      "1\t\t\t2",                                      // empty cells
      " 7x\t-1\t+5\t 3\t\t-0\t00000012\t0000000000001",  // blanks, signs, leading zeros
      "12a45678\t9\t1:\t2/\t3\x7f\t4\xb0\t5\t",        // other bytes right after the digits
      "\t\t\t\t\t\t\t\t",
      "1 200\t\"7\"\t 3 \t1\xa0" "000\t2147483647\t2147483648",  // a spreadsheet's spellings, the 31-bit limit
      "4294967295\t4 294 967 295\t4294967296",                     // the 32-bit limit
      DayLine(0) + "\tx\t-1",                          // cells after the 48th are not read
  };
  std::mt19937 random(2001);
  const std::string alphabet = "0123456789012345678901234567890123456789\t\t\t\t\t\t  -+x\r\"\x80\xa0\xff";
  for (int i = 0; i < 3000; ++i) {
    std::string line(random() % 400, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    lines.push_back(line);
  }
  int refused = 0;
  for (const NumberKind kind : {NumberKind::Unsigned, NumberKind::Whole}) {
    for (const std::string& line : lines) {
      SCOPED_TRACE(line);
      CGrilleJour read, expected;
      read[47] = 12345;  // stale values must not survive
      std::string_view badCell;
      const bool ok = ReadDayLine(line, TextEncoding::Windows1252, kind, read, badCell);
      ASSERT_EQ(ok, ReadDayLineByTheRule(line, kind, expected));
      if (!ok) {
        ++refused;
        EXPECT_FALSE(DayCell(badCell, kind).has_value());
        continue;
      }
      ASSERT_EQ(std::vector<std::uint32_t>(read.data(), read.data() + kSlots),
                std::vector<std::uint32_t>(expected.data(), expected.data() + kSlots));
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_LT(refused, 2 * static_cast<int>(lines.size()));
}

TEST(HoldsWholeDay, NeedsFortySevenTabsAndAValueAfterThem) {
  const std::string whole = DayLine(1);
  struct Case {
    std::string line;
    bool whole;
  } cases[] = {
      {whole, true},
      {whole + "\t99\t100", true},                        // values after the 48th
      {std::string(47, '\t') + "0", true},                 // empty cells still separate values
      {whole.substr(0, whole.size() - 1), true},           // a cut inside the last value cannot be told
      {whole.substr(0, whole.rfind('\t') + 1), false},     // cut right after the last tab
      {whole.substr(0, whole.rfind('\t')), false},         // 47 values
      {"1", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(HoldsWholeDay(c.line), c.whole);
  }
}

}  // namespace

// The UTF-8 check against a byte-by-byte reference, for multi-byte
// characters at every offset from a word's start, whole, cut short or
// broken, given in one piece and in pieces cut at every place.
TEST(Utf8Check, JudgesEveryOffsetAndEveryCutAlike) {
  const struct {
    const char* character;
    bool valid;
  } characters[] = {{"\xC3\xA7", true},       {"\xE2\x80\xAF", true}, {"\xF0\x9F\x98\x80", true},
                    {"\xC3", false},          {"\xA7", false},        {"\xE0\x80\x80", false},
                    {"\xED\xA0\x80", false},  {"\xC3\x41", false}};
  for (const auto& c : characters) {
    for (size_t before = 0; before < 17; ++before) {
      const std::string text = std::string(before, 'a') + c.character + std::string(11, 'b');
      for (size_t cut = 0; cut <= text.size(); ++cut) {
        CUtf8Check check;
        check.Add(std::string_view(text).substr(0, cut));
        check.Add(std::string_view(text).substr(cut));
        EXPECT_EQ(check.Valid(), c.valid) << before << "/" << cut;
        EXPECT_TRUE(check.SawNonAscii() || !c.valid) << before << "/" << cut;
      }
    }
  }
  CUtf8Check ascii;
  ascii.Add(std::string(1000, 'x'));
  EXPECT_TRUE(ascii.Valid());
  EXPECT_FALSE(ascii.SawNonAscii());
}
