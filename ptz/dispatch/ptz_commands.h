// The camera-control commands of the live view: what each button sends in either protocol
// generation, and the order in which held buttons and keys repeat them.
#pragma once

#include <array>
#include <cstdint>

#include "ptz/definitions/command_assembly.h"
#include "ptz/definitions/ptz_protocol.h"

namespace ptz {

enum class PtzCommandKind {
  kMove,     // a start list, then its stop list after the stop time
  kOneShot,  // one list, no stop
  kPreset,   // preset go m
};

enum class OneShot { kHome, kAutoMove, kAutoFocus };

struct PtzCommand {
  uint32_t id = 0;
  PtzCommandKind kind = PtzCommandKind::kMove;
  // The control channel's code; the tagged records carry the same number as their tag.
  uint8_t code = 0;
  StartList start = StartList::kPanLeft;  // kMove
  StopList stop = StopList::kPan;         // kMove
  uint8_t stopTag = 0;                    // kMove
  OneShot oneShot = OneShot::kHome;       // kOneShot
  int preset = 0;                         // kPreset: 1..16
};

// The command of button `command_id`; null for ids that are not camera control's.
const PtzCommand* FindPtzCommand(uint32_t command_id);
// The command id of "Go Preset m", m = 1..16; 0 for another m.
uint32_t PresetCommandId(int m);

// Command ids of the buttons the worker repeats while they are held down, in the order it
// looks at them: the move bar's four directions, then zoom out, zoom in, focus far, focus near.
inline constexpr std::array<uint32_t, 8> kHeldButtonOrder = {32784, 32785, 32786, 32787,
                                                             32794, 32793, 32791, 32792};

// A held direction key (the live view's KeyMoveMask) and the command it repeats.
struct KeyCommand {
  int32_t mask;
  uint32_t commandId;
};
inline constexpr int32_t kKeyHome = 64;
// In the order the worker tries them; the first one set in the mask runs.
inline constexpr std::array<KeyCommand, 5> kKeyCommands = {
    KeyCommand{16, 32785}, KeyCommand{32, 32786}, KeyCommand{128, 32784}, KeyCommand{256, 32787},
    KeyCommand{kKeyHome, 32788}};

}  // namespace ptz
