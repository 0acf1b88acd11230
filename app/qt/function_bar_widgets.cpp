// The function bars' toolbars, their tooltips and the state their buttons show.
#include "app/qt/function_bar_widgets.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include "app/qt/command_icons.h"
#include "app/qt/text.h"

namespace app {

namespace {

namespace cmd = liveview::command;

// The handheld's 16-pixel buttons, drawn half as large again for a desktop screen and mouse.
constexpr int kIconSize = 24;

// The focus bar's fifth and sixth tooltips read "Camera Zoom Out" then "Camera Zoom In",
// the reverse of their command ids' own texts; the handheld client's users know the bar by
// these labels, so they stay.
QString TooltipFor(liveview::Bar bar, size_t position, uint32_t id) {
  // The position counts from 0, so 4 is the fifth button. The match goes by place on the bar and
  // not by id, so reordering the focus bar's layout moves these two labels to other buttons.
  if (bar == liveview::Bar::kFocus && position == 4) return Text(cmd::kZoomOut);
  if (bar == liveview::Bar::kFocus && position == 5) return Text(cmd::kZoomIn);
  return Text(id);
}

// The buttons that show a state by their checked look: the quality and size the recorder was
// given, the turned picture and the camera status view.
bool ShowsState(uint32_t id) {
  switch (id) {
    case cmd::kHighQuality:
    case cmd::kMidQuality:
    case cmd::kLowQuality:
    case cmd::kSize320:
    case cmd::kSize176:
    case cmd::kRotate:
    case cmd::kViewCameraStatus:
      return true;
    default:
      return false;
  }
}

}  // namespace

FunctionBarWidgets::FunctionBarWidgets(QWidget* parent, std::function<void(uint32_t)> on_command) {
  for (const liveview::BarLayout& layout : liveview::BarLayouts()) {
    BarWidgets& widgets = m_bars[layout.bar];
    widgets.toolbar = new QToolBar(parent);
    widgets.toolbar->setObjectName(QString::number(static_cast<uint32_t>(layout.bar)));
    widgets.toolbar->setIconSize(QSize(kIconSize, kIconSize));
    widgets.toolbar->setMovable(false);
    widgets.toolbar->setAutoFillBackground(true);
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
      const uint32_t id = layout.buttons[i];
      QAction* action = widgets.toolbar->addAction(CommandIcon(id), QString());
      action->setData(id);
      action->setCheckable(ShowsState(id));
      action->setToolTip(TooltipFor(layout.bar, i, id));
      QObject::connect(action, &QAction::triggered, widgets.toolbar,
                       [on_command, id] { on_command(id); });
      std::atomic<bool>& pressed = m_pressed[id];
      if (auto* button = qobject_cast<QToolButton*>(widgets.toolbar->widgetForAction(action))) {
        QObject::connect(button, &QToolButton::pressed, widgets.toolbar,
                         [&pressed] { pressed = true; });
        QObject::connect(button, &QToolButton::released, widgets.toolbar,
                         [&pressed] { pressed = false; });
      }
      widgets.actions.emplace_back(id, action);
    }
    widgets.toolbar->hide();
  }
}

void FunctionBarWidgets::Sync(const liveview::FunctionBars& bars) {
  for (auto& [bar, widgets] : m_bars) {
    const bool shown = bars.Shown(bar);
    for (auto& [id, action] : widgets.actions) {
      action->setVisible(!bars.Hidden(id));
      // A button that goes away while held would never report its release.
      if (!shown || bars.Hidden(id)) m_pressed[id] = false;
    }
    widgets.toolbar->setVisible(shown);
    // Layout puts all bars in the same place, so a shown bar must come to the front. If several
    // are shown, the last in map order ends on top.
    if (shown) widgets.toolbar->raise();
  }
}

void FunctionBarWidgets::SetEnabled(uint32_t command_id, bool enabled) {
  for (auto& [bar, widgets] : m_bars)
    for (auto& [id, action] : widgets.actions)
      if (id == command_id)
        action->setEnabled(enabled);  // a held button disabled reports its release
}

void FunctionBarWidgets::SetChecked(uint32_t command_id, bool checked) {
  for (auto& [bar, widgets] : m_bars)
    for (auto& [id, action] : widgets.actions)
      if (id == command_id && action->isCheckable()) action->setChecked(checked);
}

// Uses find, so that an unknown id gives false and the map is not changed from a foreign thread.
bool FunctionBarWidgets::IsPressed(uint32_t command_id) const {
  auto it = m_pressed.find(command_id);
  return it != m_pressed.end() && it->second.load();
}

// Hidden bars are placed too, so Sync can show one later without a new layout.
void FunctionBarWidgets::Layout(int width) {
  for (auto& [bar, widgets] : m_bars)
    widgets.toolbar->setGeometry(0, 0, width, widgets.toolbar->sizeHint().height());
}

QToolBar* FunctionBarWidgets::Toolbar(liveview::Bar bar) const {
  auto it = m_bars.find(bar);
  return it == m_bars.end() ? nullptr : it->second.toolbar;
}

// Searches the bar's buttons in order and returns the first match.
QAction* FunctionBarWidgets::Action(liveview::Bar bar, uint32_t command_id) const {
  auto it = m_bars.find(bar);
  if (it == m_bars.end()) return nullptr;
  for (const auto& [id, action] : it->second.actions)
    if (id == command_id) return action;
  return nullptr;
}

// The first bar's size hint serves for all bars. Layout uses the same kind of hint, so the result
// does not depend on Layout having run; without bars it is 0.
int FunctionBarWidgets::Height() const {
  return m_bars.empty() ? 0 : m_bars.begin()->second.toolbar->sizeHint().height();
}

}  // namespace app
