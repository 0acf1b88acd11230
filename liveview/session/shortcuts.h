// The keyboard shortcuts of the live view and the main window: one table, which the windows
// act on and the Keyboard Shortcuts dialog lists.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace liveview {

enum class ShortcutScope { kLiveView, kMainWindow };

// What a key does besides running a bar command.
enum class ShortcutAction {
  kCommand,          // runs `command`, when the bars offer it
  kBack,             // the "Back" button of the sub-bar shown
  kNextView,         // the camera box's next entry
  kPreviousView,     // the camera box's previous entry
  kFullScreen,       // full screen on or off
  kLeaveFullScreen,  // full screen off; never ends the live view
  kEndLiveView,      // the live view ends, as its close button ends it
  kShowShortcuts,    // the Keyboard Shortcuts dialog
  kQuit,             // the program ends
  kLaunch,           // runs the main window's launch command `command`
  kListed,           // handled by the window itself (arrows, Enter, a double-click); listed only
};

struct Shortcut {
  // The key as a key sequence names it in its portable form ("Ctrl+S"); for kListed a
  // description of the keys, for the list only.
  std::string_view keys;
  ShortcutScope scope;
  ShortcutAction action;
  uint32_t command;  // the command id run (kCommand, kLaunch); 0 otherwise
  uint32_t text;     // what the key does, a string table id
};

// Every shortcut, in the order the dialog lists them.
const std::vector<Shortcut>& Shortcuts();

// The shortcut of `scope` whose keys are `keys` (portable form), not a listed-only one; null
// when there is none.
const Shortcut* FindShortcut(ShortcutScope scope, std::string_view keys);

}  // namespace liveview
