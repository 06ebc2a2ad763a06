#include "room_to_start.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "address_room.h"

namespace {

// From the start of the program to its shown window the address space grew
// by 257 MB (Qt's window system and fonts, the OpenGL driver and its compiler,
// a thread of the renderer per processor, the window's 12 MB of coordinates);
// the rest is for more processors than measured on, and for the error box.
constexpr std::size_t StartUpBytes = 384 * Megabytes;

// The address space the program holds already, read as the limit counts it.
std::size_t AddressSpaceHeld() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
  std::fclose(statm);
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// What the limit must be at least: set as the room is looked for.
std::size_t LimitToStart = StartUpBytes;

}  // namespace

void ShareOneHeap() { mallopt(M_ARENA_MAX, 1); }

bool RoomToStart() {
  LimitToStart = AddressSpaceHeld() + StartUpBytes;
  TAddressRoom room;
  return room.Hold(StartUpBytes);
}

QString OutOfMemoryToStart() {
  // The limit counts what the program held already (its libraries) as well
  // as what it takes from there on.
  constexpr std::size_t Step = 10 * Megabytes;
  const std::size_t limit = (LimitToStart + Step - 1) / Step * Step;
  return QString(
             "out of memory: Zelvra needs at least %1 MB of address space to start. Raise the "
             "limit on it (ulimit -v) to that or more, or close other programs.")
      .arg(limit / Megabytes);
}
