/*
 * Checks the pattern picker's grid arithmetic: eight cells per row, 64 pixels square on a 69-pixel
 * pitch after a 5-pixel margin. It covers the hit test that maps a point to a 1-based cell number
 * or 0, the frame lines drawn around a cell, and how a scroll position from 1 to 100 moves a
 * canvas taller than the client area.
 */
#include "patterns/picker_layout.h"

#include <gtest/gtest.h>

namespace corvane::picker {
namespace {

TEST(PickerLayout, RowsHeightAndCells) {
  struct Case { int patterns, rows, height; };
  // Height is 5 + 69 per row: 17 patterns need 3 rows, 5 + 207 = 212.
  for (const Case& c : {Case{0, 0, 5}, Case{1, 1, 74}, Case{8, 1, 74}, Case{16, 2, 143},
                        Case{17, 3, 212}, Case{128, 16, 1109}}) {
    EXPECT_EQ(rowCount(c.patterns), c.rows) << c.patterns;
    EXPECT_EQ(canvasHeight(c.patterns), c.height) << c.patterns;
  }
  EXPECT_EQ(cellOrigin(1), (Point{5, 5}));
  // Cell 8 is column 7, 5 + 7 × 69 = 488.
  EXPECT_EQ(cellOrigin(8), (Point{488, 5}));
  EXPECT_EQ(cellOrigin(9), (Point{5, 74}));
  EXPECT_EQ(cellOrigin(17), (Point{5, 143}));
}

TEST(PickerLayout, HitTestFindsTheCellAndNotTheGaps) {
  EXPECT_EQ(cellAt(5, 5, 17), 1);
  // 68 is the cell's last pixel; 69 begins the gap.
  EXPECT_EQ(cellAt(68, 68, 17), 1);
  EXPECT_EQ(cellAt(69, 30, 17), 0);   // gap between columns
  EXPECT_EQ(cellAt(30, 70, 17), 0);   // gap between rows
  EXPECT_EQ(cellAt(4, 30, 17), 0);    // margin
  EXPECT_EQ(cellAt(10, 150, 17), 17);
  EXPECT_EQ(cellAt(80, 150, 17), 0);  // past the last cell
  // The eighth column ends at 488 + 63 = 551.
  EXPECT_EQ(cellAt(556, 10, 17), 0);  // right of the eighth column
}

TEST(PickerLayout, FrameLinesSurroundTheCell) {
  const auto lines = frameLines({5, 74});
  EXPECT_EQ(lines[0], (Line{{3, 72}, {69, 72}}));
  EXPECT_EQ(lines[1], (Line{{3, 72}, {3, 138}}));
  EXPECT_EQ(lines[2], (Line{{3, 139}, {70, 139}}));
  EXPECT_EQ(lines[3], (Line{{70, 72}, {70, 138}}));
}

TEST(PickerLayout, ScrollPositions) {
  const int canvas = canvasHeight(128), client = kClientHeight;  // 1109 in 350
  EXPECT_EQ(canvasTop(1, canvas, client), 0);
  EXPECT_EQ(canvasTop(100, canvas, client), client - canvas);  // bottom row at the bottom
  // The canvas can move 1109 − 350 = 759 pixels; position 50 gives 37950 / 100 = 379 up.
  EXPECT_EQ(canvasTop(50, canvas, client), -(50 * 759 / 100));
  // 2 × 759 / 100 truncates to 15.
  EXPECT_EQ(canvasTop(2, canvas, client), -15);
  // A grid that fits never moves.
  EXPECT_EQ(canvasTop(100, canvasHeight(17), client), 0);
  EXPECT_EQ(canvasTop(100, client, client), 0);
}

TEST(PickerLayout, WheelMovesFivePerNotchWithinOneToHundred) {
  EXPECT_EQ(wheelPosition(50, 1), 45);    // away from the user: up
  EXPECT_EQ(wheelPosition(50, -2), 60);   // towards: down
  // 98 + 5 is clamped to 100.
  EXPECT_EQ(wheelPosition(98, -1), 100);
  EXPECT_EQ(wheelPosition(3, 1), 1);
  EXPECT_EQ(wheelPosition(1, 3), 1);
}

}  // namespace
}  // namespace corvane::picker
