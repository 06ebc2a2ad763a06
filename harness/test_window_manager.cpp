#include "test_window_manager.h"

#include <signal.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdio>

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
  if (!WindowManagerRequested() || !RunningWindowManager().isEmpty()) {
    IsReady = true;
    return;
  }
  // The manager is not under test: it runs without the sanitizers' runtime
  // and settings that the test process itself may carry.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LD_PRELOAD", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    environment.remove(name);
  Manager.setProcessEnvironment(environment);
  Manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Manager.setStandardOutputFile(QProcess::nullDevice());
  // In a process group of its own, so that stopping it stops all it started
  // (a session bus, and the manager under it), not only the first program.
  Manager.setChildProcessModifier([] { ::setsid(); });
  QStringList command = QProcess::splitCommand(RequestedManager());
  const QString program = command.takeFirst();
  Manager.start(program, command);
  IsReady = Manager.waitForStarted() && WaitForManager();
  if (!IsReady)
    std::fprintf(stderr, "window manager %s does not manage the display\n",
                 qPrintable(RequestedManager()));
}

TTestWindowManager::~TTestWindowManager() {
  if (Manager.state() == QProcess::NotRunning) return;
  const auto group = static_cast<pid_t>(Manager.processId());
  ::kill(-group, SIGTERM);
  if (!Manager.waitForFinished(5000)) ::kill(-group, SIGKILL);
  Manager.waitForFinished();
}
