// What a camera's dome definition says it can do, for the live view's function bars.
#pragma once

#include <functional>

namespace ptz {

struct PtzSupport {
  bool hasPtz = false;
  bool pan = false;
  bool tilt = false;
  bool zoom = false;
  bool focus = false;
  bool home = false;
  bool autoMove = false;
  bool autoFocus = false;
  bool preset = false;
  int presetCount = 0;
  bool operator==(const PtzSupport&) const = default;
};

// Told the support of the camera whenever its definition was (re)loaded or dropped. Runs on the
// thread that set the camera up (connect worker, user interface or camera control's worker).
using PtzSupportListener = std::function<void(const PtzSupport&)>;

}  // namespace ptz
