#pragma once

#include <QString>

// Under a limit on the address space (ulimit -v) the program must either
// start or say that memory is short: Qt and the OpenGL driver crash when an
// allocation of theirs is refused half way through start-up.

// True when the address space the program takes from here until its window
// shows, and its first commands, is free.
bool RoomToStart();

// The line that says so when it is not.
QString OutOfMemoryToStart();
