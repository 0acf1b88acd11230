// Reading the advance entries of "[AUTO GO]" and the advance sections they name.
#include "ptz/definitions/advance_entries.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ptz/definitions/command_reading.h"
#include "ptz/definitions/number_formats.h"

namespace ptz {

namespace {

void StoreName(const std::string& value, std::array<char, kAdvanceNameSize>* slot) {
  // The name slot holds 15 characters and the terminating zero; a longer name is cut.
  *slot = {};
  std::copy_n(value.begin(), std::min(value.size(), kAdvanceNameSize - 1), slot->begin());
}

}  // namespace

void ReadAdvanceEntries(DefinitionFile& file, PtzProtocol* definition) {
  if (!file.FindSection("[AUTO GO]")) return;
  std::optional<std::string> count = file.FindKey("No");
  if (!count) return;
  const int entries = std::min(ParseDecimal(*count), kMaxAdvanceEntryNumber);
  const long section_start = file.SectionStart();
  for (int i = 1; i <= entries && definition->m_advanceCount < kAdvanceEntries; ++i) {
    const int slot = definition->m_advanceCount;
    file.SetSectionStart(section_start);
    std::optional<std::string> name = file.FindEntryKey("Str " + std::to_string(i));
    if (!name || name->starts_with('-')) continue;
    StoreName(*name, &definition->m_advanceNames[slot]);
    std::optional<std::string> map = file.FindEntryKey("StrMap " + std::to_string(i));
    if (!map) {
      definition->m_advanceNames[slot] = {};
      continue;
    }
    // Reading the advance section moves the section start; "[AUTO GO]" gets its own back above.
    if (ReadCommandSection(file, "[Advance " + *map + "]", *definition,
                           &definition->m_advanceLists[slot], OnFailure::kKeepComplete)) {
      ++definition->m_advanceCount;
    } else {
      definition->m_advanceLists[slot] = CommandList{};
      definition->m_advanceNames[slot] = {};
    }
  }
}

}  // namespace ptz
