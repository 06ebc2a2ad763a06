#pragma once

#include <cstddef>

// Address space held in hand. Qt and the OpenGL driver cannot fail
// gracefully when an allocation of theirs is refused (a frame of the software
// renderer or the error box's window then crashes the program), so the
// program makes sure beforehand that what they will ask for is there: it maps
// a block of address space that nothing may touch and gives it back at the
// moment they need it. Under a limit on the address space (ulimit -v) the
// block counts in full; it costs no memory.
class TAddressRoom {
 public:
  TAddressRoom() = default;
  // Holds `bytes`; std::bad_alloc when that much is not free.
  explicit TAddressRoom(std::size_t bytes);
  ~TAddressRoom();
  TAddressRoom(const TAddressRoom&) = delete;
  TAddressRoom& operator=(const TAddressRoom&) = delete;

  // Holds `bytes` unless something is held already; false when that much is
  // not free.
  bool Hold(std::size_t bytes);
  bool Held() const { return Block != nullptr; }
  // Gives what is held back, for whatever needs it next.
  void Release();

 private:
  void* Block = nullptr;
  std::size_t Size = 0;
};
