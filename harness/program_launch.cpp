/*
 * Applies a launch's environment changes and options to a process before starting it, as QProcess
 * uses them only at start.
 */
#include "program_launch.h"

#include <QProcessEnvironment>

bool StartProgram(QProcess& process, const TProgramLaunch& launch) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const QString& setting : launch.Settings) {
    // Only the first equals sign splits a setting: "A=b=c" sets A to "b=c".
    if (setting.startsWith('-'))
      environment.remove(setting.mid(1));
    else
      environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
  }
  process.setProcessEnvironment(environment);
  if (launch.InChild) process.setChildProcessModifier(launch.InChild);
  if (launch.ForwardOutput) process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(launch.Program, launch.Arguments);
  return process.waitForStarted();
}
