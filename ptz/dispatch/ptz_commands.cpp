// The table of camera-control commands.
#include "ptz/dispatch/ptz_commands.h"

namespace ptz {

namespace {

// Builds the fixed table that maps button ids to camera commands and looks commands up in it.
// Three helpers each fill the fields their kind of command uses and leave the others at their
// defaults. The preset rows take their ids from PresetCommandId, so the table and outside callers
// agree on them.
PtzCommand Move(uint32_t id, CommandTag tag, StartList start, StopList stop, CommandTag stop_tag) {
  PtzCommand c;
  c.id = id;
  c.kind = PtzCommandKind::kMove;
  c.code = static_cast<uint8_t>(tag);
  c.start = start;
  c.stop = stop;
  c.stopTag = static_cast<uint8_t>(stop_tag);
  return c;
}

PtzCommand Once(uint32_t id, CommandTag tag, OneShot what) {
  PtzCommand c;
  c.id = id;
  c.kind = PtzCommandKind::kOneShot;
  c.code = static_cast<uint8_t>(tag);
  c.oneShot = what;
  return c;
}

PtzCommand Preset(uint32_t id, int m) {
  PtzCommand c;
  c.id = id;
  c.kind = PtzCommandKind::kPreset;
  // Preset tags are consecutive, so the tag follows from the preset's number.
  c.code = static_cast<uint8_t>(kPresetGoTagBase + m);
  c.preset = m;
  return c;
}

// Built once, on first use; C++ makes that initialization thread-safe, and the table is constant
// afterwards.
const std::array<PtzCommand, 27>& Table() {
  static const std::array<PtzCommand, 27> table = [] {
    std::array<PtzCommand, 27> t{};
    using T = CommandTag;
    t[0] = Move(32784, T::kPanLeftStart, StartList::kPanLeft, StopList::kPan, T::kPanTiltStop);
    t[1] = Move(32785, T::kTiltUpStart, StartList::kTiltUp, StopList::kTilt, T::kPanTiltStop);
    t[2] = Move(32786, T::kTiltDownStart, StartList::kTiltDown, StopList::kTilt, T::kPanTiltStop);
    t[3] = Move(32787, T::kPanRightStart, StartList::kPanRight, StopList::kPan, T::kPanTiltStop);
    t[4] = Once(32788, T::kHome, OneShot::kHome);
    t[5] = Once(32789, T::kAdvance, OneShot::kAutoMove);
    t[6] = Once(32790, T::kAutoFocus, OneShot::kAutoFocus);
    t[7] = Move(32791, T::kFocusFarStart, StartList::kFocusFar, StopList::kFocus, T::kFocusStop);
    t[8] = Move(32792, T::kFocusNearStart, StartList::kFocusNear, StopList::kFocus, T::kFocusStop);
    t[9] = Move(32793, T::kZoomInStart, StartList::kZoomIn, StopList::kZoom, T::kZoomStop);
    t[10] = Move(32794, T::kZoomOutStart, StartList::kZoomOut, StopList::kZoom, T::kZoomStop);
    // Presets follow the 11 fixed rows: preset 1 lands in t[11] and preset 16 in t[26], the last
    // row. More presets would need a larger array.
    for (int m = 1; m <= kPresets; ++m) t[10 + m] = Preset(PresetCommandId(m), m);
    return t;
  }();
  return table;
}

}  // namespace

uint32_t PresetCommandId(int m) {
  if (m < 1 || m > kPresets) return 0;
  // The buttons' ids are not one run: 1-8, then 9-14, then 15 and 16.
  if (m <= 8) return 32795 + (m - 1);
  // Preset 9 gives 32882 and 14 gives 32887; 15 then jumps to 32890.
  if (m <= 14) return 32882 + (m - 9);
  return 32890 + (m - 15);
}

const PtzCommand* FindPtzCommand(uint32_t command_id) {
  for (const PtzCommand& c : Table()) {
    // The pointer stays valid after the call because the table is static.
    if (c.id == command_id) return &c;
  }
  return nullptr;
}

}  // namespace ptz
