// Drawing of the remote playback dialog's pictures.
#include "app/qt/playback_icons.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <iterator>

#include "app/qt/command_icons.h"
#include "liveview/session/function_bars.h"
#include "resources/string_ids.h"

namespace app {

namespace {

constexpr int kTreeSize = 16;
constexpr int kListSize = 14;
constexpr int kCommandSize = 16;

using Draw = void (*)(QPainter&);

QIcon Render(int size, Draw draw) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  painter.end();
  return QIcon(pixmap);
}

// The day tree's pictures.

void Disc(QPainter& p) {
  // The recordings live on the recorder's disc: a shining disc with its hub and hole.
  QConicalGradient shine(8, 8, 45);
  shine.setColorAt(0.0, QColor(200, 205, 215));
  shine.setColorAt(0.2, QColor(245, 245, 255));
  shine.setColorAt(0.35, QColor(170, 200, 240));
  shine.setColorAt(0.5, QColor(200, 205, 215));
  shine.setColorAt(0.7, QColor(250, 235, 245));
  shine.setColorAt(0.85, QColor(190, 230, 200));
  shine.setColorAt(1.0, QColor(200, 205, 215));
  p.setPen(QPen(QColor(80, 85, 110), 1));
  p.setBrush(shine);
  p.drawEllipse(QPointF(8, 8), 7, 7);
  p.setBrush(QColor(215, 215, 225));
  p.drawEllipse(QPointF(8, 8), 2.8, 2.8);
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(8, 8), 1.3, 1.3);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Folder(QPainter& p) {
  p.setPen(QPen(QColor(140, 100, 20), 1));
  p.setBrush(QColor(225, 175, 55));
  p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
  p.setBrush(QColor(250, 210, 90));
  p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

// A calendar sheet in `r`: a frame, a red band at the top and, when `days` is set, rows of day
// marks under it.
void Sheet(QPainter& p, const QRectF& r, bool days) {
  p.setPen(QPen(QColor(70, 70, 70), 1));
  p.setBrush(Qt::white);
  p.drawRect(r);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 40, 40));
  const double band = r.height() / 4;
  p.drawRect(QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1, band));
  if (!days) return;
  p.setBrush(QColor(90, 90, 90));
  const double left = r.x() + 1.5;
  const double top = r.y() + band + 2;
  const double step_x = (r.width() - 2.5) / 4;
  const double step_y = (r.bottom() - top - 0.5) / 3;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      p.drawRect(QRectF(left + step_x * column, top + step_y * row, 1.5, 1.5));
}

void CalendarSheet(QPainter& p) {
  Sheet(p, QRectF(1.5, 2.5, 13, 12), true);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 70, 70));
  p.drawRect(QRectF(4, 1, 1.5, 3));
  p.drawRect(QRectF(10.5, 1, 1.5, 3));
}

void Clock(QPainter& p) {
  p.setPen(QPen(QColor(40, 40, 90), 1.2));
  p.setBrush(QColor(235, 240, 255));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setPen(QPen(QColor(40, 40, 90), 1));
  for (const QLineF& tick :
       {QLineF(8, 2.5, 8, 4), QLineF(13.5, 8, 12, 8), QLineF(8, 13.5, 8, 12), QLineF(2.5, 8, 4, 8)})
    p.drawLine(tick);
  QPen hands(QColor(40, 40, 90), 1.5);
  hands.setCapStyle(Qt::RoundCap);
  p.setPen(hands);
  p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
  p.drawLine(QPointF(8, 8), QPointF(10.5, 9.5));
}

void CalendarStack(QPainter& p) {
  // A year is a pile of months: two sheets behind, the front one with its days.
  Sheet(p, QRectF(4.5, 0.5, 11, 11), false);
  Sheet(p, QRectF(2.5, 2.5, 11, 11), false);
  Sheet(p, QRectF(0.5, 4.5, 11, 11), true);
}

// The time list's pictures.

void FilmStrip(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(50, 50, 60));
  p.drawRoundedRect(QRectF(0.5, 1.5, 13, 11), 1, 1);
  p.setBrush(Qt::white);
  for (double y : {3.0, 6.25, 9.5}) {
    p.drawRect(QRectF(1.5, y, 1.5, 1.5));
    p.drawRect(QRectF(11, y, 1.5, 1.5));
  }
  p.setBrush(QColor(150, 190, 230));
  p.drawRect(QRectF(4, 3.5, 6, 7));
}

void Playing(QPainter& p) {
  p.setPen(QPen(QColor(0, 90, 0), 1));
  p.setBrush(QColor(40, 170, 60));
  p.drawPolygon(QPolygonF({{3, 1.5}, {12.5, 7}, {3, 12.5}}));
}

void Failed(QPainter& p) {
  QPen pen(QColor(200, 30, 30), 2.8);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.drawLine(QPointF(3, 3), QPointF(11, 11));
  p.drawLine(QPointF(11, 3), QPointF(3, 11));
}

void PausedSign(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 60, 140));
  p.drawRect(QRectF(3, 2, 3, 10));
  p.drawRect(QRectF(8, 2, 3, 10));
}

// The toolbar's pictures, in the colours and strokes of the live view's bar buttons.

const QColor kBarColour(20, 20, 120);

void Play(QPainter& p) {
  const QColor go(0, 120, 0);
  p.setPen(QPen(go, 1.5));
  p.setBrush(go);
  p.drawPolygon(QPolygonF({{4, 2}, {13, 8}, {4, 14}}));
}

void Pause(QPainter& p) {
  p.setPen(QPen(kBarColour, 1.5));
  p.setBrush(kBarColour);
  p.drawRect(QRectF(3.5, 2.5, 3, 11));
  p.drawRect(QRectF(9.5, 2.5, 3, 11));
}

void Stop(QPainter& p) {
  p.setPen(QPen(kBarColour, 1.5));
  p.setBrush(kBarColour);
  p.drawRect(QRectF(3, 3, 10, 10));
}

}  // namespace

QIcon PlaybackTreeIcon(int index) {
  static constexpr Draw kDraw[] = {Disc, Folder, CalendarSheet, Clock, CalendarStack};
  if (index < 0 || index >= static_cast<int>(std::size(kDraw))) return {};
  return Render(kTreeSize, kDraw[index]);
}

QIcon PlaybackListIcon(int index) {
  static constexpr Draw kDraw[] = {FilmStrip, Playing, Failed, PausedSign};
  if (index < 0 || index >= static_cast<int>(std::size(kDraw))) return {};
  return Render(kListSize, kDraw[index]);
}

QIcon PlaybackCommandIcon(uint32_t command_id) {
  switch (command_id) {
    case res::kCmd32902:
      return Render(kCommandSize, Play);
    case res::kCmd32905:
      return Render(kCommandSize, Pause);
    case res::kCmd32903:
      return Render(kCommandSize, Stop);
    // Leaving and the snapshot look as they do on the live view's bars.
    case res::kCmd32904:
      return QIcon(CommandIcon(liveview::command::kExit).pixmap(kCommandSize, kCommandSize));
    case res::kCmd32906:
      return QIcon(CommandIcon(liveview::command::kSnapshot).pixmap(kCommandSize, kCommandSize));
    default:
      return {};
  }
}

}  // namespace app
