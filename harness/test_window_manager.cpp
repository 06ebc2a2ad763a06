/*
 * Starts the window manager the environment asks for, then polls the display until a manager shows
 * itself there; the destructor stops its process group.
 */
#include "test_window_manager.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstdio>

#include "helper_process.h"
#include "x11_window.h"

namespace {

QString RequestedManager() { return qEnvironmentVariable("ZELVRA_TEST_WM"); }

bool WaitForManager() {
  const QDeadlineTimer deadline(10'000);
  while (RunningWindowManager().isEmpty()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

}  // namespace

bool WindowManagerRequested() { return !RequestedManager().isEmpty(); }

TTestWindowManager::TTestWindowManager() {
  // When a manager already runs, Manager is never started, so the destructor finds nothing to
  // stop.
  if (!WindowManagerRequested() || !RunningWindowManager().isEmpty()) {
    IsReady = true;
    return;
  }
  Manager.setProcessEnvironment(HelperEnvironment());
  Manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Manager.setStandardOutputFile(QProcess::nullDevice());
  // A session bus, and the manager under it, stop with it.
  RunInOwnProcessGroup(Manager);
  QStringList command = QProcess::splitCommand(RequestedManager());
  const QString program = command.takeFirst();
  Manager.start(program, command);
  // A started process may not manage the display yet, or may be only the session bus, so both
  // conditions must hold.
  IsReady = Manager.waitForStarted() && WaitForManager();
  if (!IsReady)
    std::fprintf(stderr, "window manager %s does not manage the display\n",
                 qPrintable(RequestedManager()));
}

TTestWindowManager::~TTestWindowManager() { StopHelper(Manager); }
