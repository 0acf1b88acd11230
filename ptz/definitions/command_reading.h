// Reading the command sections of a definition into finished command lists.
#pragma once

#include <string_view>

#include "ptz/definitions/definition_file.h"
#include "ptz/definitions/ptz_protocol.h"

namespace ptz {

// What a failed command section leaves behind.
enum class OnFailure {
  kKeepComplete,  // the commands read completely stay
  kClear,         // the list is emptied (the stop lists: a half stop is no stop)
};

// Reads the command section `header` ("Cmd No" in hexadecimal) into `list`, evaluating every
// byte token for `definition`. True when every search succeeded. A list of more than 5
// commands does not fit the record and is refused whole (count 0, false). A command whose byte
// lines cannot all be found is not kept: sending it would put bytes on the line that the file
// never gave.
bool ReadCommandSection(DefinitionFile& file, std::string_view header,
                        const PtzProtocol& definition, CommandList* list, OnFailure on_failure);

// Reads "[Preset Set]" or "[Preset Go]" ("Cmd No" in decimal) into `list` and expands every
// command to the presets of `definition`. False when a search failed, which ends the reading of
// the preset sections.
bool ReadPresetSection(DefinitionFile& file, std::string_view header, const PtzProtocol& definition,
                       PresetCommandList* list);

// Copies the entry of preset 1 of command `command` to presets 2..preset count, putting each
// preset's value in place of the byte at `preset_position` and recomputing the checksum byte at
// `sum_position` (positions 1-based, 0 = none). Entries above the preset count are emptied.
void ExpandPresets(const PtzProtocol& definition, int preset_position, int sum_position,
                   PresetCommandList* list, int command);

}  // namespace ptz
