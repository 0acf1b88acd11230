// Drawing of the alarm dialog's pictures.
#include "app/qt/alarm_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "liveview/session/alarm_tree.h"

namespace app {

namespace {

// Paints five small pictures with QPainter and hands one back as an icon, chosen by image-list
// index. AlarmIcon maps the index to one drawing function, gives that function a fresh transparent
// pixmap and wraps the result. The drawing functions use fixed coordinates on a 16 by 16 grid, so
// a new kSize alone would not scale them. They leave pen and brush changed, which is harmless
// because each call has its own painter.
constexpr int kSize = 16;

void Bell(QPainter& p) {
  QPainterPath body;
  body.moveTo(3, 12);
  body.cubicTo(4.5, 10, 4, 4, 8, 3);
  body.cubicTo(12, 4, 11.5, 10, 13, 12);
  body.closeSubpath();
  p.setPen(QPen(QColor(120, 80, 0), 1));
  p.setBrush(QColor(250, 200, 40));
  p.drawPath(body);
  p.drawRect(QRectF(2.5, 12, 11, 1.5));
  p.setBrush(QColor(120, 80, 0));
  p.drawEllipse(QRectF(6.5, 13, 3, 2.5));
  p.drawEllipse(QRectF(7, 1, 2, 2));
}

void Warning(QPainter& p) {
  const QPolygonF triangle({QPointF(8, 1), QPointF(15, 14.5), QPointF(1, 14.5)});
  p.setPen(QPen(QColor(130, 0, 0), 1));
  p.setBrush(QColor(220, 30, 30));
  p.drawPolygon(triangle);
  // Without dropping the pen, the white bar and dot would get the triangle's dark red outline.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(7, 5, 2, 5));
  p.drawRect(QRectF(7, 11, 2, 2));
}

void Tick(QPainter& p) {
  p.setPen(QPen(QColor(0, 90, 0), 1));
  p.setBrush(QColor(40, 170, 60));
  p.drawEllipse(QRectF(1, 1, 14, 14));
  QPen pen(Qt::white, 2.2);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
}

void Clock(QPainter& p) {
  p.setPen(QPen(QColor(40, 40, 90), 1.2));
  p.setBrush(QColor(235, 240, 255));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  QPen hands(QColor(40, 40, 90), 1.5);
  hands.setCapStyle(Qt::RoundCap);
  p.setPen(hands);
  p.drawLine(QPointF(8, 8), QPointF(8, 4));
  p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

void Calendar(QPainter& p) {
  p.setPen(QPen(QColor(70, 70, 70), 1));
  p.setBrush(Qt::white);
  // A 1-unit pen centred on 1.5 covers 1 to 2, so the frame fills whole pixels and the red band
  // from 2 to 14 fits just inside it.
  p.drawRect(QRectF(1.5, 2.5, 13, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 40, 40));
  p.drawRect(QRectF(2, 3, 12, 3));
  p.setBrush(QColor(90, 90, 90));
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      p.drawRect(QRectF(3 + 3 * column, 7.5 + 2.3 * row, 1.5, 1.5));
  p.setBrush(QColor(70, 70, 70));
  p.drawRect(QRectF(4, 1, 1.5, 3));
  p.drawRect(QRectF(10.5, 1, 1.5, 3));
}

}  // namespace

QIcon AlarmIcon(int index) {
  using Draw = void (*)(QPainter&);
  Draw draw = nullptr;
  switch (index) {
    case liveview::kImageRoot:
      draw = Bell;
      break;
    case liveview::kImageAlarm:
      draw = Warning;
      break;
    case liveview::kImageNoAlarm:
      draw = Tick;
      break;
    case liveview::kImageSpare:
      draw = Clock;
      break;
    case liveview::kImageDate:
      draw = Calendar;
      break;
    default:
      return {};
  }
  QPixmap pixmap(kSize, kSize);
  // A new pixmap's content is undefined until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  // Painting has to end before the pixmap is copied into the icon.
  painter.end();
  return QIcon(pixmap);
}

}  // namespace app
