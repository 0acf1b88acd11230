// The support queries and the address lookup of a loaded dome definition.
#include "ptz/definitions/ptz_protocol.h"

namespace ptz {

// Answers questions about a loaded definition from its fields alone, without changing it or going
// back to the file.
bool SupportsZoom(const PtzProtocol& definition) {
  return definition.Flag(Support::kZoom) == 1;
}
bool SupportsFocus(const PtzProtocol& definition) {
  return definition.Flag(Support::kFocus) == 1;
}
bool SupportsHome(const PtzProtocol& definition) {
  return definition.Flag(Support::kHome) == 1;
}
bool SupportsAutoFocus(const PtzProtocol& definition) {
  return definition.Flag(Support::kAutoFocus) == 1;
}
bool SupportsAuto(const PtzProtocol& definition) {
  return definition.Flag(Support::kAuto) == 1;
}
bool SupportsTilt(const PtzProtocol& definition) {
  return definition.Flag(Support::kTilt) == 1;
}
bool SupportsPreset(const PtzProtocol& definition) {
  return definition.Flag(Support::kPreset) == 1;
}
bool SupportsPan(const PtzProtocol& definition) {
  return definition.Flag(Support::kPan) == 1;
}

// The section reader caps the count only from above, so a "No" of -3 is stored as -3 and turned
// into 0 here.
int PresetCount(const PtzProtocol& definition) {
  return definition.m_presetCount < 0 ? 0 : definition.m_presetCount;
}

std::optional<uint8_t> AddressValue(const PtzProtocol& definition) {
  // The range is tested before the lookup because the array index is unchecked: number 1 reads
  // element 0, 16 reads element 15, and 0 or 17 gives nullopt.
  if (definition.m_addressNumber < 1 || definition.m_addressNumber > kAddresses) {
    return std::nullopt;
  }
  return definition.m_addressValues[definition.m_addressNumber - 1];
}

}  // namespace ptz
