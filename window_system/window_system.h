#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QWidget;

// The program's windows on the desktop: everything that adapts them to window
// managers and compositors lives behind these calls. The windows themselves
// say what they want (an outer frame here, centred over that window, the
// keyboard back there); how each manager is brought to do it is this
// module's business.
//
// An outer frame is the window with its decoration, as the user sees it and
// the X server holds it. On X a manager publishes the frame it draws
// (_NET_FRAME_EXTENTS), sometimes late and sometimes twice; a window is
// fitted to it as it comes, until the user moves or resizes it. On Wayland
// the compositor alone places windows and hands out the keyboard: there
// only sizes are kept, and Qt draws the decoration itself.
namespace WindowSystem {

// Keeps the outer frame of the top-level `window` at `outer`, in
// device-independent pixels, from its first show on, and every time it is
// shown again where it stood when hidden. Call once, before the first show.
void KeepOuterFrame(QWidget& window, const QRect& outer);

// The same for a window whose title must show whole: wider than `outer`
// where the title bar, the manager's on X or Qt's own on Wayland, would not
// show the title in the bold font title bars use within that width.
void KeepOuterFrameShowingTitle(QWidget& window, const QRect& outer);

// Keeps the outer frame of the top-level `window`, at the window's own size,
// centred over the outer frame of `owner` and on the screen; it is centred
// again when the window changes its own size. Call before the first show.
void KeepCentredOver(QWidget& window, const QWidget& owner);

// Calls `show`, which shows the top-level `window`, once the window system is
// ready for the window: on X, for a window kept by one of the calls above,
// once the manager has answered what frame it will give it, asked before its
// first show, and has let go of it since it was last hidden, so that it maps
// where it belongs. Nothing waits meanwhile, and a manager that does not
// answer soon is not waited for. Elsewhere `show` is called at once.
void ShowWhenReady(QWidget& window, std::function<void()> show);

// Gives the keyboard to the shown top-level `window` where a program may ask
// for it (on X); a Wayland compositor gives it to a window as it maps.
void GiveKeyboard(QWidget& window);

// Gives the keyboard back to the shown top-level `window` after a window of
// it that had the keyboard was hidden: managers and compositors may leave it
// nowhere, or with another program, and the user typing on expects it there.
void GiveKeyboardBack(QWidget& window);

// Hides the shown top-level `window` by calling `hide`, which must hide it,
// at a moment when no frame of it is on its way to the compositor, and returns
// once it is hidden. Qt 6.4's Wayland client lets two threads forget a
// window's pending frame callback without a lock: its frame thread when the
// compositor answers that the frame was shown, the program's when the window
// hides. A window hidden just as that answer comes frees the callback twice,
// and libwayland aborts the program ("proxy->refcount > 0"). On Wayland the
// window therefore draws nothing more, hides when Qt shows that its last frame
// has been answered, a frame or two later, and draws again when shown; the
// user's input waits meanwhile. A compositor that does not answer within Qt's
// frame timeout (100 ms), or at all, holds the hide for half a second, after
// which it hides all the same. Elsewhere it hides at once. The wait is an
// event loop of its own, and entering one drops a quit already posted: not for
// a window hidden as the program ends.
void HideBetweenFrames(QWidget& window, const std::function<void()>& hide);

// True when a window-system plug-in of Qt's is Wayland's: "wayland" or one of
// its variants ("wayland-egl", "wayland-brcm", ...), never "xcb" or the
// plug-ins that show no window.
bool IsWaylandPlatform(const QString& platform);

// True when the running application object talks to a Wayland compositor
// natively, not through an X display (XWayland).
bool OnWayland();

// What the window system lets the program do with its windows: on Wayland it
// can neither move its own windows nor activate one, and asking only brings a
// warning. On X both work, with or without a window manager.
bool ProgramPlacesWindows();
bool ProgramActivatesWindows();

// On Wayland a surface's drawing buffers take its new size only when a frame
// has been presented after the change: the frame drawn meanwhile keeps the
// size before.
bool BuffersTakeSizeWhenPresented();

}  // namespace WindowSystem
