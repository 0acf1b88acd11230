// The function bars' toolbars, their tooltips and their button pictures.
#include "app/qt/function_bar_widgets.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QToolBar>
#include <QToolButton>

#include "app/qt/text.h"

#include <utility>

namespace app {

namespace {

namespace cmd = liveview::command;

// The shapes in Draw and Arrow are written in fixed coordinates on a 16 x 16 grid. Only the
// pixmap, the label rectangle and the toolbars' icon size follow this constant, so changing it
// alone would leave the drawn shapes at their old size.
constexpr int kIconSize = 16;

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

// Several commands may share one shape. Draw has no default case, so a value added here without a
// case there gives an empty icon.
enum class Glyph {
  kLeft,
  kUp,
  kDown,
  kRight,
  kHome,
  kAuto,
  kPlus,
  kMinus,
  kFar,
  kNear,
  kBack,
  kExit,
  kCamera,
  kRotate,
  kNext,
  kPrevious,
  kStatus,
  kText,
};

struct Picture {
  // Deliberately not explicit: the brace lists returned by PictureFor convert through it with one,
  // two or three values. The text matters only for kText, as the other shapes ignore it.
  Picture(Glyph g, QString t = {}, QColor c = QColor(20, 20, 120))
      : glyph(g), text(std::move(t)), colour(c) {}
  Glyph glyph;
  QString text;
  QColor colour;
};

// Single ids are settled by the switch; what it leaves goes on to the numbered families below,
// whose labels are computed from the id.
Picture PictureFor(uint32_t id) {
  const QColor back(150, 60, 0);
  switch (id) {
    case cmd::kMoveLeft:
      return {Glyph::kLeft};
    case cmd::kMoveUp:
      return {Glyph::kUp};
    case cmd::kMoveDown:
      return {Glyph::kDown};
    case cmd::kMoveRight:
      return {Glyph::kRight};
    case cmd::kMoveHome:
      return {Glyph::kHome};
    case cmd::kAutoMove:
      return {Glyph::kAuto};
    case cmd::kAutoFocus:
      return {Glyph::kText, QStringLiteral("AF")};
    case cmd::kFocusFar:
      return {Glyph::kFar};
    case cmd::kFocusNear:
      return {Glyph::kNear};
    case cmd::kZoomIn:
      return {Glyph::kPlus};
    case cmd::kZoomOut:
      return {Glyph::kMinus};
    case cmd::kExit:
    case 32818:
      return {Glyph::kExit, {}, QColor(190, 0, 0)};
    case cmd::kFocusFunction:
      return {Glyph::kText, QStringLiteral("F")};
    case cmd::kMoveFunction:
      return {Glyph::kText, QStringLiteral("M")};
    case cmd::kPresetFunction:
      return {Glyph::kText, QStringLiteral("P")};
    case cmd::kImageFunction:
      return {Glyph::kText, QStringLiteral("I")};
    case cmd::kIoFunction:
      return {Glyph::kText, QStringLiteral("IO")};
    case cmd::kMonitoringFunction:
      return {Glyph::kText, QStringLiteral("Mo")};
    case cmd::kViewCameraStatus:
      return {Glyph::kStatus};
    case cmd::kHighQuality:
      return {Glyph::kText, QStringLiteral("H")};
    case cmd::kMidQuality:
      return {Glyph::kText, QStringLiteral("M")};
    case cmd::kLowQuality:
      return {Glyph::kText, QStringLiteral("L")};
    case cmd::kRotate:
      return {Glyph::kRotate};
    case cmd::kSnapshot:
      return {Glyph::kCamera};
    case cmd::kSize320:
      return {Glyph::kText, QStringLiteral("320")};
    case cmd::kSize176:
      return {Glyph::kText, QStringLiteral("176")};
    case cmd::kCurrentMonitoring:
      return {Glyph::kText, QStringLiteral("C"), QColor(0, 120, 0)};
    case cmd::kStopCurrentMonitoring:
      return {Glyph::kText, QStringLiteral("C"), QColor(190, 0, 0)};
    case cmd::kStartAllMonitoring:
      return {Glyph::kText, QStringLiteral("A"), QColor(0, 120, 0)};
    case cmd::kStopAllMonitoring:
      return {Glyph::kText, QStringLiteral("A"), QColor(190, 0, 0)};
    case cmd::kNextPage1:
    case cmd::kNextPage2:
    case cmd::kNextPage3:
    case 32895:
    case 32896:
    case 32897:
      return {Glyph::kNext};
    case cmd::kPreviousPage2:
    case cmd::kPreviousPage3:
    case 32898:
    case 32899:
      return {Glyph::kPrevious};
    case cmd::kGetInput:
      return {Glyph::kText, QStringLiteral("In")};
    case cmd::kForceOutput:
      return {Glyph::kText, QStringLiteral("Out")};
    case 32803:
    case 32804:
    case 32805:
    case 32816:
    case 32868:
    case 32879:
    case 32847:
    case 32864:
    case 32867:
      return {Glyph::kBack, {}, back};
    default:
      break;
  }
  // Each preset's id is asked from GoPreset, so this holds even if those ids are not consecutive.
  for (int n = 1; n <= 16; ++n)
    if (id == cmd::GoPreset(n)) return {Glyph::kText, QString::number(n)};
  // Eight modules, labelled from 1: kFirstModule + 2 shows "3".
  if (id >= cmd::kFirstModule && id < cmd::kFirstModule + 8)
    return {Glyph::kText, QString::number(id - cmd::kFirstModule + 1), QColor(0, 100, 100)};
  // Sixteen green numbers: 32831 shows "1" and 32846 shows "16". The red range below starts at
  // 32848, because 32847 between them is a back button and has already returned from the switch.
  if (id >= 32831 && id <= 32846)
    return {Glyph::kText, QString::number(id - 32831 + 1), QColor(0, 120, 0)};
  if (id >= 32848 && id <= 32863)
    return {Glyph::kText, QString::number(id - 32848 + 1), QColor(190, 0, 0)};
  // An id without a picture still gets a visible button.
  return {Glyph::kText, QStringLiteral("?")};
}

QPolygonF Arrow(Glyph glyph) {
  // An arrow pointing right, turned as asked.
  QPolygonF right({{2, 6}, {8, 6}, {8, 2}, {14, 8}, {8, 14}, {8, 10}, {2, 10}});
  // QTransform applies the last call to a point first: the centre (8, 8) moves to the origin, the
  // arrow turns, and it moves back. With y pointing down, -90 degrees turns up: the tip (14, 8)
  // becomes (6, 0), then (0, -6), then (8, 2). For kRight the two moves cancel out.
  QTransform turn;
  turn.translate(8, 8);
  if (glyph == Glyph::kLeft) turn.rotate(180);
  if (glyph == Glyph::kUp) turn.rotate(-90);
  if (glyph == Glyph::kDown) turn.rotate(90);
  turn.translate(-8, -8);
  return turn.map(right);
}

// Starts with outline and fill in the picture's colour; cases that need something else change the
// painter and do not restore it. That works because CommandIcon uses a new painter for each icon.
void Draw(QPainter& p, const Picture& picture) {
  p.setPen(QPen(picture.colour, 1.5));
  p.setBrush(picture.colour);
  switch (picture.glyph) {
    case Glyph::kLeft:
    case Glyph::kUp:
    case Glyph::kDown:
    case Glyph::kRight:
      p.drawPolygon(Arrow(picture.glyph));
      break;
    case Glyph::kHome:
      p.drawPolygon(QPolygonF({{8, 1}, {15, 8}, {13, 8}, {13, 15}, {3, 15}, {3, 8}, {1, 8}}));
      // Only the brush turns white, so the door keeps an outline in the picture's colour.
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6.5, 10, 3, 5));
      break;
    case Glyph::kAuto:
    case Glyph::kRotate: {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(picture.colour, 2));
      // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
      // arc runs from the top through the left and bottom to the right, leaving the upper right
      // quarter open; the arrowhead sits at its top end and points into that gap.
      p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
      p.setBrush(picture.colour);
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF({{8, 0}, {12, 3}, {8, 6}}));
      if (picture.glyph == Glyph::kAuto) {
        // The arrowhead was filled without a pen, and text is drawn with the pen, so the letter
        // needs one set again.
        p.setPen(QPen(picture.colour, 1));
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
      }
      break;
    }
    case Glyph::kPlus:
      p.drawRect(QRectF(7, 2, 2, 12));
      p.drawRect(QRectF(2, 7, 12, 2));
      break;
    case Glyph::kMinus:
      p.drawRect(QRectF(2, 7, 12, 2));
      break;
    case Glyph::kFar:
    case Glyph::kNear: {
      // A mountain for far, a flower-like dot for near, as cameras mark their focus ring.
      if (picture.glyph == Glyph::kFar) {
        p.drawPolygon(QPolygonF({{1, 14}, {6, 5}, {9, 10}, {11, 7}, {15, 14}}));
      } else {
        p.drawEllipse(QPointF(8, 6), 3, 3);
        p.drawRect(QRectF(7.25, 9, 1.5, 6));
      }
      break;
    }
    case Glyph::kBack: {
      QPainterPath path;
      path.moveTo(14, 14);
      path.lineTo(14, 9);
      path.quadTo(14, 5, 9, 5);
      path.lineTo(5, 5);
      // drawPath would fill the open curve as if it were closed, so the brush is off until the
      // arrowhead. The curve ends at x = 5, inside the head whose base is at x = 6, so no gap
      // shows between them.
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(picture.colour, 2));
      p.drawPath(path);
      p.setPen(Qt::NoPen);
      p.setBrush(picture.colour);
      p.drawPolygon(QPolygonF({{1, 5}, {6, 1}, {6, 9}}));
      break;
    }
    case Glyph::kExit:
      p.setPen(QPen(picture.colour, 2.5));
      p.drawLine(QPointF(3, 3), QPointF(13, 13));
      p.drawLine(QPointF(13, 3), QPointF(3, 13));
      break;
    case Glyph::kCamera:
      p.drawRoundedRect(QRectF(1, 5, 14, 9), 2, 2);
      p.drawRect(QRectF(5, 3, 5, 2));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(8, 9.5), 2.5, 2.5);
      break;
    case Glyph::kNext:
    case Glyph::kPrevious: {
      const bool next = picture.glyph == Glyph::kNext;
      p.drawPolygon(next ? QPolygonF({{4, 2}, {12, 8}, {4, 14}})
                         : QPolygonF({{12, 2}, {4, 8}, {12, 14}}));
      break;
    }
    case Glyph::kStatus:
      // A small table: the status view lists every camera in rows.
      p.setBrush(Qt::NoBrush);
      // A line one pixel wide centred on a half coordinate covers exactly one row or column of
      // pixels, which keeps the table sharp under antialiasing.
      p.setPen(QPen(picture.colour, 1));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      for (double y : {5.5, 8.5, 11.5}) p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
      p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 13.5));
      break;
    case Glyph::kText: {
      QFont font = p.font();
      font.setBold(true);
      // Longer labels get smaller letters to fit the 16 pixels: "F" is 13 high, "AF" or "12" is 9,
      // and "320" is 7.
      font.setPixelSize(picture.text.size() <= 1 ? 13 : picture.text.size() == 2 ? 9 : 7);
      p.setFont(font);
      p.setPen(picture.colour);
      p.drawText(QRectF(0, 0, kIconSize, kIconSize), Qt::AlignCenter, picture.text);
      break;
    }
  }
}

}  // namespace

// Needs a running QGuiApplication, as every QPixmap does. The pixmap is cleared first because a
// new one has undefined contents, and the painter ends before the icon takes the finished picture.
QIcon CommandIcon(uint32_t command_id) {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  Draw(painter, PictureFor(command_id));
  painter.end();
  return QIcon(pixmap);
}

// The toolbars belong to `parent` through Qt, and the pointers kept here are valid only while it
// lives. Each button's handler holds its own copy of `on_command`.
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
      action->setToolTip(TooltipFor(layout.bar, i, id));
      QObject::connect(action, &QAction::triggered, widgets.toolbar,
                       [on_command, id] { on_command(id); });
      // Creates the flag as false, or finds it when another bar has the same command, so the
      // buttons of one id share a flag. The handlers below keep a reference to it, which stays
      // valid because std::map does not move its elements on later insertions.
      std::atomic<bool>& pressed = m_pressed[id];
      // The action's trigger comes only when a click is complete, so the held state has to come
      // from the tool button's own pressed and released signals.
      if (auto* button = qobject_cast<QToolButton*>(widgets.toolbar->widgetForAction(action))) {
        QObject::connect(button, &QToolButton::pressed, widgets.toolbar,
                         [&pressed] { pressed = true; });
        QObject::connect(button, &QToolButton::released, widgets.toolbar,
                         [&pressed] { pressed = false; });
      }
      widgets.actions.emplace_back(id, action);
    }
    // Without an explicit hide, Qt would show the toolbar together with its parent.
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
