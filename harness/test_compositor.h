#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The Wayland compositor a GUI test runs under. With ZELVRA_TEST_COMPOSITOR
// set to weston, weston is started before the application object: nested in
// the test's X display (its x11 backend, drawing with pixman) when there is
// one, headless otherwise. Set to mutter, GNOME's compositor is started
// nested in the X display, with a session bus of its own. The test then connects to it alone:
// WAYLAND_DISPLAY names its socket and DISPLAY is unset. The X display stays
// what the compositor shows its screen on and reads its keyboard and mouse
// from, as a person's monitor and keyboard would be. A test that asks for a
// compositor and gets none must fail, never pass on X: Ready() tells.
class TTestCompositor {
 public:
  TTestCompositor();
  ~TTestCompositor();
  TTestCompositor(const TTestCompositor&) = delete;
  TTestCompositor& operator=(const TTestCompositor&) = delete;

  bool Ready() const { return IsReady; }

 private:
  bool Start();

  QProcess Compositor;
  QTemporaryDir RuntimeFolder;
  bool IsReady = false;
};

// True when this test runs under a Wayland compositor.
bool CompositorRequested();

// The X display a person at this test would look at and type on: the one the
// compositor shows its screen on, or the program's own display on X. Empty
// when there is none (a headless compositor).
QString PhysicalXDisplay();

// Presses and releases the key of `keysym` (XK_Escape, XK_Return, ...) on the
// physical keyboard, through the X server's test extension, so that it
// reaches whichever window the window manager or compositor has given the
// keyboard. False when there is no keyboard to press it on.
bool PressKeyOnKeyboard(unsigned keysym);

// Moves the physical pointer to the bottom-right corner of the screen, away
// from where windows open. False when there is no pointer to move.
bool ParkPointer();

// What the physical screen shows, read from the X server; null when there is
// no X display behind the screen.
QImage PhysicalScreen();
