#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QString>

class QWidget;

// The decoration a window manager puts around a shown top-level window, in
// device-independent pixels, as far as it is known.
//
// On X the manager publishes it on the window itself (_NET_FRAME_EXTENTS):
// that is the frame the server has. Qt's own idea of the frame is a guess
// from the window's parent at some moment, and during a reparenting it can be
// far off (a 1 x 1 parent gives margins of minus the window's size). Where
// the program draws the decoration itself (Wayland), Qt's idea is the frame.
//
// Null while nothing is known, and for margins no frame can have: negative
// ones, or wider or taller than the window they surround.
QMarginsF WindowFrameMargins(const QWidget& window);

// On X, before `window` is first mapped, asks the manager for the frame it
// will give it (_NET_REQUEST_FRAME_EXTENTS), where the manager offers that,
// and waits a short while for the answer, so that the first map already
// brings the frame to its place. Does nothing elsewhere.
void AskFrameBeforeMap(const QWidget& window);

// On X, once `window` has been hidden, waits a short while until the manager
// has let go of it: removed its state or marked it withdrawn, and put it back
// on the root window. A window mapped again before that meets a manager still
// holding it: the manager may then map it unframed while handing it back, or
// apply a place it was asked for earlier after the new one. Does nothing
// elsewhere.
void AwaitWithdrawal(const QWidget& window);

// On X, puts the client area of `window` with its corner at `place`, in
// device-independent pixels, to the device pixel. Qt places windows only at
// whole device-independent pixels: at a scale above one, a frame with edges of
// an odd number of device pixels would then stand half a pixel off. And a
// manager that withdraws a window may move it on the server without telling
// Qt, which then takes the place it asks for again for the place it has and
// asks for nothing. Does nothing elsewhere.
void PlaceOnServer(const QWidget& window, QPointF place);

// True when the native event `message` of type `eventType` (from a native
// event filter) tells that the manager has published a new frame for
// `window`, or new actions, which change the buttons in the frame.
bool IsFrameChange(const QByteArray& eventType, void* message, const QWidget& window);

// How many buttons the manager's decoration shows in the title bar of the
// shown `window`, beside its title; 0 where that is not known. On X a
// decoration carries a window-menu button (or the window's icon) and a close
// button, and one for each of minimising and maximising where the manager
// allows them (_NET_WM_ALLOWED_ACTIONS).
int TitleBarButtons(const QWidget& window);

// The name the running window manager on X gives itself (_NET_WM_NAME of its
// _NET_SUPPORTING_WM_CHECK window); empty where there is none, or no X.
QString WindowManagerName();
