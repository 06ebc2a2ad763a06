#pragma once

#include <QProcess>

// The window manager a GUI test runs under. With ZELVRA_TEST_WM set to the
// command that starts a manager ("openbox", "mutter --x11 --replace",
// "dbus-run-session -- kwin_x11 --replace"), that manager is started on the display unless
// one already manages it, and stopped again at the end; without it the test
// runs on the bare server. A test that asks for a manager and gets none must
// fail, never pass without one: Ready() tells.
class TTestWindowManager {
 public:
  TTestWindowManager();
  ~TTestWindowManager();
  TTestWindowManager(const TTestWindowManager&) = delete;
  TTestWindowManager& operator=(const TTestWindowManager&) = delete;

  bool Ready() const { return IsReady; }

 private:
  QProcess Manager;
  bool IsReady = false;
};

// True when this test runs under a window manager.
bool WindowManagerRequested();
