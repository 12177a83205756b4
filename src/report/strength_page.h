#pragma once
// The drawing of the strength statistics view (HB2): the pile's holes as columns of their
// samples on a depth scale, the depth groups' averages beside them and the representative
// value, drawn through DrawingSurface on a canvas of the log page's width that grows with
// the pile's depth. It reads the statistics only through their public results.
#include <cstdint>
#include <string>

namespace corvane {

class DrawingSurface;
struct PileStatistics;

namespace strength_layout {
// The frame: 50 to 800 across, from 150 down to 1130 at least; the canvas ends 58 below it.
inline constexpr int kFrameLeft = 50;
inline constexpr int kFrameRight = 800;
inline constexpr int kFrameTop = 150;
inline constexpr int kMinFrameBottom = 1130;
inline constexpr int kBelowFrame = 58;
// The hole numbers over the columns and the caption of the averages.
inline constexpr int kCaptionY = 158;
// A sample's label: its number above the label line, its depth range below, 27 high.
// Labels closer than a label's height are pushed down one after the other.
inline constexpr int kLabelStep = 28;
inline constexpr int kFirstLabelY = 190;
// An average is one line of text; averages closer than that are pushed down the same way.
inline constexpr int kAverageStep = 16;
// The representative value, above the frame beside the view's lists, so that it shows
// wherever the pile's groups lie.
inline constexpr int kRepresentativeX = 60;
inline constexpr int kRepresentativeY = 114;
// Text of the view: 9 points, 12 units an em on the canvas.
inline constexpr int kTextEm = 12;
// The canvas grows no further (some 200 m of pile at 1:50, 400 m at 1:100): a depth from a
// damaged file must not ask the window for an image of gigabytes.
inline constexpr int kMaxHeight = 16384;

// y of a depth (given as twice the depth in 0.1 mm) at 1:denominator, whole pixels, held
// within ±2^28 so that the layout's sums stay numbers.
int depthY(std::int64_t depthSum, int denominator);
// x of the column of hole i (1-based) of n, whole pixels.
int columnX(int i, int n);
// x of a sample's number and depth range written right-aligned to 12 GBK bytes.
int labelX(int i, int n, const std::string& text);
}  // namespace strength_layout

// Height of the canvas that shows the pile at 1:denominator: the log page's height, or
// more when the pile's labels and averages reach further down (at most kMaxHeight).
int strengthPageHeight(const PileStatistics& pile, int denominator);

// The title of the view, written once when it opens.
void drawStrengthTitle(DrawingSurface& surface);
// Everything below the title: the representative value, the frame, one column per hole
// with its samples (labels cascaded so that none overlaps another, each tied to its depth
// by a leader), the group averages beside the last column, likewise cascaded. The canvas
// is expected strengthPageHeight high.
void drawPileStatistics(DrawingSurface& surface, const PileStatistics& pile, int denominator);

}  // namespace corvane
