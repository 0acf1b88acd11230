// Reading the command sections of a definition into finished command lists.
#include "ptz/definitions/command_reading.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "ptz/definitions/checksum.h"
#include "ptz/definitions/number_formats.h"
#include "ptz/definitions/token_evaluation.h"

namespace ptz {

namespace {

std::string CommandKey(int command) {
  return "CMD " + std::to_string(command);
}

std::string ByteKey(const std::string& command_key, int byte) {
  return command_key + "_" + std::to_string(byte);
}

// The byte count is kept in a signed byte as the record has it; counts beyond its range are
// held at its ends, so that an absurd count stays absurd instead of wrapping into a sendable one.
int8_t ByteCount(const std::string& value) {
  return static_cast<int8_t>(std::clamp<int32_t>(
      ParseDecimal(value), std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()));
}

// Where the last "P" and "Sum" tokens of a command stood (1-based; 0 = none).
struct TokenPositions {
  int m_preset = 0;
  int m_sum = 0;
};

// Reads command `command` of the current section into `entry`: its byte count from the key
// "CMD k" searched from the section start, then its byte lines, which follow in increasing
// order. Bytes past the 20 of an entry are not read; such a command is never sent. False when a
// search fails.
bool ReadCommand(DefinitionFile& file, const PtzProtocol& definition, int command, TokenTable table,
                 CommandEntry* entry, TokenPositions* positions) {
  const std::string command_key = CommandKey(command);
  std::optional<std::string> count = file.FindKeyInSection(command_key);
  if (!count) return false;
  entry->m_count = ByteCount(*count);
  const int readable = std::min<int>(entry->m_count, kCommandBytes);
  for (int byte = 1; byte <= readable; ++byte) {
    std::optional<std::string> token = file.FindKey(ByteKey(command_key, byte));
    if (!token) return false;
    TokenValue value = EvaluateToken(definition, *token, entry->m_bytes, byte, table);
    entry->m_bytes[byte - 1] = value.m_byte;
    if (value.m_kind == TokenKind::kPreset) positions->m_preset = byte;
    if (value.m_kind == TokenKind::kSum) positions->m_sum = byte;
  }
  return true;
}

}  // namespace

bool ReadCommandSection(DefinitionFile& file, std::string_view header,
                        const PtzProtocol& definition, CommandList* list, OnFailure on_failure) {
  *list = CommandList{};
  if (!file.FindSection(header)) return false;
  std::optional<std::string> count = file.FindKey("Cmd No");
  if (!count) return false;
  const uint32_t commands = ParseHex(*count);
  if (commands > kCommandsPerList) return false;
  list->m_count = static_cast<int32_t>(commands);
  for (int command = 1; command <= list->m_count; ++command) {
    TokenPositions positions;
    if (!ReadCommand(file, definition, command, TokenTable::kCommand, &list->m_entries[command - 1],
                     &positions)) {
      if (on_failure == OnFailure::kClear) {
        *list = CommandList{};
      } else {
        list->m_entries[command - 1] = CommandEntry{};
        list->m_count = command - 1;
      }
      return false;
    }
  }
  return true;
}

void ExpandPresets(const PtzProtocol& definition, int preset_position, int sum_position,
                   PresetCommandList* list, int command) {
  if (command < 1 || command > kCommandsPerList) return;
  std::array<CommandEntry, kPresets>& presets = list->m_entries[command - 1];
  const int count = std::clamp(definition.m_presetCount, 0, kPresets);
  for (int preset = 2; preset <= count; ++preset) {
    CommandEntry& entry = presets[preset - 1];
    entry = presets[0];
    if (preset_position >= 1 && preset_position <= kCommandBytes) {
      entry.m_bytes[preset_position - 1] = definition.m_presetValues[preset - 1];
    }
    if (definition.m_checksum && sum_position >= 1 && sum_position <= kCommandBytes) {
      entry.m_bytes[sum_position - 1] = SumByte(definition, entry.m_bytes, sum_position);
    }
  }
  // A preset the definition does not have is not sent as if it were preset 1.
  for (int preset = count + 1; preset <= kPresets; ++preset) {
    presets[preset - 1] = CommandEntry{};
  }
}

bool ReadPresetSection(DefinitionFile& file, std::string_view header, const PtzProtocol& definition,
                       PresetCommandList* list) {
  *list = PresetCommandList{};
  if (!file.FindSection(header)) return false;
  std::optional<std::string> count = file.FindKey("Cmd No");
  if (!count) return false;
  const int32_t commands = ParseDecimal(*count);
  // More commands than the record holds: the list is refused, but this is no failed search, so
  // the other preset section is still read.
  if (commands > kCommandsPerList) return true;
  list->m_count = std::max(commands, 0);
  for (int command = 1; command <= list->m_count; ++command) {
    TokenPositions positions;
    if (!ReadCommand(file, definition, command, TokenTable::kPreset,
                     &list->m_entries[command - 1][0], &positions)) {
      list->m_entries[command - 1] = {};
      list->m_count = command - 1;
      return false;
    }
    ExpandPresets(definition, positions.m_preset, positions.m_sum, list, command);
  }
  return true;
}

}  // namespace ptz
