#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QPointF>

#include "title_bar.h"

class QWidget;

// What the program reads from, and tells, the X server and its window manager
// about its own windows, through the connection Qt holds. Every call does
// nothing (or finds nothing) where the program does not run on X, and for a
// window whose native window Qt has not created yet. The tests read the
// server through a connection of their own (harness/x_connection.h), as an
// outside observer; this is the program's side.
namespace WindowSystem::X11 {

// True where the program talks to an X server.
bool Connected();

// The frame the manager publishes on the top-level `window`
// (_NET_FRAME_EXTENTS), in device-independent pixels; null while there is
// none, and for margins no frame around the window can have. That is the
// frame the server has: Qt's own idea of it is a guess from the window's
// parent at some moment, and during a reparenting it can be far off (a 1 x 1
// parent gives margins of minus the window's size).
QMarginsF PublishedFrame(const QWidget& window);

// How many buttons the manager's title bar shows beside the title of the
// shown `window` (TitleBarButtons, from _NET_WM_ALLOWED_ACTIONS); 0 where
// that is not known.
int TitleBarButtonsShown(const QWidget& window);

// How the running manager's title bar makes room for a long title.
TTitleBarKind ManagerTitleBar();

// Before `window` is first mapped, asks the manager for the frame it will
// give it (_NET_REQUEST_FRAME_EXTENTS), where the manager offers that and has
// published none yet, so that the first map can bring the frame to its
// place; the native window is made for it, unmapped, where Qt has not made it
// yet. True when an answer is to come, as a frame change (IsFrameChange).
bool AskFrame(QWidget& window);

// True once the manager has let go of the hidden `window`: removed its state
// or marked it withdrawn, and put it back on the root window. A window mapped
// again before that meets a manager still holding it: the manager may then
// map it unframed while handing it back, or apply a place it was asked for
// earlier after the new one.
bool Released(const QWidget& window);

// True when the native event `message` of type `eventType` is news of the
// manager letting go of `window` (its unmapping, its reparenting, a change of
// its WM_STATE), after which Released may have changed.
bool IsReleaseNews(const QByteArray& eventType, void* message, const QWidget& window);

// Puts the client area of `window` with its corner at `place`
// (device-independent pixels) to the device pixel. The server is told
// directly because Qt places windows only at whole device-independent pixels
// (at a scale above one a frame with edges of an odd number of device pixels
// would stand half a pixel off), and because a manager that withdraws a
// window may move it on the server without telling Qt, which then takes the
// place it asks for again for the place it has and asks for nothing.
void PlaceOnServer(const QWidget& window, QPointF place);

// True when the native event `message` of type `eventType` (from a native
// event filter) tells that the manager has published a new frame for
// `window`, or new allowed actions, which change the buttons in the frame.
bool IsFrameChange(const QByteArray& eventType, void* message, const QWidget& window);

// Makes sure Qt knows that the shown top-level `window` has the keyboard when
// the server has it there, by sending it the FocusIn event the server would
// have sent. A manager may leave the keyboard in the main window while Qt
// takes a dialog of it for the active window (mutter does); when the dialog
// goes, the keyboard has never left the main window, so the server sends no
// focus event, Qt would go on sending keys to the hidden dialog, and asking
// Qt or the manager to activate a window that is already active changes
// nothing.
void NoteKeyboardOnServer(const QWidget& window);

}  // namespace WindowSystem::X11
