/*
 * Reserves address space with an anonymous mapping and hands it back; a non-null Block marks it as
 * held.
 */
#include "address_room.h"

#include <sys/mman.h>

#include <new>

TAddressRoom::TAddressRoom(std::size_t bytes) {
  if (!Hold(bytes)) throw std::bad_alloc();
}

TAddressRoom::~TAddressRoom() { Release(); }

bool TAddressRoom::Hold(std::size_t bytes) {
  // A second call keeps the first block, even when `bytes` is larger.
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
