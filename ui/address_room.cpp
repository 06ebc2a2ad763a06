#include "address_room.h"

#include <sys/mman.h>

#include <new>

TAddressRoom::TAddressRoom(std::size_t bytes) {
  if (!Hold(bytes)) throw std::bad_alloc();
}

TAddressRoom::~TAddressRoom() { Release(); }

bool TAddressRoom::Hold(std::size_t bytes) {
  if (Held()) return true;
  // Never readable or writable, never backed: only its address range counts.
  void* block = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) return false;
  Block = block;
  Size = bytes;
  return true;
}

void TAddressRoom::Release() {
  if (!Held()) return;
  munmap(Block, Size);
  Block = nullptr;
  Size = 0;
}

std::size_t RoomForFrames(int cubeCount) {
  // Measured over the fixed, random and cut-open views in both display modes,
  // the most a fresh level-n sponge's frames added was 15 MB at level 0 (the
  // renderer compiling its code for each new drawing state), 3 MB at level 2,
  // 11 MB at level 3 and 42 MB at level 4; held with half as much again.
  constexpr std::size_t Base = 24 * Megabytes;
  constexpr std::size_t PerCube = 400;
  return Base + static_cast<std::size_t>(cubeCount) * PerCube;
}

std::size_t RoomForFramebuffers(int width, int height) {
  // Four bytes a pixel for each of the back buffer, the depth buffer and the
  // image presented, and as many again for the old buffers still held while
  // the new ones are made.
  constexpr std::size_t BytesPerPixel = 4 * 3 * 2;
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel;
}
