// The keyboard shortcuts: one key does one thing in each window, every command a key runs is a
// button of the bars, and every key says what it does.
#include "liveview/session/shortcuts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "liveview/session/function_bars.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

using liveview::ShortcutAction;
using liveview::ShortcutScope;

TEST(Shortcuts, EachKeyDoesOneThingAndSaysWhat) {
  std::set<uint32_t> buttons;
  for (const liveview::BarLayout& layout : liveview::BarLayouts())
    buttons.insert(layout.buttons.begin(), layout.buttons.end());
  std::set<std::pair<ShortcutScope, std::string>> keys;
  for (const liveview::Shortcut& s : liveview::Shortcuts()) {
    SCOPED_TRACE(std::string(s.keys));
    EXPECT_TRUE(keys.insert({s.scope, std::string(s.keys)}).second) << "a key given twice";
    EXPECT_FALSE(res::LoadString(s.text).empty());
    if (s.action == ShortcutAction::kCommand) {
      EXPECT_EQ(s.scope, ShortcutScope::kLiveView);
      EXPECT_TRUE(buttons.count(s.command)) << "no button runs " << s.command;
      EXPECT_EQ(s.text, s.command) << "described by its button's own text";
    }
    if (s.action == ShortcutAction::kLaunch) {
      EXPECT_EQ(s.scope, ShortcutScope::kMainWindow);
    }
    if (s.action != ShortcutAction::kListed) {
      EXPECT_EQ(liveview::FindShortcut(s.scope, s.keys), &s);
    }
  }
}

TEST(Shortcuts, FoundByKeyAndWindowOnly) {
  const liveview::Shortcut* snapshot = liveview::FindShortcut(ShortcutScope::kLiveView, "Ctrl+S");
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(snapshot->command, liveview::command::kSnapshot);
  EXPECT_EQ(liveview::FindShortcut(ShortcutScope::kMainWindow, "Ctrl+S"), nullptr);
  EXPECT_EQ(liveview::FindShortcut(ShortcutScope::kLiveView, "Ctrl+Q"), nullptr);
  // The rows that only describe keys the window handles itself are never found as a key.
  EXPECT_EQ(liveview::FindShortcut(ShortcutScope::kLiveView, "Enter"), nullptr);
  EXPECT_EQ(liveview::FindShortcut(ShortcutScope::kLiveView, "Arrow keys"), nullptr);
  EXPECT_EQ(liveview::FindShortcut(ShortcutScope::kLiveView, "ctrl+s"), nullptr);
}

}  // namespace
