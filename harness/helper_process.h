#pragma once

#include <QProcess>
#include <QProcessEnvironment>

// The programs a test starts besides the one under test: X servers, window
// managers, compositors.

// The test's environment without the sanitizers' runtime and settings the
// test process may carry: the helpers are not under test.
QProcessEnvironment HelperEnvironment();

// Starts `helper` in a process group of its own when it starts, so that
// StopHelper stops all it starts in turn (a session bus, and a manager under
// it), not only the first program. Call before starting it.
void RunInOwnProcessGroup(QProcess& helper);

// Stops a helper started in a process group of its own, with all it started:
// asks the group to end, and ends it if it has not after five seconds.
void StopHelper(QProcess& helper);
