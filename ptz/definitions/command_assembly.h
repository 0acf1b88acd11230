// Assembling the finished commands of a definition into the records sent to the recorder.
#pragma once

#include <cstdint>
#include <optional>

#include "ptz/definitions/ptz_protocol.h"

namespace ptz {

// The tags of the records, one per command list; the start, home, auto, auto focus and preset
// tags are the command codes of the same buttons on the control channel.
enum class CommandTag : uint8_t {
  kPanLeftStart = 1,
  kPanRightStart = 2,
  kTiltUpStart = 3,
  kTiltDownStart = 4,
  kZoomOutStart = 5,
  kZoomInStart = 6,
  kHome = 7,
  kAdvance = 8,
  kFocusNearStart = 9,
  kFocusFarStart = 10,
  kPanTiltStop = 11,
  kZoomStop = 12,
  kFocusStop = 13,
  kAutoFocus = 16,
};
inline constexpr int kPresetGoTagBase = 46;  // preset go m has the tag 46 + m

// What an assembly yields besides the records in the definition's `m_assembled` buffer, each
// [tag][n][n command bytes] back to back.
struct AssembledCommand {
  uint32_t m_length = 0;    // total length of the records
  uint32_t m_stopTime = 0;  // ms to wait before the stop list of a tapped button
  uint32_t m_interval = 0;  // ms between two records
};

// Assembles `list` with `tag`. Refused (nullopt, nothing to send) when the load failed, when the
// camera has no address, or when a command is too long (20 bytes or more) or has a negative
// byte count. A list without commands yields no records and is not refused.
std::optional<AssembledCommand> AssembleCommand(PtzProtocol& definition, const CommandList& list,
                                                uint8_t tag);

// Assembles advance entry `entry` (counted from 0) with tag 8; refused past the advance count.
std::optional<AssembledCommand> AssembleAdvance(PtzProtocol& definition, int entry);

// Assembles preset go for `preset_index` = preset number - 1 (0..15) with tag 46 + preset
// number. An index outside the 16 presets, or a first command with a negative byte count, yields
// no records without refusal; presets above the preset count give records of length 0. Refused
// when the camera has no address, or a command does not fit its 20 bytes or has a negative
// count.
std::optional<AssembledCommand> AssemblePresetGo(PtzProtocol& definition, int preset_index);

// The "[PT SPEED]" stop time numbered by the camera's address number. A number past the stop
// times the file gave takes the last one given; 0 when there are none.
uint32_t StopTime(const PtzProtocol& definition);

}  // namespace ptz
