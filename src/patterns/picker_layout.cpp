/*
 * Integer arithmetic for the picker grid: cells numbered from 1 in table order, mapped to and from
 * canvas points, and the scroll position mapped to a canvas offset.
 */
#include "patterns/picker_layout.h"

#include <algorithm>

namespace corvane::picker {

// Example: 9 patterns give (9 + 7) / 8 = 2 rows; 0 or fewer give 0.
int rowCount(int patterns) { return patterns <= 0 ? 0 : (patterns + kPerRow - 1) / kPerRow; }

int canvasHeight(int patterns) { return rowCount(patterns) * kPitch + kMargin; }

Point cellOrigin(int index) {
  const int i = index - 1;
  return {kMargin + kPitch * (i % kPerRow), kMargin + kPitch * (i / kPerRow)};
}

int cellAt(int x, int y, int patterns) {
  if (x < kMargin || y < kMargin) return 0;
  const int col = (x - kMargin) / kPitch, row = (y - kMargin) / kPitch;
  if (col >= kPerRow) return 0;
  // Points in the 5-unit gap after a cell hit no cell. x = 70 gives a remainder of 65, which is 64
  // or more, so 0; x = 74 gives column 1 with remainder 0, so cell 2 when y is in row 0.
  if ((x - kMargin) % kPitch >= kCell || (y - kMargin) % kPitch >= kCell) return 0;
  const int index = row * kPerRow + col + 1;
  return index <= patterns ? index : 0;
}

std::array<Line, 4> frameLines(Point o) {
  const int l = o.x, t = o.y;
  return {{{{l - 2, t - 2}, {l + 64, t - 2}},
           {{l - 2, t - 2}, {l - 2, t + 64}},
           {{l - 2, t + 65}, {l + 65, t + 65}},
           {{l + 65, t - 2}, {l + 65, t + 64}}}};
}

int canvasTop(int position, int canvasHeight, int clientHeight) {
  // A grid shorter than the window stays at the top instead of sliding down.
  if (position <= kScrollMin || canvasHeight <= clientHeight) return 0;
  const int p = std::min(position, kScrollMax);
  // Example: 48 patterns give a canvas of 6 x 69 + 5 = 419. With a client of 350 and p = 50, the
  // top is -(50 x 69 / 100) = -34.
  return -(p * (canvasHeight - clientHeight) / 100);
}

int wheelPosition(int position, int notchesAway) {
  return std::clamp(position - kWheelStep * notchesAway, kScrollMin, kScrollMax);
}

}  // namespace corvane::picker
