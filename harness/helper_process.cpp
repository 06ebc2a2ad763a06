/*
 * Prepares the environment and process group of helper programs, and ends them by signalling that
 * group.
 */
#include "helper_process.h"

#include <signal.h>
#include <unistd.h>

QProcessEnvironment HelperEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LD_PRELOAD", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    environment.remove(name);
  return environment;
}

void RunInOwnProcessGroup(QProcess& helper) {
  helper.setChildProcessModifier([] { ::setsid(); });
}

void StopHelper(QProcess& helper) {
  if (helper.state() == QProcess::NotRunning) return;
  // setsid made this id the group's too; it is read before waiting, as processId() is 0 once the
  // helper has ended.
  const auto group = static_cast<pid_t>(helper.processId());
  ::kill(-group, SIGTERM);
  if (!helper.waitForFinished(5000)) ::kill(-group, SIGKILL);
  helper.waitForFinished();
}
