// Reading the sections of a definition file into the PtzProtocol record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ptz/definitions/ptz_protocol.h"
#include "tests/ptz/definition_fixture.h"

namespace {

using ptz::StartList;
using ptz::StopList;
using ptz::Support;
using ptz_test::CommonSections;
using ptz_test::LoadDefinitionText;

// A command section with one command of the given byte tokens.
std::string Section(const std::string& header, const std::vector<std::string>& tokens,
                    const std::string& cmd_no = "1") {
  // The count of commands is passed as text so that it can be written in a chosen notation. Tokens
  // {"FF", "01"} give "CMD 1=2", "CMD 1_1=FF" and "CMD 1_2=01", in the order in which the loader
  // has to find them.
  std::string text = header + "\nCmd No=" + cmd_no + "\nCMD 1=" + std::to_string(tokens.size());
  for (size_t j = 0; j < tokens.size(); ++j) {
    text += "\nCMD 1_" + std::to_string(j + 1) + "=" + tokens[j];
  }
  // The first line feed ends the last byte line and the second makes the empty line that closes
  // the section.
  return text + "\n\n";
}

std::vector<uint8_t> Bytes(const ptz::CommandEntry& entry) {
  // The loader can keep a negative count, which would put the end before the beginning, so it is
  // treated as 0. Counts larger than the byte array must not be passed in.
  return {entry.m_bytes.begin(), entry.m_bytes.begin() + std::max<int>(entry.m_count, 0)};
}

TEST(LoadPtzProtocol, ReadsTheTableSections) {
  // Table values such as addresses, speeds and presets are read as hexadecimal, while counts, stop
  // times and baud rates are decimal: "ADDR VALUE 16=10" becomes 0x10, but "BAUD 2=9600" stays
  // 9600. Arrays start at 0, so preset 5 is in slot 4.
  auto loaded =
      LoadDefinitionText(CommonSections() + "[BAUD RATE]\nNo=2\nBAUD 1=2400\nBAUD 2=9600\n");
  ASSERT_EQ(loaded->m_loadFailed, 0u);
  EXPECT_EQ(loaded->m_addressCount, 16);
  EXPECT_EQ(loaded->m_addressValues[0], 1);
  EXPECT_EQ(loaded->m_addressValues[15], 0x10);
  EXPECT_EQ(loaded->m_panSpeedCount, 5);
  EXPECT_EQ(loaded->m_tiltSpeedCount, 5);
  EXPECT_EQ(loaded->m_panSpeeds[2], 0x30);
  EXPECT_EQ(loaded->m_tiltSpeeds[4], 0x50);
  EXPECT_EQ(loaded->m_panTiltStopTimes[1], 200u);
  EXPECT_EQ(loaded->m_zoomSpeedCount, 5);
  EXPECT_EQ(loaded->m_zoomSpeeds[0], 0x10);
  EXPECT_EQ(loaded->m_presetCount, 16);
  EXPECT_EQ(loaded->m_presetValues[4], 0x15);
  EXPECT_EQ(loaded->m_baudCount, 2);
  EXPECT_EQ(loaded->m_baudRates[1], 9600u);
  ASSERT_TRUE(loaded->m_checksum);
  EXPECT_EQ(loaded->m_checksum->m_method, 5u);
  EXPECT_EQ(loaded->m_checksumFirst, 2);
  EXPECT_EQ(loaded->m_checksumSubtract, 1);
  // The text sets no command interval, so this is the value a definition gets when it says
  // nothing.
  EXPECT_EQ(loaded->m_commandInterval, 50u);
}

TEST(LoadPtzProtocol, SupportQueriesAreTrueOnlyForOne) {
  // A flag has two readings: the support queries want exactly 1, while section loading accepts any
  // nonzero value. PAN=2 separates the two, and PRESET=-1 shows that a negative flag is not
  // support either. The key for kZoomSpeed is spelled with a double D.
  auto loaded = LoadDefinitionText(
      "[Is SUPPLE]\nPAN=2\nTILT=1\nZOOM=0\nfocus=1\nHOME=1\nAUTO FOCUS=1\nAUTO=1\nPRESET=-1\n"
      "ZOOM SPEEDD=1\nMOVE_CON_CMD=1\n\n" +
      Section("[Pan Left Start]", {"AA"}));
  EXPECT_FALSE(ptz::SupportsPan(*loaded));                   // 2 is not 1 ...
  EXPECT_EQ(loaded->Start(StartList::kPanLeft).m_count, 1);  // ... but nonzero reads the section
  EXPECT_TRUE(ptz::SupportsTilt(*loaded));
  EXPECT_FALSE(ptz::SupportsZoom(*loaded));
  EXPECT_TRUE(ptz::SupportsFocus(*loaded));
  EXPECT_TRUE(ptz::SupportsHome(*loaded));
  EXPECT_TRUE(ptz::SupportsAutoFocus(*loaded));
  EXPECT_TRUE(ptz::SupportsAuto(*loaded));
  EXPECT_FALSE(ptz::SupportsPreset(*loaded));
  EXPECT_EQ(loaded->Flag(Support::kZoomSpeed), 1);
  EXPECT_EQ(loaded->Flag(Support::kMoveConCmd), 1);
}

TEST(LoadPtzProtocol, PresetCountQueryIsNeverNegative) {
  auto loaded = LoadDefinitionText("[Is SUPPLE]\nPRESET=1\n\n[PRESET]\nNo=-4\n");
  // The record keeps the number as read, so code that needs a usable count has to ask PresetCount
  // instead of the field.
  EXPECT_EQ(loaded->m_presetCount, -4);
  EXPECT_EQ(ptz::PresetCount(*loaded), 0);
  // Only one of the forty presets has a value. The missing keys do not make the loader lower the
  // count below 16.
  loaded = LoadDefinitionText("[Is SUPPLE]\nPRESET=1\n\n[PRESET]\nNo=40\n" +
                              std::string("PRESET 1=1\n"));
  EXPECT_EQ(loaded->m_presetCount, 16);  // more than 16 counts as 16
}

TEST(LoadPtzProtocol, CmdNoIsHexInCommandSectionsAndDecimalInPresetSections) {
  std::string text = CommonSections() + "[Pan Left Start]\nCmd No=0x3\n";
  for (int k = 1; k <= 3; ++k) {
    text += "CMD " + std::to_string(k) + "=1\nCMD " + std::to_string(k) + "_1=0" +
            std::to_string(k) + "\n";
  }
  // The same "0x3" that gave three commands above gives none in [Preset Go], because decimal
  // reading takes the 0 and stops. Changing either parser would change how many commands existing
  // definitions have.
  text +=
      "\n[Preset Set]\nCmd No=1\nCMD 1=1\nCMD 1_1=P\n\n[Preset Go]\nCmd No=0x3\nCMD 1=1\n"
      "CMD 1_1=P\n";
  auto loaded = LoadDefinitionText(text);
  const ptz::CommandList& left = loaded->Start(StartList::kPanLeft);
  ASSERT_EQ(left.m_count, 3);
  EXPECT_EQ(Bytes(left.m_entries[2]), std::vector<uint8_t>{0x03});
  EXPECT_EQ(loaded->m_presetSet.m_count, 1);
  EXPECT_EQ(loaded->m_presetGo.m_count, 0);  // the decimal reading stops at the x
}

TEST(LoadPtzProtocol, KeysValuesAndHeadersIgnoreCase) {
  auto loaded = LoadDefinitionText(
      CommonSections() + "[pan left start]\ncmd no=1\ncmd 1=2\ncmd 1_1=ff\ncmd 1_2=addr\n");
  EXPECT_EQ(Bytes(loaded->Start(StartList::kPanLeft).m_entries[0]),
            (std::vector<uint8_t>{0xFF, 0x01}));
}

// One body for a [Pan Right Start] section, the number of commands that should survive, and the
// bytes of the first one, which are compared only if there is one.
struct SectionCase {
  const char* m_name;
  const char* m_section;
  int m_commands;
  std::vector<uint8_t> m_first;
};

TEST(LoadPtzProtocol, CommandSectionEdges) {
  // Byte lines are searched onward from their CMD line, so a byte line before it, or byte 2 before
  // byte 1, is not found and the command is dropped. Each CMD line itself is searched from the
  // section start, so whole commands may stand in any order. Too many commands are not cut to fit:
  // Cmd No=6 leaves the list empty, and "10" is hexadecimal for sixteen and does the same.
  const SectionCase cases[] = {
      {"complete", "Cmd No=1\nCMD 1=2\nCMD 1_1=FF\nCMD 1_2=01\n", 1, {0xFF, 0x01}},
      // An empty line between two byte lines makes byte 2 unreachable: the command is
      // incomplete and is not kept.
      {"empty line inside", "Cmd No=1\nCMD 1=2\nCMD 1_1=FF\n\nCMD 1_2=01\n", 0, {}},
      {"blanks around =", "Cmd No = 1\nCMD 1=1\nCMD 1_1=FF\n", 0, {}},
      {"command key may come after", "Cmd No=1\nCMD 1_1=FF\nCMD 1=1\n", 0, {}},
      {"bytes in file order", "Cmd No=1\nCMD 1=2\nCMD 1_2=02\nCMD 1_1=01\n", 0, {}},
      {"second command incomplete keeps the first",
       "Cmd No=2\nCMD 1=1\nCMD 1_1=AA\nCMD 2=2\nCMD 2_1=BB\n",
       1,
       {0xAA}},
      {"commands in any order", "Cmd No=2\nCMD 2=1\nCMD 2_1=BB\nCMD 1=1\nCMD 1_1=AA\n", 2, {0xAA}},
      {"six commands do not fit", "Cmd No=6\nCMD 1=1\nCMD 1_1=AA\n", 0, {}},
      {"Cmd No 10 is sixteen", "Cmd No=10\nCMD 1=1\nCMD 1_1=AA\n", 0, {}},
      {"zero commands", "Cmd No=0\n", 0, {}},
      {"non-number token is 0", "Cmd No=1\nCMD 1=2\nCMD 1_1=zz\nCMD 1_2=0x7f\n", 1, {0x00, 0x7F}},
  };
  for (const SectionCase& c : cases) {
    // The common sections set PAN=1; without that flag the section would not be read at all and
    // every row would give 0.
    auto loaded = LoadDefinitionText(CommonSections() + "[Pan Right Start]\n" + c.m_section);
    const ptz::CommandList& list = loaded->Start(StartList::kPanRight);
    EXPECT_EQ(list.m_count, c.m_commands) << c.m_name;
    if (c.m_commands > 0) {
      EXPECT_EQ(Bytes(list.m_entries[0]), c.m_first) << c.m_name;
    }
  }
}

TEST(LoadPtzProtocol, ALongByteCountIsKeptSoTheCommandIsNeverSent) {
  std::string text = CommonSections() + "[Home]\nCmd No=1\nCMD 1=25\n";
  // The byte number is written in decimal and the value read back as hexadecimal, so byte 20 is
  // "20" and slot 19 holds 0x20.
  for (int j = 1; j <= 25; ++j)
    text += "CMD 1_" + std::to_string(j) + "=" + std::to_string(j) + "\n";
  text += "\n[Pan Stop]\nCmd No=1\nCMD 1=-3\n";
  auto loaded = LoadDefinitionText(text);
  EXPECT_EQ(loaded->m_home.m_count, 1);
  // The count is stored as read, even when it is larger than the bytes that can be kept or, as
  // below, negative. Whoever uses m_count as a length has to check its range first.
  EXPECT_EQ(loaded->m_home.m_entries[0].m_count, 25);
  EXPECT_EQ(loaded->m_home.m_entries[0].m_bytes[19], 0x20);
  EXPECT_EQ(loaded->Stop(StopList::kPan).m_entries[0].m_count, -3);
}

TEST(LoadPtzProtocol, AFailedStopSectionHasNoCommands) {
  auto loaded = LoadDefinitionText(
      CommonSections() + "[Pan Stop]\nCmd No=2\nCMD 1=1\nCMD 1_1=AA\nCMD 2=2\nCMD 2_1=BB\n\n" +
      Section("[Tilt Stop]", {"CC"}));
  EXPECT_EQ(loaded->Stop(StopList::kPan).m_count, 0);
  EXPECT_EQ(loaded->Stop(StopList::kTilt).m_count, 1);
}

TEST(LoadPtzProtocol, SectionsAreReadOnlyWhenTheirFlagIsSet) {
  // PAN=0 suppresses both the start and the stop sections of that axis although they are present,
  // and the zoom sections between them are still found.
  auto loaded =
      LoadDefinitionText("[Is SUPPLE]\nPAN=0\nZOOM=1\n\n" + Section("[Pan Left Start]", {"AA"}) +
                         Section("[Zoom In Start]", {"BB"}) + Section("[Zoom Stop]", {"CC"}) +
                         Section("[Pan Stop]", {"DD"}));
  EXPECT_EQ(loaded->Start(StartList::kPanLeft).m_count, 0);
  EXPECT_EQ(loaded->Stop(StopList::kPan).m_count, 0);
  EXPECT_EQ(loaded->Start(StartList::kZoomIn).m_count, 1);
  EXPECT_EQ(loaded->Stop(StopList::kZoom).m_count, 1);
}

TEST(LoadPtzProtocol, WithoutTheFullDefinitionOnlyTheFirstFourSectionsAreRead) {
  // All the sections are in the text, so the zeros below come from the argument alone. Addresses
  // and pan and tilt speeds are still loaded, while checksum, zoom speeds, presets and commands
  // stay at their empty state.
  auto loaded = LoadDefinitionText(CommonSections() + Section("[Pan Left Start]", {"AA"}), 1, 0,
                                   /*full_definition=*/0);
  EXPECT_EQ(loaded->m_addressCount, 16);
  EXPECT_EQ(loaded->m_panSpeedCount, 5);
  EXPECT_FALSE(loaded->m_checksum);
  EXPECT_EQ(loaded->m_zoomSpeedCount, 0);
  EXPECT_EQ(loaded->m_presetCount, 0);
  EXPECT_EQ(loaded->Start(StartList::kPanLeft).m_count, 0);
}

TEST(LoadPtzProtocol, AddrNoMayFollowOtherKeys) {
  auto loaded =
      LoadDefinitionText("[ADDR]\nADDR STRING 1=one\nADDR VALUE 2=22\nADDR VALUE 1=11\nNo=2\n");
  EXPECT_EQ(loaded->m_addressCount, 2);
  EXPECT_EQ(loaded->m_addressValues[0], 0x11);
  EXPECT_EQ(loaded->m_addressValues[1], 0x22);
}

TEST(LoadPtzProtocol, PtSpeedNeedsANonzeroCmdByteNo) {
  // The speeds are complete in all three loads; only Cmd Byte No changes. When it is absent or 0,
  // nothing from the section is stored, not even the count from Speed No. The third load puts it
  // last to show that its place does not matter.
  const char* speeds =
      "Speed No=2\nPAN SPEED LOW 1 CMD 1=11\nPAN SPEED LOW 2 CMD 1=12\n"
      "TILT SPEED LOW 1 CMD 1=21\nTILT SPEED LOW 2 CMD 1=22\n"
      "STOP TIME 1=100\nSTOP TIME 2=200\n";
  auto without = LoadDefinitionText(std::string("[PT SPEED]\n") + speeds);
  EXPECT_EQ(without->m_panSpeedCount, 0);
  EXPECT_EQ(without->m_panSpeeds[0], 0);
  auto zero = LoadDefinitionText(std::string("[PT SPEED]\nCmd Byte No=0\n") + speeds);
  EXPECT_EQ(zero->m_tiltSpeeds[0], 0);
  auto with = LoadDefinitionText(std::string("[PT SPEED]\n") + speeds + "Cmd Byte No=1\n");
  EXPECT_EQ(with->m_panSpeedCount, 2);
  EXPECT_EQ(with->m_panSpeeds[1], 0x12);
  EXPECT_EQ(with->m_tiltSpeeds[0], 0x21);
  EXPECT_EQ(with->m_panTiltStopTimes[1], 200u);
}

TEST(LoadPtzProtocol, TablesLongerThanTheRecordAreCutToIt) {
  // Each table is declared longer than its array: 40 addresses against 16 slots, 9 speeds against
  // 5, and 99 baud rates against 10. The stored count has to be cut along with the data, since
  // readers use it as their loop limit.
  std::string text = "[ADDR]\nNo=40\n";
  for (int i = 1; i <= 40; ++i)
    text += "ADDR VALUE " + std::to_string(i) + "=" + std::to_string(i) + "\n";
  text += "\n[PT SPEED]\nSpeed No=9\nCmd Byte No=1\n";
  for (int i = 1; i <= 9; ++i) {
    const std::string n = std::to_string(i);
    text += "PAN SPEED LOW " + n + " CMD 1=" + n + "\nTILT SPEED LOW " + n + " CMD 1=" + n +
            "\nSTOP TIME " + n + "=" + n + "\n";
  }
  text += "\n[BAUD RATE]\nNo=99\n";
  for (int i = 1; i <= 12; ++i)
    text += "BAUD " + std::to_string(i) + "=" + std::to_string(i) + "\n";
  auto loaded = LoadDefinitionText(text);
  EXPECT_EQ(loaded->m_addressCount, 16);
  // "16" is read as hexadecimal here, whereas the baud value "10" below is decimal.
  EXPECT_EQ(loaded->m_addressValues[15], 0x16);
  EXPECT_EQ(loaded->m_panSpeedCount, 5);
  EXPECT_EQ(loaded->m_panSpeeds[4], 5);
  EXPECT_EQ(loaded->m_baudCount, 10);
  EXPECT_EQ(loaded->m_baudRates[9], 10u);
}

TEST(LoadPtzProtocol, StopTimesAreHeldToTenSeconds) {
  auto loaded = LoadDefinitionText(
      "[PT SPEED]\nSpeed No=2\nCmd Byte No=1\nPAN SPEED LOW 1 CMD 1=1\nPAN SPEED LOW 2 CMD 1=1\n"
      "TILT SPEED LOW 1 CMD 1=1\nTILT SPEED LOW 2 CMD 1=1\nSTOP TIME 1=-5\nSTOP TIME 2=99999999\n");
  EXPECT_EQ(loaded->m_panTiltStopTimes[0], 0u);
  EXPECT_EQ(loaded->m_panTiltStopTimes[1], ptz::kMaxStopTime);
}

TEST(LoadPtzProtocol, ChecksumSectionReadsInFileOrderAndIgnoresFirst2) {
  // If "First 2" were matched as "First", the sum would start at byte 9. Sel comes last here, so
  // the keys may stand in any order.
  auto loaded = LoadDefinitionText("[CHECKSUM]\nFirst 2=9\nSubtract=0\nFirst=3\nSel=11\n");
  ASSERT_TRUE(loaded->m_checksum);
  EXPECT_EQ(loaded->m_checksum->m_method, 11u);
  EXPECT_EQ(loaded->m_checksumFirst, 3);
  EXPECT_EQ(loaded->m_checksumSubtract, 0);
  // Method number 0 means no checksum, and the optional stays empty instead of holding a method 0.
  auto none = LoadDefinitionText("[CHECKSUM]\nSel=0\nFirst=1\n");
  EXPECT_FALSE(none->m_checksum);
}

TEST(LoadPtzProtocol, AdvanceEntries) {
  // Six entries, of which two survive. Entry 1 has a name starting with a dash, entry 3 has no
  // StrMap, entry 4 points to a section whose only command is incomplete, and entry 6 lies behind
  // the next header. The empty line after entry 1 must not end the search.
  std::string text =
      CommonSections() +
      "[AUTO GO]\nNo=6\nStr 1=-unused\nStrMap 1=1\n\nStr 2=Pattern with a long name\n"
      "StrMap 2=2\nStr 3=NoMap\nStr 4=Broken\nStrMap 4=4\nStr 5=Scan\nStrMap 5=5\n"
      "[Next]\nStr 6=Hidden\nStrMap 6=2\n\n";
  text += Section("[Advance 1]", {"A1"}) + Section("[ADVANCE 2]", {"A2"}) +
          "[Advance 4]\nCmd No=1\nCMD 1=2\nCMD 1_1=A4\n\n" + Section("[advance 5]", {"A5", "Addr"});
  auto loaded = LoadDefinitionText(text, 3);
  // Entries that are kept close up: numbers 2 and 5 land in slots 0 and 1, so a slot does not tell
  // the entry number in the file.
  ASSERT_EQ(loaded->m_advanceCount, 2);
  // The name is in upper case because values are converted when a line is split, and its last kept
  // character is the blank after "A".
  EXPECT_STREQ(loaded->m_advanceNames[0].data(), "PATTERN WITH A ");  // 15 characters kept
  EXPECT_STREQ(loaded->m_advanceNames[1].data(), "SCAN");
  EXPECT_STREQ(loaded->m_advanceNames[2].data(), "");
  EXPECT_EQ(Bytes(loaded->m_advanceLists[0].m_entries[0]), std::vector<uint8_t>{0xA2});
  EXPECT_EQ(Bytes(loaded->m_advanceLists[1].m_entries[0]), (std::vector<uint8_t>{0xA5, 0x03}));
  // Entry 4 failed after its name had been read, so this also checks that slot 2 was not left
  // partly filled.
  EXPECT_EQ(loaded->m_advanceLists[2].m_count, 0);  // the broken entry left nothing behind
}

TEST(LoadPtzProtocol, AtMostTenAdvanceEntries) {
  // The declared number is far beyond what the file holds, so the limit has to come from the
  // record and not from the file. Entries 11 and 12 are complete and are still left out.
  std::string text = CommonSections() + "[AUTO GO]\nNo=99999999\n";
  for (int i = 1; i <= 12; ++i) {
    text += "Str " + std::to_string(i) + "=E" + std::to_string(i) + "\nStrMap " +
            std::to_string(i) + "=" + std::to_string(i) + "\n";
  }
  text += "\n";
  for (int i = 1; i <= 12; ++i) {
    text += Section("[Advance " + std::to_string(i) + "]", {std::to_string(i)});
  }
  auto loaded = LoadDefinitionText(text);
  EXPECT_EQ(loaded->m_advanceCount, 10);
  EXPECT_STREQ(loaded->m_advanceNames[9].data(), "E10");
  // The token "10" is a hexadecimal byte, so the tenth entry carries 0x10.
  EXPECT_EQ(Bytes(loaded->m_advanceLists[9].m_entries[0]), std::vector<uint8_t>{0x10});
}

TEST(LoadPtzProtocol, CarriageReturnLineFeedFilesReadLikeLineFeedFiles) {
  std::string text = CommonSections() + Section("[Home]", {"FF", "Addr", "07", "Sum"});
  std::string crlf;
  for (char c : text) {
    // Empty lines become a carriage return and a line feed and must still end a section. A
    // carriage return left on a value or a header would break the matches that this load depends
    // on.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  auto loaded = LoadDefinitionText(crlf, 2);
  // The address number 2 gives 0x02, and the sum from byte 2 is 02 + 07 = 09.
  EXPECT_EQ(Bytes(loaded->m_home.m_entries[0]), (std::vector<uint8_t>{0xFF, 0x02, 0x07, 0x09}));
}

TEST(LoadPtzProtocol, ALineLongerThan79CharactersEndsItsSection) {
  // The line is 10 characters plus 80 blanks. The first 79 are read as one line and the other 11
  // as the next, which has no equals sign and so ends the search before CMD 1_2. The command then
  // lacks its second byte and is dropped.
  auto loaded = LoadDefinitionText(CommonSections() + "[Home]\nCmd No=1\nCMD 1=2\nCMD 1_1=FF" +
                                   std::string(80, ' ') + "\nCMD 1_2=01\n");
  EXPECT_EQ(loaded->m_home.m_count, 0);  // its remainder is a line without a value
}

}  // namespace
