// Evaluation of byte tokens, the derived encodings and the checksum methods.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ptz/definitions/checksum.h"
#include "ptz/definitions/ptz_protocol.h"
#include "ptz/definitions/token_evaluation.h"

namespace {

using ptz::TokenTable;

// A definition as the loader leaves it for a camera at address number 1 with the given address
// value: pan speeds 0x20, 0x21, ..., tilt speeds 0x30..., zoom speeds 0x40..., first preset P.
ptz::PtzProtocol Definition(uint8_t address_value, uint8_t first_preset = 5) {
  ptz::PtzProtocol definition;
  definition.m_addressNumber = 1;
  // Slot 0 belongs to address number 1. The number selects the slot and the value is what goes
  // into the bytes, so Definition(123) still has address number 1 but sends 0x7B.
  definition.m_addressValues[0] = address_value;
  definition.m_presetValues[0] = first_preset;
  for (int i = 0; i < ptz::kSpeedLevels; ++i) {
    definition.m_panSpeeds[i] = static_cast<uint8_t>(0x20 + i);
    definition.m_tiltSpeeds[i] = static_cast<uint8_t>(0x30 + i);
    definition.m_zoomSpeeds[i] = static_cast<uint8_t>(0x40 + i);
  }
  definition.m_checksum = ptz::ChecksumMethod{5};
  definition.m_checksumSelect = 5;
  definition.m_checksumFirst = 2;
  definition.m_checksumSubtract = 1;
  return definition;
}

// Evaluates the tokens one after the other into a command, as the loader does.
std::vector<uint8_t> Evaluate(const ptz::PtzProtocol& definition,
                              const std::vector<std::string>& tokens,
                              TokenTable table = TokenTable::kCommand) {
  // Bytes not yet evaluated are 0. The position passed to EvaluateToken counts from 1, while the
  // array index counts from 0.
  std::array<uint8_t, ptz::kCommandBytes> bytes{};
  for (size_t j = 0; j < tokens.size(); ++j) {
    // Each byte is stored before the next token is evaluated, because a Sum token reads the bytes
    // already in the command.
    bytes[j] =
        ptz::EvaluateToken(definition, tokens[j], bytes, static_cast<int>(j + 1), table).m_byte;
  }
  return {bytes.begin(), bytes.begin() + tokens.size()};
}

// The sum starts at byte 2 and so leaves out FF: 01 + 00 + 04 + 20 + 00 = 25.
TEST(EvaluateToken, PelcoStyleCommand) {
  ptz::PtzProtocol definition = Definition(1);
  EXPECT_EQ(Evaluate(definition, {"FF", "Addr", "00", "04", "PS1", "00", "Sum"}),
            (std::vector<uint8_t>{0xFF, 0x01, 0x00, 0x04, 0x20, 0x00, 0x25}));
}

// A speed index from 1 to 5 replaces the level written in the token; other values leave the
// token's own level in force.
struct TokenCase {
  const char* m_token;
  int32_t m_speedIndex;
  uint8_t m_byte;
};

TEST(EvaluateToken, TokensOfCommandSections) {
  // PS5 with index 3 gives level 3, 0x22, while indexes 6 and -1 are out of range and change
  // nothing. Level 6 does not exist and gives 0. "AddrX" is no address token, so it is read as
  // hexadecimal up to the r: 0xADD, of which the low byte 0xDD remains. SUM at position 1 has an
  // empty range, since the sum would start at byte 2.
  const TokenCase cases[] = {
      {"ADDR", 0, 0x7B}, {"addr", 0, 0x7B},  {"PS1", 0, 0x20}, {"PS5", 0, 0x24}, {"ps5", 3, 0x22},
      {"PS1", 3, 0x22},  {"TS2", 0, 0x31},   {"TS4", 5, 0x34}, {"ZS5", 1, 0x40}, {"PS6", 0, 0x00},
      {"PS1", 6, 0x20},  {"PS5", -1, 0x24},  {"3f", 0, 0x3F},  {"1FF", 0, 0xFF}, {"P", 0, 0x00},
      {"G0", 0, 0x00},   {"AddrX", 0, 0xDD}, {"ADV", 0, 0xFF}, {"SUM", 0, 0x00},
  };
  for (const TokenCase& c : cases) {
    ptz::PtzProtocol definition = Definition(123);
    definition.m_speedIndex = c.m_speedIndex;
    std::array<uint8_t, ptz::kCommandBytes> bytes{};
    EXPECT_EQ(ptz::EvaluateToken(definition, c.m_token, bytes, 1, TokenTable::kCommand).m_byte,
              c.m_byte)
        << c.m_token << " speed index " << c.m_speedIndex;
  }
}

TEST(EvaluateToken, SpeedIndexThreeMakesEveryPanSpeedTokenLevelThree) {
  ptz::PtzProtocol definition = Definition(1);
  definition.m_speedIndex = 3;
  EXPECT_EQ(Evaluate(definition, {"PS1", "PS5", "TS1", "ZS5"}),
            (std::vector<uint8_t>{0x22, 0x22, 0x32, 0x42}));
}

// The table decides which names are known: P has a value here but is 0 in a command section, and
// PS1 is the reverse. Addr and Sum work in both, and the last check sums 02 + 31 = 33.
TEST(EvaluateToken, PresetSectionsKnowPButNoSpeeds) {
  ptz::PtzProtocol definition = Definition(2, 0x31);
  std::array<uint8_t, ptz::kCommandBytes> bytes{};
  const ptz::TokenValue preset = ptz::EvaluateToken(definition, "p", bytes, 3, TokenTable::kPreset);
  EXPECT_EQ(preset.m_byte, 0x31);
  EXPECT_EQ(preset.m_kind, ptz::TokenKind::kPreset);
  EXPECT_EQ(ptz::EvaluateToken(definition, "PS1", bytes, 3, TokenTable::kPreset).m_byte, 0);
  EXPECT_EQ(ptz::EvaluateToken(definition, "Sum", bytes, 3, TokenTable::kPreset).m_kind,
            ptz::TokenKind::kSum);
  EXPECT_EQ(Evaluate(definition, {"FF", "Addr", "P", "Sum"}, TokenTable::kPreset),
            (std::vector<uint8_t>{0xFF, 0x02, 0x31, 0x33}));
}

// Numbers 0, -1 and 17 fall outside the 16 address slots. A plain Addr then gives 0, but the
// derived tokens give 0xFF, even ADV16, which is 128 for address 123 in the table below.
TEST(EvaluateToken, AddressTokensWithoutAUsableAddress) {
  for (int32_t number : {0, -1, 17}) {
    ptz::PtzProtocol definition = Definition(123);
    definition.m_addressNumber = number;
    EXPECT_EQ(Evaluate(definition, {"Addr", "ADV3", "ADV16", "ADV7"}),
              (std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0xFF}))
        << number;
  }
}

// The encoding number, the address value and first preset value it works on, and the byte
// expected.
struct DerivedCase {
  int m_n;
  uint8_t m_address;
  uint8_t m_preset;
  uint8_t m_byte;
};

TEST(DerivedEncoding, EveryEncoding) {
  // Address 123 supplies its decimal digits as characters for encodings 1 to 3, and preset 0x05
  // its two hexadecimal digits for 14 and 15. Encodings 17 to 19 use differing inputs to show that
  // 128 does not depend on them. The wrapping rows can be checked by hand: encoding 20 gives 5 +
  // 64 = 69, and 240 + 64 = 304 is kept as 0x30. Numbers 0 and 29 give 255, as ADV without a
  // number does.
  const DerivedCase cases[] = {
      {1, 123, 5, '1'},
      {2, 123, 5, '2'},
      {3, 123, 5, '3'},
      {4, 123, 5, 0xF3},
      {5, 123, 5, 0x12},
      {6, 123, 5, '0'},
      {7, 123, 5, '5'},
      {8, 123, 5, '0' + 12},
      {9, 123, 5, '6'},
      {10, 123, 5, '9'},
      {11, 123, 5, 0x41},
      {12, 123, 5, 1},
      {13, 123, 5, 1},
      {14, 123, 5, '0'},
      {15, 123, 5, '5'},
      {16, 123, 5, 128},
      {17, 9, 1, 128},
      {18, 0, 0, 128},
      {19, 255, 255, 128},
      {20, 123, 5, 69},
      {21, 123, 5, 0xD8},
      {22, 123, 5, 7},
      {23, 1, 1, 64},
      {24, 200, 9, 64},
      {25, 123, 5, 8},
      {25, 123, 3, 15},
      {26, 123, 5, 187},
      {27, 123, 5, 251},
      {28, 123, 5, 37},
      {29, 123, 5, 255},
      {0, 123, 5, 255},
      // Hexadecimal characters past 15 continue the letters; results are kept modulo 256.
      {9, 0, 0xF0, 'L'},
      {10, 0, 0xF0, '4'},
      {14, 0, 0xF0, 'F'},
      {15, 0, 0xAB, 'B'},
      {20, 0, 0xF0, 0x30},
      {27, 0xF0, 0, 0x70},
      {11, 0, 0xFF, 0x7F},
  };
  for (const DerivedCase& c : cases) {
    ptz::PtzProtocol definition = Definition(c.m_address, c.m_preset);
    const std::string token = "ADV" + std::to_string(c.m_n);
    EXPECT_EQ(ptz::DerivedEncoding(definition, token), c.m_byte) << token;
  }
}

struct ChecksumCase {
  uint32_t m_method;
  uint8_t m_overBytes;  // over 10 20 70 (sum A0, exclusive or 40)
  uint8_t m_overNone;
};

TEST(Checksum, EveryMethodOverBytesAndOverNone) {
  // With the sum A0, methods 1, 2 and 10 give its complement 5F, method 3 its negative 60, and
  // methods 5 and 6 the sum itself. Method 4 gives the exclusive or, 40, and method 8 the
  // complement of that, BF.
  const ChecksumCase cases[] = {
      {1, 0x5F, 0xFF},  {2, 0x5F, 0xFF},  {10, 0x5F, 0xFF}, {3, 0x60, 0x00}, {4, 0x40, 0x00},
      {5, 0xA0, 0x00},  {6, 0xA0, 0x00},  {7, 0x20, 0x00},  {8, 0xBF, 0xFF}, {9, 0x80, 0x20},
      {11, 0xBF, 0xFF}, {12, 0x05, 0xA5}, {13, 0x00, 0x00}, {0, 0x00, 0x00},
  };
  const std::array<uint8_t, 4> bytes = {0x10, 0x20, 0x70, 0x99};
  for (const ChecksumCase& c : cases) {
    // First and last count from 1 and both are included, so 1 to 3 leaves out the 0x99. In the
    // next check last lies before first, which means no bytes.
    EXPECT_EQ(ptz::Checksum(c.m_method, bytes, 1, 3), c.m_overBytes) << c.m_method;
    EXPECT_EQ(ptz::Checksum(c.m_method, bytes, 3, 2), c.m_overNone) << c.m_method;
  }
}

TEST(Checksum, MethodElevenSetsTheBitsThatAnEvenNumberOfBytesHave) {
  const std::array<uint8_t, 1> one = {0x0F};
  EXPECT_EQ(ptz::Checksum(11, one, 1, 1), 0xF0);
  EXPECT_EQ(ptz::Checksum(11, one, 1, 0), 0xFF);
  const std::array<uint8_t, 3> three = {0x01, 0x03, 0x80};  // bit 0 twice, bit 1 once, bit 7 once
  // The exclusive or of the three bytes is 0x82, and its complement is 0x7D. With no bytes every
  // bit has been seen zero times, which is even, hence the 0xFF above.
  EXPECT_EQ(ptz::Checksum(11, three, 1, 3), 0x7D);
}

TEST(Checksum, TheRangeStaysInsideTheCommand) {
  const std::array<uint8_t, 3> bytes = {0x01, 0x02, 0x04};
  EXPECT_EQ(ptz::Checksum(5, bytes, -5, 2), 0x03);  // a First below 1 starts at byte 1
  EXPECT_EQ(ptz::Checksum(5, bytes, 2, 99), 0x06);
  // First is raised to 1 while last stays 0, so the range is empty and the complement of 0
  // remains.
  EXPECT_EQ(ptz::Checksum(1, bytes, 0, 0), 0xFF);
}

struct RangeCase {
  int32_t m_first;
  int32_t m_subtract;
  uint8_t m_sum;  // method 5 over bytes 01 02 04 08, Sum at position 5
};

TEST(SumByte, CoversFirstThroughPositionMinusSubtract) {
  // The last byte covered is 5 minus Subtract. With First 1 and Subtract 2 that is byte 3, so 01 +
  // 02 + 04 = 07; with First 3 and Subtract 4 it is byte 1, before the start, so the sum is 0.
  const RangeCase cases[] = {
      {1, 1, 0x0F}, {2, 1, 0x0E},  {1, 2, 0x07}, {1, 0, 0x0F},   // own position holds 0
      {0, 1, 0x0F}, {-9, 1, 0x0F}, {5, 1, 0x00}, {1, -3, 0x0F},  // later bytes count as 0
      {3, 4, 0x00},
  };
  for (const RangeCase& c : cases) {
    ptz::PtzProtocol definition = Definition(1);
    definition.m_checksumFirst = c.m_first;
    definition.m_checksumSubtract = c.m_subtract;
    // Bytes 5 and 6 hold leftovers on purpose: if SumByte read its own or a later position, 0x55
    // or 0x66 would show up in the result.
    std::array<uint8_t, ptz::kCommandBytes> bytes = {0x01, 0x02, 0x04, 0x08, 0x55, 0x66};
    EXPECT_EQ(ptz::SumByte(definition, bytes, 5), c.m_sum)
        << "First " << c.m_first << " Subtract " << c.m_subtract;
  }
}

TEST(SumByte, WithoutAChecksumMethodTheSumByteIsZero) {
  ptz::PtzProtocol definition = Definition(1);
  // Only the method is removed. First, Subtract and m_checksumSelect keep their values, so it is
  // the empty optional that makes the byte 0.
  definition.m_checksum.reset();
  EXPECT_EQ(Evaluate(definition, {"FF", "01", "Sum"}), (std::vector<uint8_t>{0xFF, 0x01, 0x00}));
}

}  // namespace
