/*
 * Paints the about window by hand: a light panel with a dark border, a blue title band holding the
 * add-hole toolbar icon and the program title, description lines with the version, and a small
 * close hint at the bottom. The constructor fixes the size, centres the window on the main
 * window's frame and starts a one-shot timer that closes it. A left click closes it sooner, and
 * WA_DeleteOnClose makes either close delete the window.
 */
#include "app/about_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "app/toolbar_icons.h"
#include "common/app_settings.h"

namespace corvane {

AboutWindow::AboutWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("AboutWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);
  // Centring uses the frame with integer division: a 1000×800 main window at (0,0) puts this
  // window at (297,258).
  const QRect m = mainWindow->frameGeometry();
  move(m.left() + (m.width() - kWidth) / 2, m.top() + (m.height() - kHeight) / 2);
  QTimer::singleShot(kShowMs, this, &QWidget::close);
}

void AboutWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(250, 250, 245));
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.drawRect(rect().adjusted(1, 1, -1, -1));
  p.fillRect(QRect(2, 2, width() - 4, 70), QColor(40, 90, 170));
  toolbarIcon(Command::AddHole).paint(&p, QRect(24, 17, 36, 36));

  QFont title(QStringLiteral("Noto Serif CJK SC"));
  title.setPixelSize(30);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(76, 2, width() - 90, 70), Qt::AlignVCenter | Qt::AlignLeft,
             QString::fromUtf8(kProgramTitle));

  QFont body(QStringLiteral("Noto Serif CJK SC"));
  body.setPixelSize(16);
  p.setFont(body);
  p.setPen(QColor(30, 30, 30));
  const QString lines = QString::fromUtf8(
      "钻芯法检测数据管理与柱状图绘制\n\n"
      "钻芯孔、分层、取样与标贯数据的录入，\n"
      "综合柱状图的显示与打印，芯样抗压强度统计。\n\n"
      "版本 ") + QStringLiteral(CORVANE_VERSION);
  p.drawText(QRect(24, 88, width() - 48, 150), Qt::AlignLeft | Qt::AlignTop, lines);
  body.setPixelSize(12);
  p.setFont(body);
  p.setPen(QColor(110, 110, 110));
  p.drawText(QRect(24, height() - 34, width() - 48, 20), Qt::AlignRight | Qt::AlignVCenter,
             QString::fromUtf8("单击关闭"));
}

void AboutWindow::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) close();
}

}  // namespace corvane
