// Where windows stand: the main window's frame inside the work area, a window opened over
// another at its centre.
#include <QMargins>
#include <QRect>
#include <QTest>
#include <QWidget>

#include "ui/window_placement.h"

using namespace corvane;

class WindowPlacementTest : public QObject {
  Q_OBJECT
 private slots:
  void theWholeFrameFitsTheWorkArea() {
    // A work area below a 30-pixel panel; a frame with a 24-pixel title bar.
    const QRect area(0, 30, 1600, 970);
    const QMargins frame(1, 24, 1, 1);
    const struct {
      QRect wanted;
      QRect fitted;
    } cases[] = {
        // The client area as tall as the work area: its title bar went off the bottom.
        {QRect(300, 30, 1000, 970), QRect(300, 54, 1000, 945)},
        // Fits already: unchanged.
        {QRect(300, 100, 1000, 600), QRect(300, 100, 1000, 600)},
        // Wider than the screen and left of it.
        {QRect(-50, 40, 2000, 500), QRect(1, 54, 1598, 500)},
    };
    for (const auto& c : cases) QCOMPARE(fitFrameInside(c.wanted, frame, area), c.fitted);
  }

  void aWindowOpensAtTheCentreOfTheOneItIsOpenedOver() {
    QWidget main;
    main.setGeometry(200, 150, 800, 600);
    QWidget window;
    window.resize(300, 200);
    centreOver(&window, &main);
    QCOMPARE(window.frameGeometry().center().x(), main.frameGeometry().center().x());
    QCOMPARE(window.frameGeometry().center().y(), main.frameGeometry().center().y());
  }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
