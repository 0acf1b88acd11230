// The shortcut table.
#include "liveview/session/shortcuts.h"

#include "liveview/session/function_bars.h"
#include "resources/string_ids.h"

namespace liveview {

// Holds the keyboard shortcuts of both windows in one table and finds the row that belongs to a
// pressed key. The table is built on the first call and never changed afterwards, so the pointers
// FindShortcut hands out stay valid while the program runs. Row order is the order of the list
// shown to the user, and lookup does not depend on it as long as no key appears twice within a
// scope.
const std::vector<Shortcut>& Shortcuts() {
  using A = ShortcutAction;
  // In kCommand and kLaunch rows one id is both the command run and the text shown; the other
  // actions carry 0 as their command.
  constexpr ShortcutScope kLive = ShortcutScope::kLiveView;
  constexpr ShortcutScope kMain = ShortcutScope::kMainWindow;
  // Letters and digits go with Ctrl, so that typing into the camera box never gives a
  // command; the command's own text (its tooltip) says what it does.
  static const std::vector<Shortcut> table = {
      {"Ctrl+S", kLive, A::kCommand, command::kSnapshot, command::kSnapshot},
      {"Ctrl+R", kLive, A::kCommand, command::kRotate, command::kRotate},
      {"Ctrl+1", kLive, A::kCommand, command::kHighQuality, command::kHighQuality},
      {"Ctrl+2", kLive, A::kCommand, command::kMidQuality, command::kMidQuality},
      {"Ctrl+3", kLive, A::kCommand, command::kLowQuality, command::kLowQuality},
      {"Ctrl+PgUp", kLive, A::kCommand, command::kSize320, command::kSize320},
      {"Ctrl+PgDown", kLive, A::kCommand, command::kSize176, command::kSize176},
      {"Ctrl+I", kLive, A::kCommand, command::kViewCameraStatus, command::kViewCameraStatus},
      {"Backspace", kLive, A::kBack, 0, res::kTextShortcutBack},
      {"PgDown", kLive, A::kNextView, 0, res::kTextShortcutNextView},
      {"PgUp", kLive, A::kPreviousView, 0, res::kTextShortcutPreviousView},
      {"F11", kLive, A::kFullScreen, 0, res::kTextShortcutFullScreen},
      {"Esc", kLive, A::kLeaveFullScreen, 0, res::kTextShortcutLeaveFullScreen},
      {"Ctrl+W", kLive, A::kEndLiveView, 0, res::kTextShortcutEndLiveView},
      {"F1", kLive, A::kShowShortcuts, 0, res::kTextShortcutsTitle},
      {"Arrow keys", kLive, A::kListed, 0, res::kTextShortcutArrows},
      {"Enter", kLive, A::kListed, 0, res::kTextShortcutEnter},
      {"Double-click", kLive, A::kListed, 0, res::kTextShortcutDoubleClick},
      {"Ctrl+L", kMain, A::kLaunch, res::kTextLiveView, res::kTextLiveView},
      {"Ctrl+P", kMain, A::kLaunch, res::kTextRemotePlayBack, res::kTextRemotePlayBack},
      {"F1", kMain, A::kShowShortcuts, 0, res::kTextShortcutsTitle},
      {"Ctrl+Q", kMain, A::kQuit, 0, res::kTextShortcutQuit},
  };
  return table;
}

// The scope is part of the match because F1 has a row in each window. Keys are compared exactly,
// so "ctrl+s" does not find "Ctrl+S".
const Shortcut* FindShortcut(ShortcutScope scope, std::string_view keys) {
  for (const Shortcut& shortcut : Shortcuts())
    if (shortcut.scope == scope && shortcut.action != ShortcutAction::kListed &&
        shortcut.keys == keys)
      return &shortcut;
  // Also the answer for "Enter" in the live view, whose row is there only to be listed.
  return nullptr;
}

}  // namespace liveview
