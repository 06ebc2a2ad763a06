#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

// How a test starts one of the project's built programs (the viewer, the
// sponge picture maker) as a user would, with what the test changes around
// it: its environment, the process's limits or streams, its arguments.
struct TProgramLaunch {
  QString Program;
  QStringList Arguments = {};
  // Changes to the test's own environment, in order: "NAME=value" sets NAME,
  // "-NAME" unsets it.
  QStringList Settings = {};
  // Runs in the new process just before the program starts (limits, closed
  // or redirected streams); nothing when empty.
  std::function<void()> InChild = {};
  // True to let the program write to the test's own output; otherwise its
  // output stays readable from the process.
  bool ForwardOutput = false;
};

// Starts `launch` in `process` and waits until it has started; false when it
// could not start.
bool StartProgram(QProcess& process, const TProgramLaunch& launch);
