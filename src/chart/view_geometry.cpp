/*
 * Pure arithmetic for the page view, with no state: the window's start frame, the page's place for
 * a scroll position and zoom, the wheel's effect on the scroll bar, zoom steps, and which column
 * group a page point falls in.
 */
#include "chart/view_geometry.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_layout.h"

namespace corvane::view {

namespace {
constexpr double kTolerance = 1e-7;
constexpr double kMinZoom = 0.5;
constexpr double kMaxZoom = 3.0;
}  // namespace

Rect startupGeometry(int screenWidth, int usableTop, int usableHeight) {
  Rect r;
  r.y = usableTop;
  r.height = usableHeight;
  r.width = kStartWidth;
  if (screenWidth <= kStartWidth) {
    r.maximized = true;
    r.x = 0;
  } else {
    r.x = (screenWidth - kStartWidth) / 2;
  }
  return r;
}

int statusPart0Width(int windowWidth) {
  return std::max(0, windowWidth - kStatusPart1Width - kStatusPart2Width);
}

int pageTop(int position, int visibleHeight, double zoom, int contentHeight) {
  const int pageHeight = static_cast<int>(std::lround(std::max(contentHeight, kPageHeight) * zoom));
  const long long travel = static_cast<long long>(pageHeight + 2 * kPageMargin - visibleHeight);
  // Position 0 puts the page top at the margin; kScrollMax moves it up by the whole travel. With
  // pageHeight 1188 and visibleHeight 600, travel is 620, and position 500 gives 16 − 310 = −294.
  return kPageMargin - static_cast<int>(travel * position / kScrollMax);
}

int pageLeft(int clientWidth, int scrollBarWidth, double zoom) {
  const int pageWidth = static_cast<int>(std::lround(kPageWidth * zoom));
  // 8 more units are held back besides the scroll bar before centring.
  return (clientWidth - pageWidth - scrollBarWidth - 8) / 2;
}

int scrollAfterWheel(int position, int notchesAway) {
  // Each notch away moves 50 towards 0: position 100 and 3 notches give −50, clamped to 0.
  const long long p = static_cast<long long>(position) - static_cast<long long>(notchesAway) * kWheelStep;
  return static_cast<int>(std::clamp<long long>(p, 0, kScrollMax));
}

double zoomIn(double zoom) {
  // Rounding keeps the zoom on tenths: 2.95 gives 3.1, capped to 3.0.
  return std::min(kMaxZoom, std::round((zoom + 0.1) * 10) / 10);
}

double zoomOut(double zoom) {
  return std::max(kMinZoom, std::round((zoom - 0.1) * 10) / 10);
}

PickArea pickArea(double x, double y) {
  const double X = ChartLayout::originX;
  const double Y = ChartLayout::originY;
  const double rows = ChartLayout::kPageDepthUnits;
  const bool inRows = y > Y - kTolerance && y <= Y + rows + kTolerance;
  // The layer columns take their right edge; the sample column starts on it.
  if (x > X - 140 + kTolerance && x <= X + 360 + kTolerance && y > Y + kTolerance && inRows)
    return PickArea::Layers;
  if (x >= X + 360 - kTolerance && x <= X + 440 + kTolerance && y >= Y - kTolerance && inRows)
    return PickArea::Samples;
  return PickArea::None;
}

}  // namespace corvane::view
