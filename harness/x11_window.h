#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include "x_connection.h"

class QWidget;

// What the X server and the window manager hold about windows, read straight
// from the server as a pager or screen reader would read it: the test's own
// windows on its display, or the windows of a program it started, on any
// display it connects to.

// The name the running window manager gives itself, empty when no manager
// manages the screen.
QString RunningWindowManager();

// True when the running window manager lists `hint` (such as
// "_NET_REQUEST_FRAME_EXTENTS") among the hints it supports (_NET_SUPPORTED).
bool ManagerSupports(const char* hint);

// The X window of the top-level `window` of this test.
xcb_window_t XWindowOf(const QWidget& window);

// The window types (_NET_WM_TYPE_...) a top-level window announces.
QStringList WindowTypes(const QWidget& window);

// True when `window` is marked transient for `owner` (WM_TRANSIENT_FOR).
bool TransientFor(const QWidget& window, const QWidget& owner);

// The frame the window manager publishes on `window` (_NET_FRAME_EXTENTS):
// left, right, top and bottom, in device pixels; empty when it publishes none.
std::vector<uint32_t> FrameExtentsOnServer(const QWidget& window);

// The outer frame of the shown top-level `window` as the X server holds it:
// the window's place on the root grown by the frame the manager publishes on
// it (_NET_FRAME_EXTENTS), or else the window that holds it on the root (the
// manager's frame, or the window itself when nothing frames it), border
// included. In device-independent
// pixels, as the program places its windows; null when the server knows no
// such window.
QRect FrameOnScreen(const QWidget& window);

// The client area of the shown top-level `window` on the root, in the
// server's device pixels: at a fractional place in device-independent pixels,
// which Qt's own geometry rounds.
QRect DeviceClientOnScreen(const QWidget& window);

// FrameOnScreen(window) once it has settled: after it first equals `expected`
// (or five seconds have passed) and then a quarter of a second more, in which
// a manager or the program acting late would move it again.
QRect SettledFrameOnScreen(const QWidget& window, const QRect& expected);

// True when the manager's frame of `upper` is stacked above that of `lower`.
bool StackedAbove(const QWidget& upper, const QWidget& lower);

// The top-level window of process `pid` captioned `title` as the X server has
// it (a window of another program, not a QWidget of this one); 0 when there
// is none.
xcb_window_t ProcessWindow(long long pid, const QString& title);

// The instance and class names (WM_CLASS) of an X window, by which taskbars
// match it to its desktop entry.
QStringList WindowClass(xcb_window_t window);

// The largest picture in the icon an X window carries (_NET_WM_ICON); null
// when it carries none.
QImage WindowIcon(xcb_window_t window);

// True when `window` is mapped and on screen.
bool IsShown(const TXConnection& display, xcb_window_t window);
// The top-level windows mapped on screen, bottom to top.
QList<xcb_window_t> ShownTopLevels(const TXConnection& display);
// Top-level windows mapped on screen and named `title` (WM_NAME).
QList<xcb_window_t> ShownTitled(const TXConnection& display, const QByteArray& title);
// The names of the top-level windows mapped on screen.
QList<QByteArray> ShownNames(const TXConnection& display);

// The pixels of `window` (the root for the whole screen) and what it holds as
// the screen shows them; null when the window is gone or the screen does not
// hand over four bytes a pixel.
QImage Picture(const TXConnection& display, xcb_window_t window);
