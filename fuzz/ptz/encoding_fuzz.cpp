// Tokens and definition tables into EvaluateToken, the checksums, preset expansion and assembly.
//
// Input: a 48-byte header (address number, speed index, checksum method, First, Subtract,
// preset count, 16 address values, 16 preset values, 5 pan, 5 tilt and 5 zoom speeds, table
// byte), then byte tokens separated by line feeds.
#include <array>
#include <cstdint>
#include <string_view>

#include "fuzz/ptz/assembly_check.h"
#include "ptz/definitions/checksum.h"
#include "ptz/definitions/command_reading.h"
#include "ptz/definitions/token_evaluation.h"

namespace {

// Builds a definition directly from input bytes, without the file loader, and drives token
// evaluation, checksum, preset expansion and assembly with it. The tokens fill one entry, which is
// then copied into the home and preset lists, so the positions noted while reading fit the bytes
// being expanded. Wrong results are caught by the aborts behind AssembleEverything().
constexpr size_t kHeader = 48;

ptz::PtzProtocol Definition(const uint8_t* h) {
  ptz::PtzProtocol definition;
  definition.m_addressNumber = static_cast<int8_t>(h[0]);
  definition.m_speedIndex = static_cast<int8_t>(h[1]);
  // A zero byte leaves m_checksum at its default; other values are cast unchecked, whether or not
  // they name a method.
  if (h[2] != 0) definition.m_checksum = ptz::ChecksumMethod{h[2]};
  definition.m_checksumSelect = h[2];
  definition.m_checksumFirst = static_cast<int8_t>(h[3]);
  definition.m_checksumSubtract = static_cast<int8_t>(h[4]);
  // The remainder keeps the sign, giving -16 to 16, so negative counts are tried too: byte 0xFF is
  // -1 and stays -1.
  definition.m_presetCount = static_cast<int8_t>(h[5]) % 17;
  for (int i = 0; i < 16; ++i) definition.m_addressValues[i] = h[6 + i];
  for (int i = 0; i < 16; ++i) definition.m_presetValues[i] = h[22 + i];
  for (int i = 0; i < 5; ++i) {
    definition.m_panSpeeds[i] = h[38 + i];
    // All three tables come from bytes 38 to 42, and the XOR makes them differ: a pan speed of
    // 0x10 gives tilt 0x45 and zoom 0xBA.
    definition.m_tiltSpeeds[i] = h[38 + i] ^ 0x55;
    definition.m_zoomSpeeds[i] = h[38 + i] ^ 0xAA;
  }
  definition.m_panSpeedCount = h[43] % 8;
  definition.m_commandInterval = ptz::kCommandInterval;
  return definition;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  ptz::PtzProtocol definition = Definition(data);
  const ptz::TokenTable table = data[44] & 1 ? ptz::TokenTable::kPreset : ptz::TokenTable::kCommand;
  const int8_t declared_count = static_cast<int8_t>(data[45]);

  std::string_view tokens(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
  ptz::CommandEntry entry;
  int preset_position = 0;
  int sum_position = 0;
  int position = 0;
  while (!tokens.empty() && position < ptz::kCommandBytes) {
    const size_t end = std::min(tokens.find('\n'), tokens.size());
    const std::string_view token = tokens.substr(0, end);
    // The last token may lack a line feed; end + 1 would then exceed the size, which remove_prefix
    // does not allow.
    tokens.remove_prefix(std::min(end + 1, tokens.size()));
    // Positions count from 1, so the byte is stored at position - 1 and 0 is left to mean that no
    // such token was seen.
    ++position;
    const ptz::TokenValue value =
        ptz::EvaluateToken(definition, token, entry.m_bytes, position, table);
    entry.m_bytes[position - 1] = value.m_byte;
    if (value.m_kind == ptz::TokenKind::kPreset) preset_position = position;
    if (value.m_kind == ptz::TokenKind::kSum) sum_position = position;
  }
  // Independent of how many tokens were read, so it can be negative or too large.
  entry.m_count = declared_count;

  ptz::Checksum(data[2], entry.m_bytes, static_cast<int8_t>(data[46]),
                static_cast<int8_t>(data[47]));

  // The shift works on the unsigned byte, giving 0 to 15: 0xA3 makes this count 10, while
  // declared_count is -93.
  definition.m_home.m_count = static_cast<int8_t>(data[45] >> 4);
  for (ptz::CommandEntry& slot : definition.m_home.m_entries) slot = entry;
  definition.m_presetGo.m_count = definition.m_home.m_count;
  for (auto& presets : definition.m_presetGo.m_entries) presets[0] = entry;
  // Runs from 0 to one past kCommandsPerList, to try numbers just outside the list as well.
  for (int command = 0; command <= ptz::kCommandsPerList + 1; ++command) {
    ptz::ExpandPresets(definition, preset_position, sum_position, &definition.m_presetGo, command);
  }
  definition.m_advanceCount = static_cast<int8_t>(data[46]);
  fuzzing::AssembleEverything(definition);
  return 0;
}
