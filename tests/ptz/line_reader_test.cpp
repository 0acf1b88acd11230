// The line syntax, number formats and searches shared by definition and index files.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ptz/definitions/definition_file.h"
#include "ptz/definitions/number_formats.h"
#include "ptz/definitions/text_compare.h"
#include "tests/ptz/definition_fixture.h"

namespace {

using ptz::DefinitionFile;
using ptz::DefinitionLine;

// Covers the lowest layer of definition reading: number parsing, text comparison, splitting a line
// at its equals sign, and searching a file. The file tests write text into a TempFolder, open it
// and call FindSection before looking for keys, because key searches depend on where the reader
// stands. FindKey goes on from the last line read, FindKeyInSection starts again at the section's
// beginning, and FindEntryKey passes over lines that would stop the other two.
struct NumberCase {
  const char* m_text;
  int32_t m_decimal;
  uint32_t m_hex;
};

TEST(NumberFormats, DecimalAndHexReadAsTheFilesWriteThem) {
  // Both parsers stop at the first character they cannot use and return what they have, or 0 if
  // there was nothing. So "12ab" is 12 in decimal but 0x12AB in hexadecimal, and a key's meaning
  // depends on which parser reads it.
  const NumberCase cases[] = {
      {"3", 3, 0x3},
      {"  42", 42, 0x42},
      {"-7", -7, 0},  // hex has no sign
      {"+9", 9, 0},
      {"0x3", 0, 0x3},  // decimal stops at the x
      {"0X1f", 0, 0x1F},
      {"ff", 0, 0xFF},
      {"12ab", 12, 0x12AB},
      {"x", 0, 0},
      {"", 0, 0},
      {"0x", 0, 0},
      {"99999999999", 2147483647, 0xFFFFFFFF},  // saturates rather than wraps
      {"-99999999999", -2147483647 - 1, 0},
      {"1FFFFFFFFF", 1, 0xFFFFFFFF},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(ptz::ParseDecimal(c.m_text), c.m_decimal) << c.m_text;
    EXPECT_EQ(ptz::ParseHex(c.m_text), c.m_hex) << c.m_text;
  }
}

// The length must match because some keys are the beginning of others: "First 2" must not be taken
// for "First".
TEST(TextCompare, IgnoresCaseAndNeedsEqualLength) {
  EXPECT_TRUE(ptz::EqualIgnoringCase("Cmd No", "CMD NO"));
  EXPECT_TRUE(ptz::EqualIgnoringCase("[pan left start]", "[Pan Left Start]"));
  EXPECT_FALSE(ptz::EqualIgnoringCase("Cmd No ", "Cmd No"));
  EXPECT_FALSE(ptz::EqualIgnoringCase("First 2", "First"));
  EXPECT_FALSE(ptz::EqualIgnoringCase("CMD 1", "CMD 2"));
}

struct SplitCase {
  const char* m_line;
  const char* m_key;
  const char* m_value;
  bool m_keyLine;
};

TEST(DefinitionLineSplit, TokensAtEqualsCarriageReturnAndLineFeed) {
  // Keys and values come back in upper case, except where the key starts with exactly "Ini Name "
  // including the blank, so that file names keep their case. Without the blank, as in "Ini Name7",
  // the line is converted like the others. A line is a key line only if it has a value part.
  const SplitCase cases[] = {
      {"cmd 1_1=ff\r\n", "CMD 1_1", "FF", true},
      {"Cmd No = 3\n", "CMD NO ", " 3", true},    // blanks are not trimmed
      {"==Speed No=5\n", "SPEED NO", "5", true},  // leading delimiters are skipped
      {"A=B=C\n", "A", "B", true},                // anything after a second "=" is ignored
      {"[PT SPEED]\r\n", "[PT SPEED]", "", false},
      {"text without equals\n", "TEXT WITHOUT EQUALS", "", false},
      {"\r\n", "", "", false},
      {"Ini Name 7=PelcoP\n", "Ini Name 7", "PelcoP", true},  // keeps its case
      {"INI NAME 7=PelcoP\n", "INI NAME 7", "PELCOP", true},
      {"ini name 7=PelcoP\n", "INI NAME 7", "PELCOP", true},
      {"Ini Name7=PelcoP\n", "INI NAME7", "PELCOP", true},
  };
  for (const SplitCase& c : cases) {
    const DefinitionLine line = ptz::SplitDefinitionLine(c.m_line);
    EXPECT_EQ(line.m_key, c.m_key) << c.m_line;
    EXPECT_EQ(line.m_value, c.m_value) << c.m_line;
    EXPECT_EQ(line.IsKeyLine(), c.m_keyLine) << c.m_line;
  }
}

TEST(DefinitionLineSplit, TextAfterAZeroByteIsNotSeen) {
  // The length is given explicitly because a string built from the literal alone would end at the
  // zero byte.
  const DefinitionLine line = ptz::SplitDefinitionLine(std::string("KEY\0=VALUE\n", 11));
  EXPECT_EQ(line.m_key, "KEY");
  EXPECT_FALSE(line.IsKeyLine());
}

// The caller owns the folder, so it outlasts the open file. A second call with the same folder
// overwrites file.ini.
std::optional<DefinitionFile> OpenText(const ptz_test::TempFolder& folder, std::string_view text) {
  folder.Write("file.ini", text);
  return DefinitionFile::Open(folder.Path() + "/file.ini");
}

TEST(DefinitionFileRead, LongLinesAreSplitAt79Characters) {
  ptz_test::TempFolder folder;
  // "KEY=" takes 4 of the 79 characters, which leaves 75 of the 90 letters for the first piece and
  // 15 for the second.
  const std::string value(90, 'A');
  std::optional<DefinitionFile> file = OpenText(folder, "KEY=" + value + "\nNEXT=1\n");
  ASSERT_TRUE(file);
  DefinitionLine line;
  ASSERT_TRUE(file->ReadLine(&line));
  EXPECT_EQ(line.m_value, std::string(75, 'A'));
  ASSERT_TRUE(file->ReadLine(&line));  // the remainder comes back as a line of its own
  EXPECT_EQ(line.m_key, std::string(15, 'A'));
  EXPECT_FALSE(line.IsKeyLine());
  ASSERT_TRUE(file->ReadLine(&line));
  EXPECT_EQ(line.m_key, "NEXT");
  EXPECT_FALSE(file->ReadLine(&line));
}

TEST(DefinitionFileRead, LastLineWithoutLineFeedIsRead) {
  ptz_test::TempFolder folder;
  std::optional<DefinitionFile> file = OpenText(folder, "[S]\nKEY=1");
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->FindSection("[s]"));
  EXPECT_EQ(file->FindKey("key"), "1");
}

TEST(DefinitionFileSearch, SectionSearchIgnoresCaseAndPassesOverOtherLines) {
  ptz_test::TempFolder folder;
  std::optional<DefinitionFile> file =
      OpenText(folder, "free text\n[Other]\nNo=9\n\n[pt speed]\nSpeed No=3\n");
  ASSERT_TRUE(file);
  // This search runs to the end of the file, so the next one can succeed only if it does not
  // continue from there.
  EXPECT_FALSE(file->FindSection("[Missing]"));
  ASSERT_TRUE(file->FindSection("[PT SPEED]"));
  EXPECT_EQ(file->FindKey("SPEED NO"), "3");
}

struct KeySearchCase {
  const char* m_name;
  const char* m_section;
  const char* m_key;
  std::optional<std::string> m_value;
};

TEST(DefinitionFileSearch, KeySearchEndsAtTheFirstLineThatIsNotAKeyLine) {
  // Even "[T]=x", which has a value, ends the search, since a leading bracket counts as a header.
  // In the last row the key is "Cmd No " with its blank, so "Cmd No" does not match.
  const KeySearchCase cases[] = {
      {"found after other keys", "[S]\nA=1\nB=2\n", "B", "2"},
      {"empty line ends the section", "[S]\nA=1\n\nB=2\n", "B", std::nullopt},
      {"header ends the section", "[S]\nA=1\n[T]\nB=2\n", "B", std::nullopt},
      {"key beginning with [ ends it", "[S]\nA=1\n[T]=x\nB=2\n", "B", std::nullopt},
      {"text line ends it", "[S]\nA=1\nnote\nB=2\n", "B", std::nullopt},
      {"end of file", "[S]\nA=1\n", "B", std::nullopt},
      {"blank before = is part of the key", "[S]\nCmd No = 3\n", "Cmd No", std::nullopt},
  };
  for (const KeySearchCase& c : cases) {
    ptz_test::TempFolder folder;
    std::optional<DefinitionFile> file = OpenText(folder, c.m_section);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->FindSection("[S]")) << c.m_name;
    EXPECT_EQ(file->FindKey(c.m_key), c.m_value) << c.m_name;
  }
}

TEST(DefinitionFileSearch, IndexedKeysRestartAtTheSectionStart) {
  ptz_test::TempFolder folder;
  // K 2 stands before K 1, so a search that only moved forward would miss it after finding K 1.
  std::optional<DefinitionFile> file = OpenText(folder, "[S]\nK 2=b\nK 1=a\nK 3=c\n\nK 4=d\n");
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->FindSection("[S]"));
  EXPECT_EQ(file->FindKeyInSection("K 1"), "A");
  EXPECT_EQ(file->FindKeyInSection("K 2"), "B");  // before K 1, found from the start again
  EXPECT_EQ(file->FindKey("K 2"), std::nullopt);  // going on from K 2 does not see it again
  EXPECT_EQ(file->FindKeyInSection("K 3"), "C");
  EXPECT_EQ(file->FindKeyInSection("K 4"), std::nullopt);  // after the first empty line
}

TEST(DefinitionFileSearch, EntrySearchPassesOverEmptyLinesUpToTheNextHeader) {
  ptz_test::TempFolder folder;
  std::optional<DefinitionFile> file =
      OpenText(folder, "[AUTO GO]\nNo=2\n\nnote\nStr 2=B\n[Next]\nStr 3=C\n");
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->FindSection("[AUTO GO]"));
  EXPECT_EQ(file->FindEntryKey("Str 2"), "B");
  EXPECT_EQ(file->FindEntryKey("Str 3"), std::nullopt);
}

}  // namespace
