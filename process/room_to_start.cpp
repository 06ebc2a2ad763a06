#include "room_to_start.h"

#include <unistd.h>

#include <cstdio>

#include "address_room.h"
#include "memory_figures.h"

namespace {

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
std::size_t LimitToStart = RoomForStartUp();

}  // namespace

bool RoomToStart() {
  LimitToStart = AddressSpaceHeld() + RoomForStartUp();
  TAddressRoom room;
  return room.Hold(RoomForStartUp());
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
