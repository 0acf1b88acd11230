// The per-camera pan/tilt/zoom settings of the tagged protocol and their query (code 56).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "live/live_session.h"

namespace ptz {

inline constexpr size_t kPtzSettingsSize = 64;
inline constexpr size_t kPtzSettingsReplySize = 84;  // the header, one word, then the settings
inline constexpr size_t kPtzSettingsOffset = 20;
inline constexpr size_t kProtocolNameOffset = 20;
inline constexpr size_t kProtocolNameSize = 44;

// The 64 bytes the recorder keeps for one camera: has pan/tilt/zoom, the target value sent
// with every command, the address and speed indexes and the dome protocol's name.
struct PtzSettings {
  std::array<uint8_t, kPtzSettingsSize> bytes{};

  bool HasPtz() const { return Word(0) != 0; }
  uint32_t TargetValue() const { return Word(1); }
  uint32_t AddressIndex() const { return Word(2); }
  uint32_t SpeedIndex() const { return Word(3); }
  // The name up to its zero byte; a name that fills its field without one ends at the field.
  std::string_view ProtocolName() const;
  // Whether the definition loaded for `previous` serves these settings too: same protocol
  // name, byte for byte, and the same address. The speed alone does not count.
  bool SameDefinitionAs(const PtzSettings& previous) const;

 private:
  uint32_t Word(int i) const;
};

// Asks the recorder for the settings of camera box entry `entry` on the main connection.
// False when the request or its reply failed; `*settings` is then left as it was.
bool FetchPtzSettings(live::LiveSession& session, int entry, PtzSettings* settings);

}  // namespace ptz
