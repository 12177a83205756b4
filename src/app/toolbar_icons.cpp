/*
 * Draws each toolbar button's picture in code, so no image files are needed. toolbarIcon gives
 * every command a fresh 24 x 24 transparent pixmap and an antialiased painter, and draw picks the
 * picture by command from small shared shapes (a sheet, a plus, a core, an arrow, a list, a
 * turning arrow). Commands without a case leave the pixmap untouched, so their icon is a blank
 * transparent square. Coordinates ending in .5 put one-pixel outlines on pixel centres, so those
 * edges stay sharp under antialiasing.
 */
#include "app/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace corvane {

namespace {

// One shared palette, so the same colour means the same thing on every button: green adds, red
// deletes or marks, blue moves or saves.
const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(40, 90, 170);
const QColor kGreen(30, 140, 60);
const QColor kRed(200, 40, 40);
const QColor kYellow(235, 190, 60);
const QColor kCore(150, 120, 90);

// A page with its top-right corner folded: the outline cuts the corner 5 units in, and the two
// lines after it draw the crease.
void sheet(QPainter& p, QRectF r) {
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 5, r.top());
  path.lineTo(r.right(), r.top() + 5);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - 5, r.top()), QPointF(r.right() - 5, r.top() + 5));
  p.drawLine(QPointF(r.right() - 5, r.top() + 5), QPointF(r.right(), r.top() + 5));
}

void plus(QPainter& p, QPointF c, QColor color) {
  // A flat cap ends each stroke exactly at ±4 from the centre, so both bars of the cross are 8
  // units long.
  p.setPen(QPen(color, 3, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(c.x() - 4, c.y()), QPointF(c.x() + 4, c.y()));
  p.drawLine(QPointF(c.x(), c.y() - 4), QPointF(c.x(), c.y() + 4));
}

// A drilled core: a column of layers.
void core(QPainter& p, QRectF r) {
  p.setPen(QPen(kInk, 1));
  // Three equal bands fill the rectangle; with a height of 19 each band is about 6.33 units, the
  // last one in kCore.
  const double h = r.height() / 3;
  const QColor fills[] = {QColor(200, 170, 120), QColor(160, 160, 160), kCore};
  for (int i = 0; i < 3; ++i) {
    p.setBrush(fills[i]);
    p.drawRect(QRectF(r.left(), r.top() + i * h, r.width(), h));
  }
}

void arrow(QPainter& p, bool left) {
  QPolygonF poly;
  // Seven points: the tip, the two barbs at y 4 and 20, and a shaft between y 9 and 15; the right
  // arrow is the same shape with x taken from the other side.
  if (left) poly << QPointF(3, 12) << QPointF(12, 4) << QPointF(12, 9) << QPointF(21, 9)
                 << QPointF(21, 15) << QPointF(12, 15) << QPointF(12, 20);
  else poly << QPointF(21, 12) << QPointF(12, 4) << QPointF(12, 9) << QPointF(3, 9)
            << QPointF(3, 15) << QPointF(12, 15) << QPointF(12, 20);
  p.setPen(QPen(kBlue.darker(130), 1));
  p.setBrush(kBlue);
  p.drawPolygon(poly);
}

void listLines(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(3.5, 3.5, 17, 17));
  for (int i = 0; i < 4; ++i) {
    p.setPen(QPen(kBlue, 2));
    p.drawPoint(QPointF(7, 7.5 + i * 3.5));
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(10, 7.5 + i * 3.5), QPointF(18, 7.5 + i * 3.5));
  }
}

// A curved arrow turning back (undo) or forward (redo).
void turn(QPainter& p, bool back) {
  // Redo mirrors undo about the icon's middle: after translate(24, 0) and scale(-1, 1) a point at
  // x lands at 24 - x, so the head at x 2 ends up at x 22. The mirror stays on the painter, but
  // draw does nothing more after turn.
  if (!back) {
    p.translate(24, 0);
    p.scale(-1, 1);
  }
  p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  path.moveTo(7, 9);
  path.lineTo(14, 9);
  path.cubicTo(QPointF(22, 9), QPointF(22, 20), QPointF(13, 20));
  path.lineTo(9, 20);
  p.drawPath(path);
  p.setPen(QPen(kBlue.darker(130), 1));
  p.setBrush(kBlue);
  QPolygonF head;
  // The head sits at the start of the stroke, pointing back toward x 2.
  head << QPointF(2, 9) << QPointF(9, 3) << QPointF(9, 15);
  p.drawPolygon(head);
}

void draw(QPainter& p, Command command) {
  switch (command) {
    case Command::NewProject:  // new project
      sheet(p, QRectF(4.5, 2.5, 14, 19));
      plus(p, QPointF(17, 17), kGreen);
      break;
    case Command::OpenProject: {  // open project
      p.setPen(QPen(kYellow.darker(150), 1));
      p.setBrush(kYellow.darker(115));
      p.drawRect(QRectF(2.5, 5.5, 8, 3));
      p.drawRect(QRectF(2.5, 7.5, 19, 13));
      p.setBrush(kYellow);
      QPolygonF front;
      front << QPointF(5.5, 11.5) << QPointF(23, 11.5) << QPointF(20.5, 20.5) << QPointF(2.5, 20.5);
      p.drawPolygon(front);
      break;
    }
    case Command::Save:  // save
      p.setPen(QPen(kBlue.darker(150), 1));
      p.setBrush(kBlue);
      p.drawRect(QRectF(3.5, 3.5, 17, 17));
      p.setBrush(kPaper);
      p.drawRect(QRectF(6.5, 3.5, 11, 7));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(7.5, 14.5, 9, 6));
      break;
    // The back sheet is drawn first so the front sheet covers part of it.
    case Command::Backup:  // backup: a second copy behind the file
      sheet(p, QRectF(8.5, 2.5, 13, 16));
      sheet(p, QRectF(3.5, 6.5, 13, 16));
      p.setPen(QPen(kGreen, 2));
      p.drawLine(QPointF(6, 15), QPointF(13, 15));
      p.drawLine(QPointF(10, 12), QPointF(13, 15));
      p.drawLine(QPointF(10, 18), QPointF(13, 15));
      break;
    case Command::Print:  // print
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawRect(QRectF(6.5, 2.5, 11, 8));
      p.setBrush(QColor(170, 170, 170));
      p.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 2, 2);
      p.setBrush(kPaper);
      p.drawRect(QRectF(6.5, 15.5, 11, 6));
      p.setPen(QPen(kGreen, 2));
      p.drawPoint(QPointF(18, 12));
      break;
    case Command::AddHole:  // add hole
      core(p, QRectF(5.5, 2.5, 8, 19));
      plus(p, QPointF(18, 17), kGreen);
      break;
    case Command::Undo:
      turn(p, true);
      break;
    case Command::Redo:
      turn(p, false);
      break;
    case Command::PreviousHole:  // previous hole
      arrow(p, true);
      break;
    case Command::NextHole:  // next hole
      arrow(p, false);
      break;
    case Command::OtherHole:  // other hole: pick one from the list
      listLines(p);
      p.setPen(QPen(kRed, 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(11, 11, 8, 8));
      p.drawLine(QPointF(18, 18), QPointF(22, 22));
      break;
    case Command::DeleteHole:  // delete hole
      core(p, QRectF(5.5, 2.5, 8, 19));
      p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(14, 13), QPointF(21, 20));
      p.drawLine(QPointF(21, 13), QPointF(14, 20));
      break;
    case Command::RefreshChartView: {  // chart view, order refreshed
      sheet(p, QRectF(3.5, 2.5, 15, 19));
      p.setPen(QPen(kInk, 1));
      // The loop draws rule lines at y 7, 11 and 15; 19 is past 18, so it stops there.
      for (int y = 7; y <= 18; y += 4) p.drawLine(QPointF(6, y), QPointF(16, y));
      p.setPen(QPen(kGreen, 2));
      p.setBrush(Qt::NoBrush);
      // Qt takes arc angles in sixteenths of a degree: the arc starts at 30° and runs 280°,
      // leaving an 80° gap as a refresh sign.
      p.drawArc(QRectF(12, 12, 9, 9), 30 * 16, 280 * 16);
      break;
    }
    case Command::HoleList:  // hole list
      listLines(p);
      break;
    case Command::DataList:  // data list: a table
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawRect(QRectF(2.5, 3.5, 19, 17));
      p.setBrush(kBlue.lighter(160));
      p.drawRect(QRectF(2.5, 3.5, 19, 4));
      // Row lines fall at y 11.5 and 15.5, under the 4-unit header band; the two column lines
      // split the table into three.
      for (int y = 12; y <= 16; y += 4) p.drawLine(QPointF(3, y - 0.5), QPointF(21, y - 0.5));
      p.drawLine(QPointF(8.5, 4), QPointF(8.5, 20));
      p.drawLine(QPointF(15.5, 4), QPointF(15.5, 20));
      break;
    case Command::Strength:  // strength statistics: bars
      p.setPen(QPen(kInk, 1));
      p.drawLine(QPointF(3.5, 3), QPointF(3.5, 20.5));
      p.drawLine(QPointF(3.5, 20.5), QPointF(21, 20.5));
      p.setBrush(kBlue);
      p.drawRect(QRectF(6.5, 12.5, 3, 8));
      p.setBrush(kGreen);
      p.drawRect(QRectF(11.5, 6.5, 3, 14));
      p.setBrush(kRed);
      p.drawRect(QRectF(16.5, 9.5, 3, 11));
      break;
    case Command::Settings: {  // settings: a gear
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(150, 150, 160));
      QPainterPath gear;
      // Each tooth is drawn in its own turned frame, and save/restore keeps the 45° turns from
      // adding up. A tooth spans 5 to 10 units from the centre, and the body of radius 7 covers
      // its inner end, so 3 units stick out.
      for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(12, 12);
        p.rotate(i * 45);
        p.drawRect(QRectF(-2, -10, 4, 5));
        p.restore();
      }
      p.drawEllipse(QPointF(12, 12), 7, 7);
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(12, 12), 3, 3);
      break;
    }
    case Command::Help: {  // help
      p.setPen(QPen(kBlue.darker(140), 1));
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
      QFont f = p.font();
      f.setPixelSize(15);
      f.setBold(true);
      p.setFont(f);
      p.setPen(kPaper);
      // The 20 x 20 text box covers the circle, so the mark is centred in it.
      p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    default:
      break;
  }
}

}  // namespace

QIcon toolbarIcon(Command command) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  {
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, command);
  }
  return QIcon(pm);
}

}  // namespace corvane
