#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Placement of top-level windows. Bounds are given the way the settings file
// keeps them: the corner of the window's frame and the size of its inner area,
// so that what is saved is what is applied, with or without a window manager.

// The bounds moved, and cut where they do not fit, so that the window with a
// frame of the given margins lies inside `area`.
QRect boundsWithin(const QRect& bounds, const QMargins& frame, const QRect& area);

// Gives a top-level window the bounds, kept within the available area of the
// screen they fall on (the window's own screen when they fall on none), as
// read from the settings file: any numbers. Returns the bounds applied.
QRect placeWindow(QWidget* window, int left, int top, int width, int height);

// A top-level window's bounds in the same terms: frame corner, inner size.
QRect windowBounds(const QWidget* window);
