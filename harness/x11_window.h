#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// What the X server and the window manager hold about the program's windows,
// read straight from the server as a pager or screen reader would read it.

// The name the running window manager gives itself, empty when no manager
// manages the screen.
QString RunningWindowManager();

// The window types (_NET_WM_TYPE_...) a top-level window announces.
QStringList WindowTypes(const QWidget& window);

// True when `window` is marked transient for `owner` (WM_TRANSIENT_FOR).
bool TransientFor(const QWidget& window, const QWidget& owner);

// True when the X window of `window` carries the property `name`.
bool HasWindowProperty(const QWidget& window, const char* name);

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

// Asks the window manager to move the outer frame of `window` to `topLeft`,
// as a person moving the window would (_NET_MOVERESIZE_WINDOW).
void MoveFrameAsUser(const QWidget& window, QPoint topLeft);

// FrameOnScreen(window) once it has settled: after it first equals `expected`
// (or five seconds have passed) and then a quarter of a second more, in which
// a manager or the program acting late would move it again.
QRect SettledFrameOnScreen(const QWidget& window, const QRect& expected);

// The top-level window of process `pid` captioned `title` as the X server has
// it (a window of another program, not a QWidget of this one); 0 when there
// is none.
unsigned long ProcessWindow(long long pid, const QString& title);

// The instance and class names (WM_CLASS) of an X window, by which taskbars
// match it to its desktop entry.
QStringList WindowClass(unsigned long window);

// The largest picture in the icon an X window carries (_NET_WM_ICON); null
// when it carries none.
QImage WindowIcon(unsigned long window);

// True when the manager's frame of `upper` is stacked above that of `lower`.
bool StackedAbove(const QWidget& upper, const QWidget& lower);

// True when the running window manager lists `hint` (such as
// "_NET_REQUEST_FRAME_EXTENTS") among the hints it supports (_NET_SUPPORTED).
bool ManagerSupports(const char* hint);

// Asks the manager for the frame it will give `window` before the window is
// mapped (_NET_REQUEST_FRAME_EXTENTS) and waits until it has answered. False
// when it does not answer.
bool RequestFrameExtents(QWidget& window);
