// Assembles every list of a loaded definition and checks that the records stay in their buffer.
#pragma once

#include <cstdlib>

#include "ptz/definitions/command_assembly.h"
#include "ptz/definitions/ptz_protocol.h"

namespace fuzzing {

// Walks the records of an assembly; any record that reaches past the total length, or a total
// past the buffer, is a fault.
inline void CheckRecords(const ptz::PtzProtocol& definition,
                         const std::optional<ptz::AssembledCommand>& out) {
  if (!out) return;
  if (out->m_length > definition.m_assembled.size()) std::abort();
  uint32_t at = 0;
  while (at < out->m_length) {
    if (at + 2 > out->m_length) std::abort();
    const uint32_t count = definition.m_assembled[at + 1];
    if (count > ptz::kCommandBytes || at + 2 + count > out->m_length) std::abort();
    at += 2 + count;
  }
}

inline void AssembleEverything(ptz::PtzProtocol& definition) {
  for (const ptz::CommandList& list : definition.m_startLists) {
    CheckRecords(definition, ptz::AssembleCommand(definition, list, 1));
  }
  for (const ptz::CommandList& list : definition.m_stopLists) {
    CheckRecords(definition, ptz::AssembleCommand(definition, list, 11));
  }
  CheckRecords(definition, ptz::AssembleCommand(definition, definition.m_home, 7));
  CheckRecords(definition, ptz::AssembleCommand(definition, definition.m_autoFocus, 16));
  for (int entry = -1; entry <= ptz::kAdvanceEntries + 1; ++entry) {
    CheckRecords(definition, ptz::AssembleAdvance(definition, entry));
  }
  for (int preset = -1; preset <= ptz::kPresets + 1; ++preset) {
    CheckRecords(definition, ptz::AssemblePresetGo(definition, preset));
  }
  if (ptz::PresetCount(definition) > ptz::kPresets) std::abort();
}

}  // namespace fuzzing
