#pragma once
// Where the log page sits in the main window, how the scroll bar moves it, and which part
// of the page a mouse click falls on. The windows only apply these numbers.
#include <string>

#include "chart/chart_layout.h"

namespace corvane::view {

// The page canvas in its own units (one unit is one screen pixel at zoom 1).
inline constexpr int kPageWidth = ChartLayout::kPageWidth;
inline constexpr int kPageHeight = ChartLayout::kPageHeight;
// The blank margin above the page at scroll position 0 and below it at the end.
inline constexpr int kPageMargin = 16;

inline constexpr int kScrollMax = 1000;
inline constexpr int kScrollArrowStep = 100;
inline constexpr int kScrollPageStep = 1000;
inline constexpr int kWheelStep = 50;

// Main window at start-up.
inline constexpr int kStartWidth = 960;
inline constexpr int kStatusPart1Width = 150;
inline constexpr int kStatusPart2Width = 300;

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
};

// The window's frame at start-up on a screen of screenWidth whose usable area (above a
// task bar) starts at usableTop and is usableHeight high: full usable height, 960 wide and
// centred; maximized when the screen is not wider than that.
Rect startupGeometry(int screenWidth, int usableTop, int usableHeight);

// Width of the first status bar part; the other two keep 150 and 300.
int statusPart0Width(int windowWidth);

// Top of the page inside the base canvas for a scroll position; visibleHeight is the
// client height less the tool and status bars. zoom scales the page on screen. The
// scroll travels over contentHeight page units: the page, or what lies over it and
// reaches further down (the strength view of a deep pile).
int pageTop(int position, int visibleHeight, double zoom = 1.0, int contentHeight = kPageHeight);
// Left of the page inside the base canvas: centred in the room left of the scroll bar.
// Negative when the window is narrower than the page.
int pageLeft(int clientWidth, int scrollBarWidth, double zoom = 1.0);
// The scroll position after turning the wheel; notchesAway counts notches turned away
// from the user (negative towards the user). Kept within 0..1000.
int scrollAfterWheel(int position, int notchesAway);

// Zoom of the page view: steps of 10 % between 50 % and 300 %.
double zoomIn(double zoom);
double zoomOut(double zoom);

enum class PickArea { None, Layers, Samples };
// The column group under a right click or double click at (x, y) in page units.
PickArea pickArea(double x, double y);

}  // namespace corvane::view
