#pragma once

#include <QString>

// Under a limit on the address space (ulimit -v) the program must either
// start or say that memory is short: Qt and the OpenGL driver crash when an
// allocation of theirs is refused half way through start-up.

// Lets every thread allocate from the one heap of the main thread. Each
// thread that allocates (the software renderer has one per processor) would
// otherwise reserve a heap of 64 MB of address space of its own, and where
// those land decides, from run to run, whether a limit is met: with one heap
// the program takes about 360 MB at start-up instead of 830. Call before any
// thread starts.
void ShareOneHeap();

// True when the address space the program takes from here until its window
// shows, and its first commands, is free.
bool RoomToStart();

// The line that says so when it is not.
QString OutOfMemoryToStart();
