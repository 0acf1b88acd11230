// The live view's function bars as Qt toolbars: one toolbar per bar, one action per button,
// shown and hidden as the window-free FunctionBars state says.
#pragma once

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "liveview/session/function_bars.h"

class QAction;
class QToolBar;

namespace app {

class FunctionBarWidgets {
 public:
  // Creates every bar hidden as a child of `parent`, at its top. `on_command` runs on the
  // user-interface thread with the command id of each button pressed.
  FunctionBarWidgets(QWidget* parent, std::function<void(uint32_t)> on_command);

  // Shows the bars and buttons `bars` shows, hides the others.
  void Sync(const liveview::FunctionBars& bars);
  // Enables or disables the buttons of `command_id` on every bar that has one.
  void SetEnabled(uint32_t command_id, bool enabled);
  // Shows the button of `command_id` checked or not: the active quality and size, the turned
  // picture and the camera status view show so. Other buttons have no checked look.
  void SetChecked(uint32_t command_id, bool checked);
  // True while the user holds the button of `command_id` down. Camera control asks this from
  // its own thread to repeat a held move, zoom or focus button; safe from any thread.
  bool IsPressed(uint32_t command_id) const;
  // Stretches the bars across `width` pixels at the top of the parent.
  void Layout(int width);

  QToolBar* Toolbar(liveview::Bar bar) const;
  // The action of `command_id` on `bar`; null when the bar has no such button.
  QAction* Action(liveview::Bar bar, uint32_t command_id) const;
  // Height of a bar as laid out.
  int Height() const;

 private:
  struct BarWidgets {
    QToolBar* toolbar = nullptr;
    std::vector<std::pair<uint32_t, QAction*>> actions;  // in button order
  };
  std::map<liveview::Bar, BarWidgets> m_bars;
  // One word per command, made with the bars and never added to later, so that other threads
  // may read it while the user-interface thread writes.
  std::map<uint32_t, std::atomic<bool>> m_pressed;
};

}  // namespace app
