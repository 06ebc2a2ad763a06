#pragma once

// The built program's windows on an X server, seen and driven from the test's
// own side as a user or a window manager would: what is mapped, its pixels,
// keys and clicks through the server's XTEST input, and closing.

#include <xcb/xcb.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

// How long a test waits for the program at most before it fails.
inline constexpr int ProcessMilliseconds = 60'000;

// An X server of the test's own, on a display number it picks itself.
class TXServer {
 public:
  bool Start(int depth);
  ~TXServer();
  QString Display;

 private:
  QProcess Server;
};

// A connection of the test's own to the display the program shows on.
class TProgramWindows {
 public:
  explicit TProgramWindows(const QString& display);
  ~TProgramWindows();
  TProgramWindows(const TProgramWindows&) = delete;
  TProgramWindows& operator=(const TProgramWindows&) = delete;

  bool Connected() const;
  // True when `window` is mapped and on screen.
  bool IsShown(xcb_window_t window);
  // The names of the top-level windows mapped on screen.
  QList<QByteArray> ShownNames();
  // Top-level windows mapped on screen and named `title`.
  QList<xcb_window_t> Shown(const QByteArray& title);
  // Asks `window` to close, the way a window manager's close button does.
  void Close(xcb_window_t window);
  // Asks every shown window named `title` to close; the number asked.
  int CloseAll(const QByteArray& title);
  // The pixels of `window` and what it holds as the screen shows them; null
  // when the window is gone.
  QImage Picture(xcb_window_t window);
  // Puts the pointer at (x, y) of the screen.
  void MovePointer(int x, int y);
  // Presses and releases the key of `keysym` (X's keysym numbers).
  void PressKey(unsigned keysym);
  // Presses and releases the first mouse button `count` times in a row, with
  // nothing between them.
  void Click(int count);
  // Presses (or releases) mouse button `button`: 1 the first, 4 and 5 the
  // wheel turned forward and back by a notch.
  void Button(int button, bool pressed);
  // Moves and resizes `window` to `place` (in screen pixels), as a user
  // dragging its border or maximising it does.
  void Resize(xcb_window_t window, const QRect& place);
  // Returns once the server has carried out every request sent so far, input
  // included: what it sent to the program is then on its way.
  void Sync();

 private:
  QList<xcb_window_t> ShownTopLevels();

  xcb_connection_t* Connection;
  xcb_window_t Root = 0;
};

// Asks every shown top-level window of `display` named `title` to close, as a
// window manager's close button does; the number of windows asked.
int CloseWindowsTitled(const QString& display, const QByteArray& title);
