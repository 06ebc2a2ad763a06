#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <cstddef>

// Flushes what was sent to the renderer, keeping Mesa's software renderer
// (llvmpipe) from writing into memory it has freed.
//
// llvmpipe frees a flushed part's fence on the sending thread as soon as it
// reads, without a lock, that its drawing threads are done with the part. A
// drawing thread that has just marked the part done may still be unlocking
// the fence then, and that unlock writes into freed memory: the allocator
// later crashes the program, rarely, in a long drag. So each flush makes a
// sync object that holds its fence, and a second one that is only asked
// whether the renderer is done with it (asking lets the fence go once done,
// as the first one does not). A flush's holder is let go once a later flush
// is done: the drawing threads finish with every part, fence included, before
// they start the next. Mesa's own flushes (a full part, presenting) are not
// covered. Other renderers lose next to nothing by it.
//
// One per OpenGL context, used with that context current.
class TFlushHolds {
 public:
  void Flush();

 private:
  struct THeldFlush {
    GLsync Holder;
    GLsync Probe;
  };
  // Lets go of the flushes before the latest one the renderer is done with.
  void LetGoOfFinished();
  void LetGoOfFirst(std::size_t count);

  // The renderer takes a few parts at a time before the sender waits for it.
  static constexpr std::size_t MostHeld = 16;
  std::array<THeldFlush, MostHeld> Held{};
  std::size_t HeldCount = 0;
};
