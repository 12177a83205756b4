#pragma once
// The geometry of the pattern picker: a grid of 64 x 64 cells, 8 a row, on a 69-unit
// pitch with a 5-unit margin; the frames around the picked cell; and the scroll position
// of the grid, which the scroll bar sets from 1 (top) to 100 (bottom).
#include <array>

namespace corvane::picker {

inline constexpr int kCell = 64;
inline constexpr int kPitch = 69;
inline constexpr int kMargin = 5;
inline constexpr int kPerRow = 8;
inline constexpr int kCanvasWidth = 557;
inline constexpr int kScrollBarWidth = 18;
inline constexpr int kClientHeight = 350;
inline constexpr int kScrollMin = 1;
inline constexpr int kScrollMax = 100;
inline constexpr int kWheelStep = 5;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Line {
  Point from;
  Point to;
  bool operator==(const Line&) const = default;
};

// Rows for n patterns (n / 8 rounded up).
int rowCount(int patterns);
// The height of the grid canvas: rows x 69 + 5.
int canvasHeight(int patterns);
// The top-left corner of cell i, 1-based in table order.
Point cellOrigin(int index);
// The 1-based cell under a canvas point, or 0 between cells and outside the grid.
int cellAt(int x, int y, int patterns);
// The four frame lines (3 wide) around the cell whose corner is at origin.
std::array<Line, 4> frameLines(Point origin);

// The canvas top for scroll position p: 0 at the top, -(p x (canvas - client) / 100)
// otherwise; 0 when the grid fits in the window.
int canvasTop(int position, int canvasHeight, int clientHeight);
// The scroll position after a wheel turn: 5 up per notch towards the user, 5 down per
// notch away, kept between 1 and 100.
int wheelPosition(int position, int notchesAway);

}  // namespace corvane::picker
