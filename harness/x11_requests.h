#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>

#include "x_connection.h"

class QWidget;

// Asking windows and the window manager for changes through the X server, as
// a person acting through the manager, a pager or the manager itself asks.

// Asks `window` to close, the way a window manager's close button does.
void Close(const TXConnection& display, xcb_window_t window);

// Asks every shown top-level window named `title` to close; the number asked.
int CloseAll(const TXConnection& display, const QByteArray& title);

// Moves and resizes `window` to `place` (in screen pixels), as a user
// dragging its border or maximising it does.
void Resize(const TXConnection& display, xcb_window_t window, const QRect& place);

// Asks the window manager to move the outer frame of this test's `window` to
// `topLeft`, as a person moving the window would (_NET_MOVERESIZE_WINDOW).
void MoveFrameAsUser(const QWidget& window, QPoint topLeft);

// Asks the manager for the frame it will give this test's `window` before the
// window is mapped (_NET_REQUEST_FRAME_EXTENTS) and waits until it has
// answered. False when it does not answer.
bool RequestFrameExtents(const QWidget& window);
