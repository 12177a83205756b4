#pragma once
// Where the program's own windows stand: a window opened over another stands at its
// centre, inside the screen's work area, and the main window's frame (title bar included)
// fits that work area.
class QMargins;
class QRect;
class QWidget;

namespace corvane {

// Moves window so that it stands at the centre of over's window, kept inside the work
// area of over's screen. Nothing happens without over.
void centreOver(QWidget* window, const QWidget* over);

// The client geometry of a window whose frame adds the given margins around its client
// area, so that the whole frame fits inside the work area, as close to the wanted client
// geometry as that allows.
QRect fitFrameInside(const QRect& wantedClient, const QMargins& frame, const QRect& workArea);

}  // namespace corvane
