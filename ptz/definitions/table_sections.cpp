// Readers of the definition sections that fill tables: support flags, addresses, speeds, baud
// rates, checksum and preset values.
#include "ptz/definitions/table_sections.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "ptz/definitions/number_formats.h"
#include "ptz/definitions/text_compare.h"

namespace ptz {

namespace {

constexpr std::string_view kSupportKeys[kSupportFlags] = {
    "ZOOM",     "FOCUS", "HOME",     "AUTO FOCUS", "AUX",
    "POSITION", "OSD",   "PT SPEED", "AUTO SPEED", "ZOOM SPEEDD",
    "PRESET",   "AUTO",  "TILT",     "PAN",        "MOVE_CON_CMD"};

std::string Indexed(std::string_view format_head, int index, std::string_view tail = {}) {
  return std::string(format_head) + std::to_string(index) + std::string(tail);
}

// A count read from the file, held to the entries the record has: the entries past the table
// could never be used, and a count that says otherwise would lead a later reader outside it.
int32_t Fitted(int32_t count, int limit) {
  return std::clamp(count, 0, limit);
}

// Reads "Speed No" levels of speed bytes with keys "<head><i><tail>" in hexadecimal.
bool ReadSpeedBytes(DefinitionFile& file, std::string_view head, std::string_view tail, int count,
                    std::array<uint8_t, kSpeedLevels>* speeds) {
  for (int level = 1; level <= count; ++level) {
    std::optional<std::string> value = file.FindKeyInSection(Indexed(head, level, tail));
    if (!value) return false;
    (*speeds)[level - 1] = static_cast<uint8_t>(ParseHex(*value));
  }
  return true;
}

// The stop time is how long a tapped button keeps the dome moving before the stop command; the
// sending thread sleeps that long, so a negative or absurd value must not turn into weeks.
bool ReadStopTimes(DefinitionFile& file, int count, std::array<uint32_t, kSpeedLevels>* times) {
  for (int level = 1; level <= count; ++level) {
    std::optional<std::string> value = file.FindKeyInSection(Indexed("STOP TIME ", level));
    if (!value) return false;
    (*times)[level - 1] = static_cast<uint32_t>(
        std::clamp<int32_t>(ParseDecimal(*value), 0, static_cast<int32_t>(kMaxStopTime)));
  }
  return true;
}

}  // namespace

bool ReadSupportSection(DefinitionFile& file, PtzProtocol* definition) {
  if (!file.FindSection("[Is SUPPLE]")) return false;
  DefinitionLine line;
  while (file.NextKeyLine(&line)) {
    for (int flag = 0; flag < kSupportFlags; ++flag) {
      if (EqualIgnoringCase(line.m_key, kSupportKeys[flag])) {
        definition->m_support[flag] = ParseDecimal(line.m_value);
      }
    }
  }
  return true;
}

bool ReadAddressSection(DefinitionFile& file, PtzProtocol* definition) {
  if (!file.FindSection("[ADDR]")) return false;
  std::optional<std::string> count = file.FindKey("No");
  if (!count) return false;
  // Addresses past the 16 of the record are dropped; the first 16 stay usable.
  definition->m_addressCount = Fitted(ParseDecimal(*count), kAddresses);
  for (int i = 1; i <= definition->m_addressCount; ++i) {
    std::optional<std::string> value = file.FindKeyInSection(Indexed("ADDR VALUE ", i));
    if (!value) return false;
    definition->m_addressValues[i - 1] = static_cast<uint8_t>(ParseHex(*value));
  }
  return true;
}

bool ReadPanTiltSpeedSection(DefinitionFile& file, PtzProtocol* definition) {
  if (!file.FindSection("[PT SPEED]")) return false;
  std::optional<std::string> count = file.FindKey("Speed No");
  if (!count) return false;
  std::optional<std::string> command_bytes = file.FindKeyInSection("Cmd Byte No");
  if (!command_bytes || ParseDecimal(*command_bytes) == 0) return false;
  // Levels past the five of the record are dropped.
  const int levels = Fitted(ParseDecimal(*count), kSpeedLevels);
  definition->m_panSpeedCount = levels;
  definition->m_tiltSpeedCount = levels;
  return ReadSpeedBytes(file, "PAN SPEED LOW ", " CMD 1", levels, &definition->m_panSpeeds) &&
         ReadSpeedBytes(file, "TILT SPEED LOW ", " CMD 1", levels, &definition->m_tiltSpeeds) &&
         ReadStopTimes(file, levels, &definition->m_panTiltStopTimes);
}

bool ReadBaudRateSection(DefinitionFile& file, PtzProtocol* definition) {
  if (!file.FindSection("[BAUD RATE]")) return false;
  std::optional<std::string> count = file.FindKey("No");
  if (!count) return false;
  definition->m_baudCount = Fitted(ParseDecimal(*count), kBaudRates);
  for (int i = 1; i <= definition->m_baudCount; ++i) {
    std::optional<std::string> value = file.FindKeyInSection(Indexed("BAUD ", i));
    if (!value) return false;
    definition->m_baudRates[i - 1] = static_cast<uint32_t>(ParseDecimal(*value));
  }
  return true;
}

bool ReadChecksumSection(DefinitionFile& file, PtzProtocol* definition) {
  const bool found = file.FindSection("[CHECKSUM]");
  DefinitionLine line;
  while (found && file.NextKeyLine(&line)) {
    // "First 2" is a key of its own (the lengths differ) and is not used.
    if (EqualIgnoringCase(line.m_key, "Sel")) {
      definition->m_checksumSelect = ParseDecimal(line.m_value);
    } else if (EqualIgnoringCase(line.m_key, "First")) {
      definition->m_checksumFirst = ParseDecimal(line.m_value);
    } else if (EqualIgnoringCase(line.m_key, "Subtract")) {
      definition->m_checksumSubtract = ParseDecimal(line.m_value);
    }
  }
  if (definition->m_checksumSelect != 0) {
    definition->m_checksum = ChecksumMethod{static_cast<uint32_t>(definition->m_checksumSelect)};
  }
  return found;
}

bool ReadZoomSpeedSection(DefinitionFile& file, PtzProtocol* definition) {
  if (!file.FindSection("[ZOOM SPEED]")) return false;
  std::optional<std::string> count = file.FindKey("Speed No");
  if (!count) return false;
  definition->m_zoomSpeedCount = Fitted(ParseDecimal(*count), kSpeedLevels);
  return ReadSpeedBytes(file, "ZOOM SPEED LOW ", " CMD 1", definition->m_zoomSpeedCount,
                        &definition->m_zoomSpeeds) &&
         ReadStopTimes(file, definition->m_zoomSpeedCount, &definition->m_zoomStopTimes);
}

bool ReadPresetValueSection(DefinitionFile& file, PtzProtocol* definition) {
  if (!file.FindSection("[PRESET]")) return false;
  std::optional<std::string> count = file.FindKey("No");
  if (!count) return false;
  definition->m_presetCount = std::min(ParseDecimal(*count), kPresets);
  for (int i = 1; i <= definition->m_presetCount; ++i) {
    std::optional<std::string> value = file.FindKeyInSection(Indexed("PRESET ", i));
    if (!value) return false;
    definition->m_presetValues[i - 1] = static_cast<uint8_t>(ParseHex(*value));
  }
  return true;
}

}  // namespace ptz
