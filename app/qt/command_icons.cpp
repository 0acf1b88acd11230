// Drawing the function bar buttons: arrows, lenses, frames and badges on a 16 x 16 grid.
#include "app/qt/command_icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOption>

#include <cmath>
#include <optional>
#include <utility>

#include "liveview/session/function_bars.h"

namespace app {

namespace {

namespace cmd = liveview::command;

// Side of the square that the glyph coordinates, pen widths and font sizes below are measured in.
// The engine scales the painter by size / kGrid, so these numbers stay the same at whatever size
// an icon is drawn.
constexpr double kGrid = 16.0;

// Ink is the default of Picture. Green and red serve twice: for inputs and outputs, and for the
// start and stop badges, so changing one of them changes both uses.
const QColor kInk(20, 20, 120);
const QColor kBackInk(150, 60, 0);
const QColor kStop(190, 0, 0);
const QColor kGo(0, 130, 0);
const QColor kModule(0, 100, 100);

// One value per drawing, not per command: several commands may share one. A new value needs a case
// in Draw, whose switch has no default and would leave the icon blank. The `number` named below
// travels in Picture::level.
enum class Glyph {
  kLeft,
  kUp,
  kDown,
  kRight,
  kHome,
  kAutoMove,
  kAutoFocus,
  kZoomIn,
  kZoomOut,
  kFar,
  kNear,
  kBack,
  kExit,
  kCamera,
  kRotate,
  kNext,
  kPrevious,
  kStatus,
  kFocusFunction,
  kMoveFunction,
  kPresetFunction,
  kImageFunction,
  kIoFunction,
  kMonitoringFunction,
  kQuality,       // `level` bars of three filled
  kSize,          // `level` 2 large, 1 small
  kMonitorOne,    // the current camera; `start` or stop
  kMonitorAll,    // every camera
  kPreset,        // `number`
  kModuleNumber,  // `number`
  kInput,         // `number`
  kOutput,        // `number`
  kGetInput,
  kForceOutput,
};

// What Draw needs to know about one command. PictureFor fills it by position, as in {kQuality,
// kInk, 3}, so the order of the fields matters.
struct Picture {
  Glyph glyph;
  QColor colour = kInk;
  int level = 0;  // quality bars, size, or the number shown
  // Read just for the two monitoring glyphs, where it chooses the badge.
  bool start = true;
};

// Looks for single ids in the switch first, then for the numbered families of presets, modules,
// inputs and outputs. The first match wins, and an id that fits nowhere gives nullopt, which
// CommandIcon turns into a null icon.
std::optional<Picture> PictureFor(uint32_t id) {
  switch (id) {
    case cmd::kMoveLeft:
      return Picture{Glyph::kLeft};
    case cmd::kMoveUp:
      return Picture{Glyph::kUp};
    case cmd::kMoveDown:
      return Picture{Glyph::kDown};
    case cmd::kMoveRight:
      return Picture{Glyph::kRight};
    case cmd::kMoveHome:
      return Picture{Glyph::kHome};
    case cmd::kAutoMove:
      return Picture{Glyph::kAutoMove};
    case cmd::kAutoFocus:
      return Picture{Glyph::kAutoFocus};
    case cmd::kFocusFar:
      return Picture{Glyph::kFar};
    case cmd::kFocusNear:
      return Picture{Glyph::kNear};
    case cmd::kZoomIn:
      return Picture{Glyph::kZoomIn};
    case cmd::kZoomOut:
      return Picture{Glyph::kZoomOut};
    case cmd::kExit:
    // A bare id beside a named one shares its picture. No two labels of this switch may have the
    // same value, or it does not compile.
    case 32818:
      return Picture{Glyph::kExit, kStop};
    case cmd::kFocusFunction:
      return Picture{Glyph::kFocusFunction};
    case cmd::kMoveFunction:
      return Picture{Glyph::kMoveFunction};
    case cmd::kPresetFunction:
      return Picture{Glyph::kPresetFunction};
    case cmd::kImageFunction:
    case 32817:
      return Picture{Glyph::kImageFunction};
    case cmd::kIoFunction:
    case 32821:
      return Picture{Glyph::kIoFunction, kModule};
    case cmd::kMonitoringFunction:
    case 32874:
      return Picture{Glyph::kMonitoringFunction};
    case cmd::kViewCameraStatus:
    case 32880:
      return Picture{Glyph::kStatus};
    case cmd::kHighQuality:
      return Picture{Glyph::kQuality, kInk, 3};
    case cmd::kMidQuality:
      return Picture{Glyph::kQuality, kInk, 2};
    case cmd::kLowQuality:
      return Picture{Glyph::kQuality, kInk, 1};
    case cmd::kRotate:
      return Picture{Glyph::kRotate};
    case cmd::kSnapshot:
      return Picture{Glyph::kCamera};
    case cmd::kSize320:
      return Picture{Glyph::kSize, kInk, 2};
    case cmd::kSize176:
      return Picture{Glyph::kSize, kInk, 1};
    case cmd::kCurrentMonitoring:
      return Picture{Glyph::kMonitorOne, kInk, 0, true};
    case cmd::kStopCurrentMonitoring:
      return Picture{Glyph::kMonitorOne, kInk, 0, false};
    case cmd::kStartAllMonitoring:
      return Picture{Glyph::kMonitorAll, kInk, 0, true};
    case cmd::kStopAllMonitoring:
      return Picture{Glyph::kMonitorAll, kInk, 0, false};
    case cmd::kNextPage1:
    case cmd::kNextPage2:
    case cmd::kNextPage3:
    case cmd::kOutputsSecondPage:
    case cmd::kOutputsThirdPage:
    case cmd::kOutputsFirstPageBack:
      return Picture{Glyph::kNext};
    case cmd::kPreviousPage2:
    case cmd::kPreviousPage3:
    case cmd::kOutputsFirstPage:
    case cmd::kOutputsSecondPageBack:
      return Picture{Glyph::kPrevious};
    case cmd::kGetInput:
      return Picture{Glyph::kGetInput, kGo};
    case cmd::kForceOutput:
      return Picture{Glyph::kForceOutput, kStop};
    case 32803:
    case 32804:
    case 32805:
    case 32816:
    case cmd::kBackToCameraFromModules:
    case 32879:
    case cmd::kBackFromInputs:
    case cmd::kBackFromOutputs:
    case cmd::kBackToModules:
      return Picture{Glyph::kBack, kBackInk};
    default:
      break;
  }
  // Each preset's id is asked for in turn instead of being subtracted from a first one, so nothing
  // here depends on the preset ids being consecutive.
  for (int n = 1; n <= 16; ++n)
    if (id == cmd::GoPreset(n)) return Picture{Glyph::kPreset, kInk, n};
  // The id's distance from the first one gives the number, counted from 1: kFirstModule + 2 shows
  // 3. The upper bound is exclusive, so the last module is 8.
  if (id >= cmd::kFirstModule && id < cmd::kFirstModule + 8)
    return Picture{Glyph::kModuleNumber, kModule, static_cast<int>(id - cmd::kFirstModule + 1)};
  if (id >= cmd::kFirstInput && id < cmd::kFirstInput + 16)
    return Picture{Glyph::kInput, kGo, static_cast<int>(id - cmd::kFirstInput + 1)};
  // Zero from OutputOf means that the id is no output; any other result is the number to show.
  if (const int output = cmd::OutputOf(id)) return Picture{Glyph::kOutput, kStop, output};
  return std::nullopt;
}

// Round caps reach half the pen's width past the end points, so a 1.8 line runs 0.9 further at
// each end than its coordinates say. The width is scaled with the painter like the coordinates.
QPen Line(const QColor& colour, double width) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// An arrow pointing right, turned by `degrees` about the centre.
QPolygonF Arrow(double degrees) {
  // The shape is symmetric about y = 8. With y growing downwards a positive angle turns clockwise:
  // 90 takes the tip from (14, 8) to (8, 14), which is down, and -90 points it up.
  const QPolygonF right({{2, 6}, {8, 6}, {8, 2}, {14, 8}, {8, 14}, {8, 10}, {2, 10}});
  QTransform turn;
  // The transform called last acts on the points first: they are shifted so that the centre lies
  // at the origin, turned, then shifted back. Swapping the two translations would swing the arrow
  // off the grid.
  turn.translate(8, 8);
  turn.rotate(degrees);
  turn.translate(-8, -8);
  return turn.map(right);
}

// A bold number centred in `box`, as small as two digits need.
void Number(QPainter& p, const QRectF& box, int n, const QColor& colour) {
  // Starts from the application's font, so a QApplication must exist by the time a numbered icon
  // is drawn.
  QFont font = QApplication::font();
  font.setBold(true);
  font.setPixelSize(n >= 10 ? 7 : 9);
  // The grid is scaled to the icon's size: the font is laid out in grid units, and the
  // painter's scale makes it large and sharp.
  font.setHintingPreference(QFont::PreferNoHinting);
  p.setFont(font);
  // Text takes its colour from the pen, and this pen stays set after the call; a caller that goes
  // on drawing has to set its own.
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, QString::number(n));
}

// Four corner brackets of a focus frame in (x, y, s, s).
void FocusBrackets(QPainter& p, const QColor& colour, double x, double y, double s) {
  // An arm is a third of the side, and so is the gap between two arms. With s = 13 that is about
  // 4.3 units, and a frame starting at 1.5 ends at 14.5, which leaves room for half of the 1.6 pen
  // inside the grid.
  const double k = s / 3;
  p.setPen(Line(colour, 1.6));
  p.setBrush(Qt::NoBrush);
  const double r = x + s, b = y + s;
  p.drawPolyline(QPolygonF({{x, y + k}, {x, y}, {x + k, y}}));
  p.drawPolyline(QPolygonF({{r - k, y}, {r, y}, {r, y + k}}));
  p.drawPolyline(QPolygonF({{r, b - k}, {r, b}, {r - k, b}}));
  p.drawPolyline(QPolygonF({{x + k, b}, {x, b}, {x, b - k}}));
}

// An arc of a circle round (cx, cy) with an arrowhead at its end, counterclockwise from
// `from` degrees over `span` degrees (negative: clockwise).
void CurvedArrow(QPainter& p, const QColor& colour, double cx, double cy, double radius,
                 double from, double span) {
  p.setPen(Line(colour, 1.8));
  p.setBrush(Qt::NoBrush);
  const QRectF circle(cx - radius, cy - radius, 2 * radius, 2 * radius);
  QPainterPath arc;
  // Without this move arcTo would first draw a straight line from the path's origin to the start
  // of the arc.
  arc.arcMoveTo(circle, from);
  arc.arcTo(circle, from, span);
  p.drawPath(arc);
  // Qt measures arc angles counterclockwise while y grows downwards, hence the minus before the
  // sine. For the kRotate glyph, 170 degrees with a span of -100 ends at 70, so the tip lies near
  // (11.2, 1.8).
  const double end = (from + span) * M_PI / 180;
  const QPointF tip(cx + radius * std::cos(end), cy - radius * std::sin(end));
  // The head points along the arc's direction at its end.
  const double along = end + (span > 0 ? M_PI / 2 : -M_PI / 2);
  const QPointF dir(std::cos(along), -std::sin(along));
  // `dir` has length 1 and `side` is the same vector turned by a right angle, so the factors used
  // for the head below are plain grid units.
  const QPointF side(-dir.y(), dir.x());
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // The base of the head is centred on the end of the arc and its point lies 3 units further on. A
  // caller must leave that much room after the arc.
  p.drawPolygon(QPolygonF({tip + dir * 3, tip + side * 2.6, tip - side * 2.6}));
}

// A round badge in the bottom-right corner: a triangle to start, a square to stop.
void Badge(QPainter& p, bool start) {
  // The white rim sets the badge off from the picture under it, so the badge has to be drawn last.
  // With the rim it covers 7 to 16 in both directions.
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(start ? kGo : kStop);
  p.drawEllipse(QPointF(11.5, 11.5), 4, 4);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  if (start) {
    p.drawPolygon(QPolygonF({{10, 9.3}, {14, 11.5}, {10, 13.7}}));
  } else {
    // Centred on the circle: 9.6 plus half of 3.8 is 11.5.
    p.drawRect(QRectF(9.6, 9.6, 3.8, 3.8));
  }
}

// A camera seen from the side: body and lens, in (x, y) and scaled by `s`.
void CameraBody(QPainter& p, const QColor& colour, double x, double y, double s) {
  // The whole camera measures 10 by 5 units times `s`. The lens widens from 2 units at the body to
  // 5 at its front.
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(x, y, 7 * s, 5 * s), 1 * s, 1 * s);
  p.drawPolygon(QPolygonF({{x + 7 * s, y + 1.5 * s},
                           {x + 10 * s, y},
                           {x + 10 * s, y + 5 * s},
                           {x + 7 * s, y + 3.5 * s}}));
}

// A quadratic curve rises only halfway to its control point, so the control points lie well
// outside `r` to make the lids nearly touch its edges. For a top of 4.5 and a height of 7 the
// control point is at 1.35, and the upper lid peaks at about 4.7.
void Eye(QPainter& p, const QColor& colour, const QRectF& r) {
  QPainterPath eye;
  eye.moveTo(r.left(), r.center().y());
  eye.quadTo(r.center().x(), r.top() - r.height() * 0.45, r.right(), r.center().y());
  eye.quadTo(r.center().x(), r.bottom() + r.height() * 0.45, r.left(), r.center().y());
  p.setPen(Line(colour, 1.4));
  p.setBrush(Qt::white);
  p.drawPath(eye);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(r.center(), r.height() * 0.32, r.height() * 0.32);
}

// A module: a body with pins above and below.
void ModuleBody(QPainter& p, const QColor& colour, const QRectF& body) {
  // The pins come first so that the filled body covers their inner ends. They stand 3 units apart,
  // starting 2 from the left edge: a body 11 wide gets three, one 7 wide gets two.
  p.setPen(Line(colour, 1.3));
  for (double x = body.left() + 2; x < body.right() - 0.5; x += 3) {
    p.drawLine(QPointF(x, body.top() - 2.5), QPointF(x, body.top()));
    p.drawLine(QPointF(x, body.bottom()), QPointF(x, body.bottom() + 2.5));
  }
  // The pen of the pins also outlines the body. Pen and brush stay changed on return, so callers
  // set their own before drawing on top.
  p.setBrush(QColor(230, 245, 245));
  p.drawRoundedRect(body, 1, 1);
}

// Expects a painter already scaled to the grid. Pen and brush carry over from one step to the
// next, also out of the helpers, so a case that draws after a helper must set again whatever it
// needs.
void Draw(QPainter& p, const Picture& picture) {
  const QColor& c = picture.colour;
  // Simple shapes rely on this pen and brush. The outline adds 0.75 units around a shape and
  // rounds its corners, which is why the polygons keep away from the grid's edge.
  p.setPen(Line(c, 1.5));
  p.setBrush(c);
  switch (picture.glyph) {
    case Glyph::kLeft:
      p.drawPolygon(Arrow(180));
      break;
    case Glyph::kUp:
      p.drawPolygon(Arrow(-90));
      break;
    case Glyph::kDown:
      p.drawPolygon(Arrow(90));
      break;
    case Glyph::kRight:
      p.drawPolygon(Arrow(0));
      break;
    case Glyph::kHome:
      p.drawPolygon(QPolygonF({{8, 1}, {15, 8}, {13, 8}, {13, 15}, {3, 15}, {3, 8}, {1, 8}}));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6.5, 10, 3, 5));
      break;
    case Glyph::kAutoMove:
      // The camera turns on its own: two arrows chasing each other round it.
      CurvedArrow(p, c, 8, 8, 6, 100, 150);
      // Starts 180 degrees after the first arc, so the two mirror each other through the centre.
      // Each spans 150 degrees, and the 30 left over, about 3 units along the circle, make room
      // for the arrowhead.
      CurvedArrow(p, c, 8, 8, 6, 280, 150);
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawEllipse(QPointF(8, 8), 2, 2);
      break;
    case Glyph::kAutoFocus:
      FocusBrackets(p, c, 1.5, 1.5, 13);
      // Runs from 120 degrees round to 30, three quarters of a circle, and is small enough to stay
      // clear of the brackets.
      CurvedArrow(p, c, 8, 8, 3.3, 120, 270);
      break;
    case Glyph::kZoomIn:
    case Glyph::kZoomOut:
      // A magnifier with a plus or a minus in its glass.
      p.setPen(Line(c, 2.4));
      // The handle is drawn before the glass, whose white disc then covers the handle's round
      // inner end.
      p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
      p.setPen(Line(c, 1.5));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
      p.setPen(Line(c, 1.6));
      p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
      // The horizontal stroke above serves both glyphs; this one turns the minus into a plus.
      if (picture.glyph == Glyph::kZoomIn) p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
      break;
    case Glyph::kFar:
      // A mountain for far, a flower for near, as lenses mark their focus ring.
      p.drawPolygon(QPolygonF({{1, 14}, {6, 5}, {9, 10}, {11, 7}, {15, 14}}));
      break;
    case Glyph::kNear:
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(7.25, 8, 1.5, 7));
      for (int k = 0; k < 5; ++k) {
        // Five petals at steps of 72 degrees, the first straight up at (8, 2.9). Their centres are
        // about 3.1 apart and their radius is 1.9, so neighbours overlap and close the ring.
        const double a = (-90 + 72 * k) * M_PI / 180;
        p.drawEllipse(QPointF(8 + 2.6 * std::cos(a), 5.5 + 2.6 * std::sin(a)), 1.9, 1.9);
      }
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(8, 5.5), 1.2, 1.2);
      break;
    case Glyph::kBack: {
      QPainterPath path;
      path.moveTo(14, 14);
      path.lineTo(14, 9);
      path.quadTo(14, 5, 9, 5);
      path.lineTo(5, 5);
      // drawPath fills an open path as if it were closed, so with the brush set at the top the
      // bend would become a solid patch.
      p.setBrush(Qt::NoBrush);
      p.setPen(Line(c, 2));
      p.drawPath(path);
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{1, 5}, {6, 1}, {6, 9}}));
      break;
    }
    case Glyph::kExit:
      // Out through the door: the session ends.
      p.setPen(Line(c, 1.4));
      p.setBrush(QColor(250, 230, 230));
      p.drawRect(QRectF(2, 1.5, 7, 13));
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawEllipse(QPointF(7.3, 8.5), 0.9, 0.9);
      p.setPen(Line(c, 1.8));
      // The shaft leaves from the door's right edge, 2 + 7 = 9, and its round end at 13.5
      // disappears under the head, which reaches from 12 to 15.5.
      p.drawLine(QPointF(9, 8), QPointF(13.5, 8));
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF({{15.5, 8}, {12, 5}, {12, 11}}));
      break;
    case Glyph::kCamera:
      p.drawRoundedRect(QRectF(1, 5, 14, 9), 2, 2);
      p.drawRect(QRectF(5, 3, 5, 2));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(8, 9.5), 2.5, 2.5);
      break;
    case Glyph::kRotate:
      // A picture with the arrow that turns it a quarter round.
      p.setPen(Line(c, 1.3));
      p.setBrush(QColor(220, 225, 245));
      p.drawRect(QRectF(1.5, 6.5, 8, 8));
      // The circle's centre is the picture's top right corner, and the negative span bends the
      // arrow clockwise over it.
      CurvedArrow(p, c, 9.5, 6.5, 5, 170, -100);
      break;
    case Glyph::kNext:
      p.drawPolygon(QPolygonF({{4, 2}, {12, 8}, {4, 14}}));
      break;
    case Glyph::kPrevious:
      p.drawPolygon(QPolygonF({{12, 2}, {4, 8}, {12, 14}}));
      break;
    case Glyph::kStatus:
      // A small table: the status view lists every camera in rows.
      p.setBrush(Qt::NoBrush);
      // A pen of width 1 on half coordinates covers whole pixels at 16 x 16: a line at 1.5 fills 1
      // to 2. That keeps the table's upright and level lines sharp despite antialiasing.
      p.setPen(QPen(c, 1));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      for (double y : {5.5, 8.5, 11.5}) p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
      p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 13.5));
      break;
    case Glyph::kFocusFunction:
      FocusBrackets(p, c, 1.5, 1.5, 13);
      p.setPen(Qt::NoPen);
      // FocusBrackets leaves an empty brush behind; without this line the dot would not show.
      p.setBrush(c);
      p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
      break;
    case Glyph::kMoveFunction:
      // Four ways to turn the camera.
      for (double degrees : {0.0, 90.0, 180.0, 270.0}) {
        QTransform turn;
        turn.translate(8, 8);
        turn.rotate(degrees);
        turn.translate(-8, -8);
        // Needed on each turn, because the pen of the previous shaft is still set and would
        // outline the next head.
        p.setPen(Qt::NoPen);
        p.drawPolygon(turn.map(QPolygonF({{15.5, 8}, {11.5, 4.5}, {11.5, 11.5}})));
        p.setPen(Line(c, 1.8));
        p.drawLine(turn.map(QLineF(8, 8, 12, 8)));
      }
      break;
    case Glyph::kPresetFunction: {
      // A star: a position kept to go back to.
      QPolygonF star;
      for (int k = 0; k < 10; ++k) {
        // Even points are the tips at radius 7, odd ones the notches at 3, 36 degrees apart and
        // starting straight up. The centre is at y = 8.5, not 8, because the star reaches 7 units
        // up but only about 5.7 down.
        const double radius = k % 2 ? 3 : 7;
        const double a = (-90 + 36 * k) * M_PI / 180;
        star << QPointF(8 + radius * std::cos(a), 8.5 + radius * std::sin(a));
      }
      p.setPen(Line(c, 1));
      p.setBrush(QColor(240, 190, 40));
      p.drawPolygon(star);
      break;
    }
    case Glyph::kImageFunction:
      // A picture: the settings of the picture itself.
      p.setPen(Line(c, 1.3));
      p.setBrush(QColor(225, 235, 250));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(40, 120, 40));
      p.drawPolygon(QPolygonF({{2, 13}, {6.5, 7}, {9, 10}, {11, 8}, {14, 13}}));
      p.setBrush(QColor(230, 160, 0));
      p.drawEllipse(QPointF(11, 5.5), 1.6, 1.6);
      break;
    case Glyph::kIoFunction:
      ModuleBody(p, c, QRectF(2.5, 4.5, 11, 7));
      p.setPen(Qt::NoPen);
      // Green and red match the colours PictureFor gives to the numbered inputs and outputs.
      p.setBrush(kGo);
      p.drawEllipse(QPointF(6, 8), 1.4, 1.4);
      p.setBrush(kStop);
      p.drawEllipse(QPointF(10, 8), 1.4, 1.4);
      break;
    case Glyph::kMonitoringFunction:
      Eye(p, c, QRectF(1, 4.5, 14, 7));
      break;
    case Glyph::kQuality:
      // Bars as on a signal meter: more filled for a better picture.
      for (int k = 0; k < 3; ++k) {
        // The bars are 5, 9 and 13 units high and share the base line y = 14.5, so the top edge
        // moves with the height.
        const double height = 5 + 4 * k;
        const QRectF bar(1.5 + 4.7 * k, 14.5 - height, 3.5, height);
        p.setPen(QPen(c, 1));
        // Fills from the shortest bar up: level 2 fills bars 0 and 1 and leaves the tallest white.
        p.setBrush(k < picture.level ? QBrush(c) : QBrush(Qt::white));
        p.drawRect(bar);
      }
      break;
    case Glyph::kSize: {
      // A screen with the picture large or small in it.
      p.setPen(QPen(c, 1.2));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 2.5, 13, 10));
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      // Both sizes keep the left edge at 3.5 and the lower edge at 10.5, so the small picture sits
      // in a corner of the large one. Any level other than 2 draws the small one.
      p.drawRect(picture.level == 2 ? QRectF(3.5, 4.5, 9, 6) : QRectF(3.5, 7, 4.5, 3.5));
      p.setPen(Line(c, 1.2));
      p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
      break;
    }
    case Glyph::kMonitorOne:
      // At this scale the camera ends at y = 7.5, just where the badge's circle begins, so the two
      // hardly overlap.
      CameraBody(p, c, 0.5, 2, 1.1);
      Badge(p, picture.start);
      break;
    case Glyph::kMonitorAll:
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      // Four tiles with a gap of 1 between them, covering 1 to 10 both ways. The badge then hides
      // much of the bottom right one.
      for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) p.drawRect(QRectF(1 + 5 * col, 1 + 5 * row, 4, 4));
      Badge(p, picture.start);
      break;
    case Glyph::kPreset:
      p.setPen(QPen(c, 1));
      p.setBrush(QColor(255, 244, 210));
      p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
      Number(p, QRectF(0, 0, kGrid, kGrid), picture.level, c);
      break;
    case Glyph::kModuleNumber:
      ModuleBody(p, c, QRectF(2.5, 3.5, 11, 9));
      Number(p, QRectF(2.5, 3.5, 11, 9), picture.level, c);
      break;
    case Glyph::kInput:
    case Glyph::kOutput: {
      // The number, and a triangle that points into the module for an input, out of it for an
      // output.
      Number(p, QRectF(0, 0, kGrid, 11), picture.level, c);
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      // Either triangle uses the strip from y = 11 to 15, which the number's box leaves free.
      if (picture.glyph == Glyph::kInput) {
        p.drawPolygon(QPolygonF({{4.5, 11}, {11.5, 11}, {8, 15}}));
      } else {
        p.drawPolygon(QPolygonF({{4.5, 15}, {11.5, 15}, {8, 11}}));
      }
      break;
    }
    case Glyph::kGetInput:
    case Glyph::kForceOutput: {
      // The module keeps its own colour here, while the arrow takes the command's: green for
      // reading inputs, red for forcing outputs.
      ModuleBody(p, kModule, QRectF(7.5, 4.5, 7, 7));
      const bool in = picture.glyph == Glyph::kGetInput;
      p.setPen(Line(c, 1.8));
      // The two arrows are mirror images in the space left of the module. The inward one has its
      // tip at 7, just short of the body's edge at 7.5; the outward one has it at 0.5.
      p.drawLine(QPointF(in ? 0.5 : 2.5, 8), QPointF(in ? 5 : 7, 8));
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawPolygon(in ? QPolygonF({{7, 8}, {4, 5}, {4, 11}})
                       : QPolygonF({{0.5, 8}, {3.5, 5}, {3.5, 11}}));
      break;
    }
  }
}

// Draws the picture afresh at every size asked for: a 16-pixel bitmap blown up for a large
// toolbar or a screen of twice the density would be blurred.
class CommandIconEngine final : public QIconEngine {
 public:
  explicit CommandIconEngine(Picture picture) : m_picture(std::move(picture)) {}

  // Goes through pixmap() so that direct painting gets the disabled look as well.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

  // The on/off state is ignored, so a checked button shows the same picture as an unchecked one.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    QPixmap pixmap(size);
    // A new pixmap's contents are undefined until filled, and the drawing leaves much of the
    // square untouched.
    pixmap.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixmap is handed to the style or returned; a
      // pixmap should not be used while a painter is still active on it.
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::TextAntialiasing);
      // kGrid is a double, so 24 pixels give a factor of 1.5 and not 1. Width and height are
      // scaled separately, which stretches the picture when the size is not square.
      painter.scale(size.width() / kGrid, size.height() / kGrid);
      Draw(painter, m_picture);
    }
    // The style greys the finished drawing with the current palette. Active and selected icons are
    // drawn like normal ones.
    if (mode == QIcon::Disabled) {
      QStyleOption option;
      option.palette = QApplication::palette();
      return QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
    }
    return pixmap;
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    QPixmap drawn = pixmap(size * scale, mode, state);
    drawn.setDevicePixelRatio(scale);
    return drawn;
  }

  // The caller owns the copy, which holds its own Picture and does not depend on this engine.
  QIconEngine* clone() const override { return new CommandIconEngine(m_picture); }
  QString key() const override { return QStringLiteral("tavix-command"); }

 private:
  Picture m_picture;
};

}  // namespace

// Nothing is drawn here; the engine draws when a pixmap is asked for. Callers must be ready for a
// null icon when the id has no picture.
QIcon CommandIcon(uint32_t command_id) {
  std::optional<Picture> picture = PictureFor(command_id);
  if (!picture) return QIcon();
  // The QIcon takes ownership of the engine and deletes it, so there is nothing to free here.
  return QIcon(new CommandIconEngine(*picture));
}

}  // namespace app
