#include "room_to_start.h"

#include <malloc.h>

#include "address_room.h"

namespace {

// From the start of the program to its shown window the address space grew
// by 257 MB (Qt's window system and fonts, the OpenGL driver and its compiler,
// a thread of the renderer per processor, the window's 12 MB of coordinates);
// the rest is for more processors than measured on, and for the error box.
constexpr std::size_t StartUpBytes = 384 * Megabytes;

}  // namespace

void ShareOneHeap() { mallopt(M_ARENA_MAX, 1); }

bool RoomToStart() {
  TAddressRoom room;
  return room.Hold(StartUpBytes);
}

QString OutOfMemoryToStart() {
  return QString(
             "out of memory: Zelvra needs about %1 MB of free address space to start. Raise the "
             "limit on it (ulimit -v) or close other programs.")
      .arg(StartUpBytes / Megabytes);
}
