/*
 * Places windows: centreOver centres a window on the frame of another's top-level window and
 * clamps it into that screen's available area; fitFrameInside shrinks and then moves a client
 * rectangle so that client plus frame margins stays inside a work area.
 */
#include "ui/window_placement.h"

#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace corvane {

void centreOver(QWidget* window, const QWidget* over) {
  if (!window || !over) return;
  const QWidget* top = over->window();
  // Without a screen the area is an invalid QRect, so the window is only centred, not clamped.
  const QRect area = top->screen() ? top->screen()->availableGeometry() : QRect();
  QRect r(QPoint(), window->size());
  r.moveCenter(top->frameGeometry().center());
  if (area.isValid()) {
    // right() is left() + width() - 1, hence the +1; the outer max wins when the window is wider
    // than the area. Example: area 0..1919, width 800, left 1500 gives min(1500, 1120) = 1120.
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
  }
  window->move(r.topLeft());
}

QRect fitFrameInside(const QRect& wantedClient, const QMargins& frame, const QRect& workArea) {
  QRect client = wantedClient;
  // Size is capped before the position is clamped, so the clamp ranges below need the capped width
  // and height.
  client.setWidth(std::min(client.width(), workArea.width() - frame.left() - frame.right()));
  client.setHeight(std::min(client.height(), workArea.height() - frame.top() - frame.bottom()));
  const int minX = workArea.left() + frame.left();
  const int maxX = workArea.right() - frame.right() - client.width() + 1;
  const int minY = workArea.top() + frame.top();
  const int maxY = workArea.bottom() - frame.bottom() - client.height() + 1;
  client.moveLeft(std::max(minX, std::min(client.left(), maxX)));
  client.moveTop(std::max(minY, std::min(client.top(), maxY)));
  return client;
}

}  // namespace corvane
