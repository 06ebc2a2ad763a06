#include "test_window_manager.h"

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
  Manager.terminate();
  if (!Manager.waitForFinished(5000)) Manager.kill();
  Manager.waitForFinished();
}
