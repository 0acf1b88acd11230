// Assembling the finished commands of a definition into the records sent to the recorder.
#include "ptz/definitions/command_assembly.h"

#include <algorithm>

namespace ptz {

namespace {

// Appends [tag][count][bytes] at `*length`; the buffer has room for five commands of 20 bytes,
// but the check keeps that a property of this function rather than of its callers.
bool AppendRecord(PtzProtocol& definition, uint8_t tag, const CommandEntry& entry,
                  uint32_t* length) {
  const size_t count = static_cast<size_t>(std::clamp<int>(entry.m_count, 0, kCommandBytes));
  if (*length + 2 + count > definition.m_assembled.size()) return false;
  definition.m_assembled[*length] = tag;
  definition.m_assembled[*length + 1] = static_cast<uint8_t>(count);
  std::copy_n(entry.m_bytes.begin(), count, definition.m_assembled.begin() + *length + 2);
  *length += static_cast<uint32_t>(2 + count);
  return true;
}

std::optional<AssembledCommand> Refuse(PtzProtocol& definition) {
  definition.m_assembled = {};
  return std::nullopt;
}

}  // namespace

uint32_t StopTime(const PtzProtocol& definition) {
  const int given = std::clamp(definition.m_panSpeedCount, 0, kSpeedLevels);
  if (given == 0 || definition.m_addressNumber < 1) return 0;
  const int number = std::min(definition.m_addressNumber, given);
  return definition.m_panTiltStopTimes[number - 1];
}

std::optional<AssembledCommand> AssembleCommand(PtzProtocol& definition, const CommandList& list,
                                                uint8_t tag) {
  definition.m_assembled = {};
  if (definition.m_loadFailed != 0) return std::nullopt;
  AssembledCommand result;
  const int commands = std::clamp(list.m_count, 0, kCommandsPerList);
  for (int k = 0; k < commands; ++k) {
    const CommandEntry& entry = list.m_entries[k];
    if (!AddressValue(definition) || entry.m_count >= kCommandBytes || entry.m_count < 0) {
      return Refuse(definition);
    }
    if (!AppendRecord(definition, tag, entry, &result.m_length)) return Refuse(definition);
    result.m_stopTime = StopTime(definition);
    result.m_interval = definition.m_commandInterval;
  }
  return result;
}

std::optional<AssembledCommand> AssembleAdvance(PtzProtocol& definition, int entry) {
  if (entry < 0 || entry > definition.m_advanceCount || entry >= kAdvanceEntries) {
    return Refuse(definition);
  }
  return AssembleCommand(definition, definition.m_advanceLists[entry],
                         static_cast<uint8_t>(CommandTag::kAdvance));
}

std::optional<AssembledCommand> AssemblePresetGo(PtzProtocol& definition, int preset_index) {
  definition.m_assembled = {};
  AssembledCommand result;
  result.m_interval = definition.m_commandInterval;
  const PresetCommandList& list = definition.m_presetGo;
  if (preset_index < 0 || preset_index >= kPresets) return result;
  if (list.m_count >= 1 && list.m_entries[0][preset_index].m_count < 0) return result;
  const uint8_t tag = static_cast<uint8_t>(kPresetGoTagBase + preset_index + 1);
  const int commands = std::clamp(list.m_count, 0, kCommandsPerList);
  for (int k = 0; k < commands; ++k) {
    const CommandEntry& entry = list.m_entries[k][preset_index];
    // Preset commands may use all 20 bytes, but none more, and a camera without an address
    // gets no preset command in place of the other commands it is refused.
    if (!AddressValue(definition) || entry.m_count > kCommandBytes || entry.m_count < 0) {
      return Refuse(definition);
    }
    if (!AppendRecord(definition, tag, entry, &result.m_length)) return Refuse(definition);
    result.m_stopTime = StopTime(definition);
  }
  return result;
}

}  // namespace ptz
