// Loading the definition of a dome protocol for one camera.
#include "ptz/definitions/protocol_loader.h"

#include <optional>

#include "ptz/definitions/advance_entries.h"
#include "ptz/definitions/command_reading.h"
#include "ptz/definitions/protocol_index.h"
#include "ptz/definitions/table_sections.h"

namespace ptz {

namespace {

// Turns a protocol name into a filled PtzProtocol for one camera. The index supplies the file
// name, then one open DefinitionFile is passed through the section readers, each of which searches
// for its own header and writes into the same record. The support flags are read first because
// they decide which preset, movement and stop sections are read later. Failing to find or open the
// file marks the record as failed, while a section that cannot be read does not.
struct StartSection {
  const char* m_header;
  StartList m_list;
  Support m_flag;
};

// The movement sections in the order they are read.
constexpr StartSection kStartSections[] = {
    {"[Pan Right Start]", StartList::kPanRight, Support::kPan},
    {"[Pan Left Start]", StartList::kPanLeft, Support::kPan},
    {"[Tilt Up Start]", StartList::kTiltUp, Support::kTilt},
    {"[Tilt Down Start]", StartList::kTiltDown, Support::kTilt},
    {"[Zoom In Start]", StartList::kZoomIn, Support::kZoom},
    {"[Zoom Out Start]", StartList::kZoomOut, Support::kZoom},
    {"[Focus Near Start]", StartList::kFocusNear, Support::kFocus},
    {"[Focus Far Start]", StartList::kFocusFar, Support::kFocus},
};

struct StopSection {
  const char* m_header;
  StopList m_list;
  Support m_flag;
};

// One stop list serves both directions of an axis, so these four rows answer to the eight start
// rows.
constexpr StopSection kStopSections[] = {
    {"[Pan Stop]", StopList::kPan, Support::kPan},
    {"[Tilt Stop]", StopList::kTilt, Support::kTilt},
    {"[Zoom Stop]", StopList::kZoom, Support::kZoom},
    {"[Focus Stop]", StopList::kFocus, Support::kFocus},
};

// "[PRESET]", "[Preset Set]" and "[Preset Go]" are one step that ends at its first failure.
void ReadPresetSections(DefinitionFile& file, PtzProtocol* definition) {
  // With "No" at 3 but no "PRESET 3" line, this fails after storing two values: the count stays 3
  // and both preset command lists stay empty.
  if (!ReadPresetValueSection(file, definition)) return;
  if (!ReadPresetSection(file, "[Preset Set]", *definition, &definition->m_presetSet)) return;
  ReadPresetSection(file, "[Preset Go]", *definition, &definition->m_presetGo);
}

void ReadCommandSections(DefinitionFile& file, PtzProtocol* definition) {
  for (const StartSection& section : kStartSections) {
    // Any nonzero flag lets the section be read, so a flag of 2 fills its lists even though the
    // support queries, which want exactly 1, answer false.
    if (definition->Flag(section.m_flag) == 0) continue;
    ReadCommandSection(file, section.m_header, *definition, &definition->Start(section.m_list),
                       OnFailure::kKeepComplete);
  }
  if (definition->Flag(Support::kAutoFocus) != 0) {
    ReadCommandSection(file, "[Auto Focus]", *definition, &definition->m_autoFocus,
                       OnFailure::kKeepComplete);
  }
  if (definition->Flag(Support::kHome) != 0) {
    ReadCommandSection(file, "[Home]", *definition, &definition->m_home, OnFailure::kKeepComplete);
  }
  if (definition->Flag(Support::kAuto) != 0) ReadAdvanceEntries(file, definition);
  for (const StopSection& section : kStopSections) {
    if (definition->Flag(section.m_flag) == 0) continue;
    ReadCommandSection(file, section.m_header, *definition, &definition->Stop(section.m_list),
                       OnFailure::kClear);
  }
}

}  // namespace

// The whole record is replaced before the parameters are stored, since the section readers leave
// alone what they do not find and values of an earlier load would otherwise remain.
void ResetPtzProtocol(PtzProtocol* definition, int32_t address_number, int32_t speed_index,
                      uint32_t full_definition) {
  *definition = PtzProtocol{};
  definition->m_addressNumber = address_number;
  definition->m_speedIndex = speed_index;
  definition->m_fullDefinition = full_definition;
}

void ReadPtzDefinition(DefinitionFile& file, PtzProtocol* definition) {
  // Each step reads its own section whether or not the one before found its section.
  ReadSupportSection(file, definition);
  ReadAddressSection(file, definition);
  ReadPanTiltSpeedSection(file, definition);
  ReadBaudRateSection(file, definition);
  if (definition->m_fullDefinition != 0) {
    // The checksum and the value tables come before the command sections, whose readers are handed
    // this same record.
    ReadChecksumSection(file, definition);
    ReadZoomSpeedSection(file, definition);
    if (definition->Flag(Support::kPreset) != 0) ReadPresetSections(file, definition);
    ReadCommandSections(file, definition);
  }
}

std::unique_ptr<PtzProtocol> LoadPtzProtocol(const std::string& folder,
                                             std::string_view protocol_name, int32_t address_number,
                                             int32_t speed_index, uint32_t full_definition) {
  auto definition = std::make_unique<PtzProtocol>();
  ResetPtzProtocol(definition.get(), address_number, speed_index, full_definition);
  const std::string prefix = folder + "/";
  LoadFailure failure = LoadFailure::kNone;
  std::optional<std::string> file_name = FindProtocolFile(prefix, protocol_name, &failure);
  definition->m_path = prefix + file_name.value_or(std::string());
  definition->m_advanceCount = 0;
  if (file_name) {
    OpenRefusal refusal = OpenRefusal::kCannotOpen;
    if (std::optional<DefinitionFile> file = DefinitionFile::Open(definition->m_path, &refusal)) {
      ReadPtzDefinition(*file, definition.get());
      // Missing sections are normal in a definition, but a file with none of them is not a
      // definition at all (an empty file, a file saved from the wrong program): saying it
      // loaded would leave the user wondering why the dome never moves.
      if (file->SectionsFound() == 0) failure = LoadFailure::kDefinitionHasNoSections;
    } else {
      failure = refusal == OpenRefusal::kNotARegularFile ? LoadFailure::kDefinitionNotARegularFile
                                                         : LoadFailure::kDefinitionCannotOpen;
    }
  }
  if (failure != LoadFailure::kNone) {
    definition->m_loadFailed = 1;
    definition->m_loadFailure = failure;
  }
  definition->m_commandInterval = kCommandInterval;
  return definition;
}

}  // namespace ptz
