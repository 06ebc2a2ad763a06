#pragma once

#include <cstddef>
#include <vector>

#include "flush_holds.h"
#include "vertex.h"

// Hands vertex arrays to the renderer. The software renderer holds on to what
// every draw call sends until it next flushes, and only then do its threads
// start drawing it; so a sender flushes whenever the vertices held since the
// last flush would pass a bound, and when told to. Expects the vertex array
// enabled in the current context.
class TVertexSender {
 public:
  // Flushes through `holds`, those of the current context.
  explicit TVertexSender(TFlushHolds& holds) : Holds(holds) {}

  // Draws the quads whose corners start at `first` (a multiple of four), each
  // as two triangles.
  void SendQuads(const std::vector<TVertex>& corners, std::size_t first = 0);
  // Draws the lines between each pair of ends.
  void SendLines(const std::vector<TVertex>& ends);
  // Hands everything sent since the last flush to the renderer's threads.
  void Flush();

 private:
  // The vertices of the next draw call, a multiple of `unit` and at most
  // `left`, flushing first when no whole unit fits under the bound.
  std::size_t NextDraw(std::size_t left, std::size_t unit);

  TFlushHolds& Holds;
  std::size_t Held = 0;  // vertices sent since the last flush
};
