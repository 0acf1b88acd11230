// Assembling loaded commands into records, preset expansion, and the refusals.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ptz/definitions/command_assembly.h"
#include "ptz/definitions/ptz_protocol.h"
#include "tests/ptz/definition_fixture.h"

namespace {

using ptz::StartList;
using ptz_test::CommonSections;
using ptz_test::LoadDefinitionText;

// A section with one command per token list.
std::string Section(const std::string& header,
                    const std::vector<std::vector<std::string>>& commands) {
  // The keys count from 1 while the vectors count from 0. One command {"FF", "Sum"} becomes "Cmd
  // No=1", "CMD 1=2", "CMD 1_1=FF" and "CMD 1_2=Sum", so the declared counts always match the
  // tokens given. Tests that need a bad count write the section by hand instead.
  std::string text = header + "\nCmd No=" + std::to_string(commands.size()) + "\n";
  for (size_t k = 0; k < commands.size(); ++k) {
    const std::string key = "CMD " + std::to_string(k + 1);
    text += key + "=" + std::to_string(commands[k].size()) + "\n";
    for (size_t j = 0; j < commands[k].size(); ++j) {
      text += key + "_" + std::to_string(j + 1) + "=" + commands[k][j] + "\n";
    }
  }
  return text + "\n";
}

// One assembled command as it lies in m_assembled: a tag byte, a count byte, then that many
// command bytes. The count is not kept, since the size of m_bytes gives it. The defaulted
// comparison lets whole lists be checked with EXPECT_EQ.
struct Record {
  uint8_t m_tag;
  std::vector<uint8_t> m_bytes;
  bool operator==(const Record&) const = default;
};

// Splits the assembled bytes back into records. The bytes stay in the definition and `out` gives
// their length, so a result must be read before the next command is assembled into the same
// definition.
std::vector<Record> Records(const ptz::PtzProtocol& definition, const ptz::AssembledCommand& out) {
  std::vector<Record> records;
  // A record needs at least its tag and count, hence the 2. With lengths 9 and 5 the walk starts
  // records at 0 and 9 and stops at 14.
  for (uint32_t at = 0; at + 2 <= out.m_length;) {
    const uint8_t count = definition.m_assembled[at + 1];
    records.push_back({definition.m_assembled[at],
                       {definition.m_assembled.begin() + at + 2,
                        definition.m_assembled.begin() + at + 2 + count}});
    at += 2u + count;
  }
  return records;
}

// For address 2 this gives FF 02 00 04 10 00 16: PS1 becomes 10, and the checksum leaves out the
// leading FF, 02 + 00 + 04 + 10 + 00 = 16 in hexadecimal.
const std::vector<std::string> kPelcoLeft = {"FF", "Addr", "00", "04", "PS1", "00", "Sum"};

// Both commands of the list go out in one call under the same tag, the last argument. The lengths
// include the two leading bytes of each record: 7 + 2 and 3 + 2.
TEST(AssembleCommand, RecordsOfEveryCommandWithStopTimeAndInterval) {
  auto loaded = LoadDefinitionText(
      CommonSections() + Section("[Pan Left Start]", {kPelcoLeft, {"FF", "Addr", "Sum"}}), 2);
  std::optional<ptz::AssembledCommand> out =
      ptz::AssembleCommand(*loaded, loaded->Start(StartList::kPanLeft), 1);
  ASSERT_TRUE(out);
  EXPECT_EQ(Records(*loaded, *out),
            (std::vector<Record>{{1, {0xFF, 0x02, 0x00, 0x04, 0x10, 0x00, 0x16}},
                                 {1, {0xFF, 0x02, 0x02}}}));
  EXPECT_EQ(out->m_length, 9u + 5u);
  EXPECT_EQ(out->m_stopTime, 200u);  // the stop time numbered by the address number
  EXPECT_EQ(out->m_interval, 50u);
}

// No [Home] section is loaded, so the list has no commands. The caller gets a result of length 0,
// which differs from the nullopt of a refusal.
TEST(AssembleCommand, AListWithoutCommandsIsEmptyButNotRefused) {
  auto loaded = LoadDefinitionText(CommonSections());
  std::optional<ptz::AssembledCommand> out = ptz::AssembleCommand(*loaded, loaded->m_home, 7);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->m_length, 0u);
  EXPECT_EQ(loaded->m_assembled[0], 0);
}

// m_bytes is the number of tokens in the single command, and m_sent tells whether a result is
// expected at all.
struct RefusalCase {
  const char* m_name;
  int m_bytes;
  int32_t m_addressNumber;
  bool m_sent;
};

TEST(AssembleCommand, Refusals) {
  const RefusalCase cases[] = {
      {"19 bytes are sent", 19, 1, true},
      {"20 bytes are refused", 20, 1, false},
      {"no address", 5, 0, false},
      {"negative address number", 5, -3, false},
      {"address number past the 16 values", 5, 17, false},
      {"address number 16", 5, 16, true},
  };
  for (const RefusalCase& c : cases) {
    std::vector<std::string> tokens(static_cast<size_t>(c.m_bytes), "AB");
    // The second token carries the address, so it lands at m_assembled[3], behind the tag, the
    // count and the first byte. Every case needs at least two tokens for this.
    tokens[1] = "Addr";
    auto loaded =
        LoadDefinitionText(CommonSections() + Section("[Home]", {tokens}), c.m_addressNumber);
    std::optional<ptz::AssembledCommand> out = ptz::AssembleCommand(*loaded, loaded->m_home, 7);
    EXPECT_EQ(out.has_value(), c.m_sent) << c.m_name;
    if (out) {
      EXPECT_EQ(out->m_length, static_cast<uint32_t>(c.m_bytes + 2)) << c.m_name;
      EXPECT_EQ(loaded->m_assembled[3], c.m_addressNumber) << c.m_name;
    } else {
      EXPECT_EQ(loaded->m_assembled[0], 0) << c.m_name;  // nothing is left to send
    }
  }
}

// The count of -1 is written directly because Section can only produce real sizes. Unlike an empty
// list, it is refused.
TEST(AssembleCommand, NegativeByteCountsAreRefused) {
  auto loaded = LoadDefinitionText(CommonSections() + "[Home]\nCmd No=1\nCMD 1=-1\n");
  EXPECT_FALSE(ptz::AssembleCommand(*loaded, loaded->m_home, 7));
}

// The first definition has an address and a one-byte command, yet the failed load refuses it. The
// second shows that the failure also outweighs an empty list, which would otherwise give a result
// of length 0.
TEST(AssembleCommand, AFailedLoadIsRefused) {
  ptz::PtzProtocol definition;
  definition.m_loadFailed = 1;
  definition.m_addressNumber = 1;
  definition.m_home.m_count = 1;
  definition.m_home.m_entries[0].m_count = 1;
  EXPECT_FALSE(ptz::AssembleCommand(definition, definition.m_home, 7));
  ptz::PtzProtocol empty;
  empty.m_loadFailed = 1;
  EXPECT_FALSE(ptz::AssembleCommand(empty, empty.m_home, 7));
}

// m_speedNo is the number of pan speed levels, which limits how many of the five stop times can be
// used.
struct StopTimeCase {
  int32_t m_speedNo;
  int32_t m_addressNumber;
  uint32_t m_stopTime;
};

// The address picks the time, counted from 1 and held to the level count: 3 levels with address 4
// give the third time, 300. With no levels or address 0 the result is 0.
TEST(StopTime, NumberedByTheAddressAndHeldToTheTimesGiven) {
  const StopTimeCase cases[] = {
      {5, 1, 100}, {5, 5, 500}, {5, 6, 500}, {5, 16, 500}, {3, 4, 300}, {0, 1, 0}, {5, 0, 0},
  };
  for (const StopTimeCase& c : cases) {
    ptz::PtzProtocol definition;
    definition.m_panSpeedCount = c.m_speedNo;
    definition.m_addressNumber = c.m_addressNumber;
    definition.m_panTiltStopTimes = {100, 200, 300, 400, 500};
    EXPECT_EQ(ptz::StopTime(definition), c.m_stopTime)
        << c.m_speedNo << " levels, address " << c.m_addressNumber;
  }
}

// The index counts from 0, so index 0 reads [Advance 1]. Its checksum is 01 + 23 = 24, again
// without the FF.
TEST(AssembleAdvance, OnlyEntriesUpToTheAdvanceCount) {
  auto loaded =
      LoadDefinitionText(CommonSections() + "[AUTO GO]\nNo=1\nStr 1=Scan\nStrMap 1=1\n\n" +
                         Section("[Advance 1]", {{"FF", "Addr", "23", "Sum"}}));
  ASSERT_EQ(loaded->m_advanceCount, 1);
  std::optional<ptz::AssembledCommand> out = ptz::AssembleAdvance(*loaded, 0);
  ASSERT_TRUE(out);
  EXPECT_EQ(Records(*loaded, *out), (std::vector<Record>{{8, {0xFF, 0x01, 0x23, 0x24}}}));
  out = ptz::AssembleAdvance(*loaded, 1);  // equal to the count: an empty list
  ASSERT_TRUE(out);
  EXPECT_EQ(out->m_length, 0u);
  EXPECT_FALSE(ptz::AssembleAdvance(*loaded, 2));
  EXPECT_FALSE(ptz::AssembleAdvance(*loaded, -1));
  loaded->m_advanceCount = 99;  // never past the ten lists of the record
  EXPECT_FALSE(ptz::AssembleAdvance(*loaded, 10));
}

// Preset Go commands are loaded only beside a readable [Preset Set], so the tests that expect them
// supply both sections.
std::string PresetSections(const std::vector<std::string>& go) {
  return Section("[Preset Set]", {{"FF", "Addr", "00", "03", "00", "P", "Sum"}}) +
         Section("[Preset Go]", {go});
}

// The index counts from 0 and moves both the tag and the P byte: index 4 gives tag 47 + 4 = 51 and
// P = 11 + 4 = 15 hexadecimal. The checksum follows, 03 + 07 + 15 = 1F, and does not include the
// ADV7 byte behind it.
TEST(AssemblePresetGo, PresetByteAndChecksumAreRecomputedForEveryPreset) {
  // ADV7 depends on the preset but keeps the value computed for preset 1.
  auto loaded = LoadDefinitionText(
      CommonSections() + PresetSections({"FF", "Addr", "00", "07", "00", "P", "Sum", "ADV7"}), 3);
  std::optional<ptz::AssembledCommand> first = ptz::AssemblePresetGo(*loaded, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(Records(*loaded, *first),
            (std::vector<Record>{{47, {0xFF, 0x03, 0x00, 0x07, 0x00, 0x11, 0x1B, '7'}}}));
  std::optional<ptz::AssembledCommand> fifth = ptz::AssemblePresetGo(*loaded, 4);
  ASSERT_TRUE(fifth);
  EXPECT_EQ(Records(*loaded, *fifth),
            (std::vector<Record>{{51, {0xFF, 0x03, 0x00, 0x07, 0x00, 0x15, 0x1F, '7'}}}));
  EXPECT_EQ(fifth->m_stopTime, 300u);
  EXPECT_EQ(fifth->m_interval, 50u);
  std::optional<ptz::AssembledCommand> last = ptz::AssemblePresetGo(*loaded, 15);
  ASSERT_TRUE(last);
  EXPECT_EQ(loaded->m_assembled[0], 62);
  // P is the sixth command byte, so it sits at 2 + 5 = 7; for index 15 it is 11 + 0F = 20
  // hexadecimal.
  EXPECT_EQ(loaded->m_assembled[7], 0x20);
}

TEST(AssemblePresetGo, RecomputedChecksumSeesItsOwnPositionAsZero) {
  // With Subtract 0 the checksum covers its own position, which holds 0 while it is computed:
  // every preset's checksum must come out as if its command had been evaluated afresh.
  std::string text = CommonSections();
  // If the common sections no longer held this text, find would return npos and replace would
  // throw, so the test cannot quietly run with the old setting.
  text.replace(text.find("Subtract=1"), 10, "Subtract=0");
  auto loaded = LoadDefinitionText(text + PresetSections({"Addr", "P", "Sum"}), 1);
  // All presets use one loaded definition, so a checksum left over from loading would show. Were
  // preset 1's 11 still in place, index 1 would give 12 + 11 = 23 hexadecimal instead of 12.
  for (int preset = 0; preset < 16; ++preset) {
    ASSERT_TRUE(ptz::AssemblePresetGo(*loaded, preset));
    const uint8_t p = static_cast<uint8_t>(0x11 + preset);
    EXPECT_EQ(loaded->m_assembled[4], p) << preset;  // First 2: the P byte and the Sum byte
  }
}

// The second command has no P, so its EE stays the same and only the tag follows the preset. Index
// 8 is above the count of 4 but within the 16 possible presets: each command still yields a
// record, with its tag and a count of 0.
TEST(AssemblePresetGo, PresetsAboveTheCountGiveEmptyRecords) {
  std::string text = CommonSections();
  text.replace(text.find("[PRESET]\nNo=16"), 14, "[PRESET]\nNo=4");
  auto loaded = LoadDefinitionText(
      text + Section("[Preset Set]", {{"P"}}) +
          Section("[Preset Go]", {{"FF", "Addr", "P", "Sum"}, {"FF", "Addr", "EE", "Sum"}}),
      1);
  ASSERT_EQ(ptz::PresetCount(*loaded), 4);
  std::optional<ptz::AssembledCommand> fourth = ptz::AssemblePresetGo(*loaded, 3);
  ASSERT_TRUE(fourth);
  EXPECT_EQ(Records(*loaded, *fourth),
            (std::vector<Record>{{50, {0xFF, 0x01, 0x14, 0x15}}, {50, {0xFF, 0x01, 0xEE, 0xEF}}}));
  std::optional<ptz::AssembledCommand> ninth = ptz::AssemblePresetGo(*loaded, 8);
  ASSERT_TRUE(ninth);
  EXPECT_EQ(Records(*loaded, *ninth), (std::vector<Record>{{55, {}}, {55, {}}}));
}

TEST(AssemblePresetGo, WithoutAReadablePresetSetThereAreNoPresetGoCommands) {
  auto loaded = LoadDefinitionText(CommonSections() + Section("[Preset Go]", {{"FF", "P"}}));
  EXPECT_EQ(loaded->m_presetGo.m_count, 0);
  std::optional<ptz::AssembledCommand> out = ptz::AssemblePresetGo(*loaded, 0);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->m_length, 0u);
}

// A count of 0 still leaves index 0 within the range, so one empty record tagged 47 comes back,
// two bytes long rather than none.
TEST(AssemblePresetGo, NoPresetsAtAll) {
  std::string text = CommonSections();
  text.replace(text.find("[PRESET]\nNo=16"), 14, "[PRESET]\nNo=0");
  auto loaded = LoadDefinitionText(text + PresetSections({"FF", "P"}));
  std::optional<ptz::AssembledCommand> out = ptz::AssemblePresetGo(*loaded, 0);
  ASSERT_TRUE(out);
  EXPECT_EQ(Records(*loaded, *out), (std::vector<Record>{{47, {}}}));
}

// m_length separates three outcomes: nullopt for a refusal, 0 for an index outside the presets,
// otherwise the command bytes plus the tag and count.
struct PresetBoundCase {
  const char* m_name;
  int m_index;
  int m_bytes;
  int32_t m_addressNumber;
  std::optional<uint32_t> m_length;  // nullopt: refused
};

// A preset command may hold 20 bytes, one more than AssembleCommand accepts, giving 20 + 2 = 22.
// The tokens contain no Addr, so the address cases show that the number is checked even when no
// byte uses it.
TEST(AssemblePresetGo, BoundsAndRefusals) {
  const PresetBoundCase cases[] = {
      {"index 0", 0, 7, 1, 9},
      {"index 15", 15, 7, 1, 9},
      {"index 16 is past the presets", 16, 7, 1, 0},
      {"index -1", -1, 7, 1, 0},
      {"20 bytes fit a preset command", 0, 20, 1, 22},
      {"21 bytes do not", 0, 21, 1, std::nullopt},
      {"no address", 0, 7, 0, std::nullopt},
      {"address past the 16 values", 0, 7, 17, std::nullopt},
  };
  for (const PresetBoundCase& c : cases) {
    std::vector<std::string> tokens(static_cast<size_t>(c.m_bytes), "AB");
    tokens[0] = "P";
    auto loaded = LoadDefinitionText(CommonSections() + PresetSections(tokens), c.m_addressNumber);
    std::optional<ptz::AssembledCommand> out = ptz::AssemblePresetGo(*loaded, c.m_index);
    EXPECT_EQ(out.has_value(), c.m_length.has_value()) << c.m_name;
    if (out && c.m_length) {
      EXPECT_EQ(out->m_length, *c.m_length) << c.m_name;
    }
  }
}

// Here a negative count ends in an empty result, whereas AssembleCommand refuses one.
TEST(AssemblePresetGo, ANegativeFirstCommandGivesNothing) {
  auto loaded = LoadDefinitionText(CommonSections() + Section("[Preset Set]", {{"P"}}) +
                                   "[Preset Go]\nCmd No=1\nCMD 1=-2\n");
  std::optional<ptz::AssembledCommand> out = ptz::AssemblePresetGo(*loaded, 0);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->m_length, 0u);
}

}  // namespace
