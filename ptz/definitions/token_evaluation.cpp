// Turning the token of one byte line into the byte the dome receives.
#include "ptz/definitions/token_evaluation.h"

#include <string>

#include "ptz/definitions/checksum.h"
#include "ptz/definitions/number_formats.h"
#include "ptz/definitions/text_compare.h"

namespace ptz {

namespace {

// The digit of a hexadecimal value as the domes expect it; values above 15 continue the letters.
int HexCharacter(int value) {
  // 10 gives 65, 'A'; 16 gives 71, 'G'.
  return value < 10 ? value + 48 : value + 55;
}

// A speed token "PS1".."PS5" (and TS, ZS) names a level; a speed index of 1..5 overrides it. An
// index outside the five levels names no byte, so the level written in the file is used.
std::optional<uint8_t> SpeedToken(const PtzProtocol& definition, std::string_view token) {
  struct SpeedFamily {
    const char* m_prefix;
    const std::array<uint8_t, kSpeedLevels>* m_speeds;
  };
  const SpeedFamily families[] = {{"PS", &definition.m_panSpeeds},
                                  {"TS", &definition.m_tiltSpeeds},
                                  {"ZS", &definition.m_zoomSpeeds}};
  // Tries each family's names from level 1 up until one equals the whole token. The index
  // overrides only the level, never the family: "TS2" with speed index 4 yields the fourth tilt
  // speed.
  for (const SpeedFamily& family : families) {
    for (int named = 1; named <= kSpeedLevels; ++named) {
      const std::string name = family.m_prefix + std::to_string(named);
      if (!EqualIgnoringCase(token, name)) continue;
      int level = named;
      if (definition.m_speedIndex >= 1 && definition.m_speedIndex <= kSpeedLevels) {
        level = definition.m_speedIndex;
      }
      // Levels count from 1, the array from 0.
      return (*family.m_speeds)[level - 1];
    }
  }
  return std::nullopt;
}

}  // namespace

// The number after the three letters "ADV" picks the formula, with a the dome address and p the
// first preset value.
uint8_t DerivedEncoding(const PtzProtocol& definition, std::string_view token) {
  const std::optional<uint8_t> address = AddressValue(definition);
  // A missing address gives 255 even for the formulas that use only the preset.
  if (token.size() < 4 || !address) return 255;
  const int a = *address;
  const int p = definition.m_presetValues[0];
  int byte = 255;
  switch (ParseDecimal(token.substr(3))) {
    // Formulas 1 to 3 are the address's decimal digits as text: address 123 gives '1', '2' and
    // '3'.
    case 1:
      byte = '0' + a / 100;
      break;
    case 2:
      byte = '0' + (a / 10) % 10;
      break;
    case 3:
      byte = '0' + a % 10;
      break;
    case 4:
      byte = 0xF0 + a % 10;
      break;
    case 5:
      // Hundreds go in the high half and tens in the low half: address 123 gives 0x12.
      byte = (a / 100) * 16 + (a % 100) / 10;
      break;
    case 6:
      byte = '0' + p / 10;
      break;
    case 7:
      byte = '0' + p % 10;
      break;
    case 8:
      // Unlike formula 2 this keeps the hundreds, so from address 100 on the result passes '9':
      // 123 gives 48 + 12 = 60.
      byte = '0' + a / 10;
      break;
    case 9:
      // Formulas 9 and 10 are the two hexadecimal digits of the preset plus 100: preset 5 makes
      // 105, sent as '6' and '9'.
      byte = HexCharacter((p + 100) / 16);
      break;
    case 10:
      byte = HexCharacter((p + 100) % 16);
      break;
    case 11:
      byte = 64 + p / 4;
      break;
    case 12:
      byte = p / 4;
      break;
    case 13:
      byte = p % 4;
      break;
    case 14:
      byte = HexCharacter(p / 16);
      break;
    case 15:
      byte = HexCharacter(p % 16);
      break;
    case 16:
    case 17:
    case 18:
    case 19:
      byte = 128;
      break;
    case 20:
      byte = p + 64;
      break;
    case 21:
      // Addresses repeat after 32: both 1 and 33 give 8.
      byte = (a % 32) * 8;
      break;
    case 22:
      byte = a / 16;
      break;
    case 23:
    case 24:
      byte = 64;
      break;
    case 25:
      // Presets 1 to 3 become 13 to 15, and 4 becomes 7.
      byte = p >= 4 ? p + 3 : p + 12;
      break;
    case 26:
      byte = a + 64;
      break;
    case 27:
      byte = a + 128;
      break;
    case 28:
      byte = p + 32;
      break;
    default:
      byte = 255;
      break;
  }
  // Only the low eight bits remain: formula 27 with address 200 makes 328, sent as 72.
  return static_cast<uint8_t>(byte);
}

// The order of the tests matters: names are tried first, and whatever matches none is read as a
// hexadecimal number. A speed token in a preset section therefore reaches the hexadecimal reading.
TokenValue EvaluateToken(const PtzProtocol& definition, std::string_view token,
                         std::span<const uint8_t, kCommandBytes> bytes, int position,
                         TokenTable table) {
  if (EqualIgnoringCase(token, "Addr")) {
    // Without an address this byte is 0, whereas an "ADV" token gives 255.
    return {AddressValue(definition).value_or(0), TokenKind::kPlain};
  }
  if (table == TokenTable::kCommand) {
    if (std::optional<uint8_t> speed = SpeedToken(definition, token)) {
      return {*speed, TokenKind::kPlain};
    }
  }
  if (EqualIgnoringCase(token, "Sum")) {
    return {SumByte(definition, bytes, position), TokenKind::kSum};
  }
  if (table == TokenTable::kPreset && EqualIgnoringCase(token, "P")) {
    return {definition.m_presetValues[0], TokenKind::kPreset};
  }
  if (StartsWithIgnoringCase(token, "ADV")) {
    return {DerivedEncoding(definition, token), TokenKind::kPlain};
  }
  return {static_cast<uint8_t>(ParseHex(token)), TokenKind::kPlain};
}

}  // namespace ptz
