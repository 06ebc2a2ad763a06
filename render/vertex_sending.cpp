#include "vertex_sending.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>

namespace {

// The software renderer keeps the storage of what it holds for later frames:
// sent in one go, the rectangles and edges of the largest sponge raised the
// viewer's peak memory by about 12 MB. Flushing after at most this many
// vertices (whole quads and whole lines, in the same order) bounds that at no
// measurable cost in time.
constexpr std::size_t VerticesPerFlush = 8192;

// The corners of the quads of a draw call, from its first, as two triangles
// each: the software renderer draws indexed triangles with less work than
// quads.
using TQuadTriangles = std::array<GLushort, VerticesPerFlush / 4 * 6>;
const TQuadTriangles& QuadTriangles() {
  static const TQuadTriangles indices = [] {
    constexpr int Corners[6] = {0, 1, 2, 0, 2, 3};
    TQuadTriangles made{};
    for (std::size_t quad = 0; quad < VerticesPerFlush / 4; ++quad)
      for (int i = 0; i < 6; ++i) made[quad * 6 + i] = static_cast<GLushort>(quad * 4 + Corners[i]);
    return made;
  }();
  return indices;
}

}  // namespace

std::size_t TVertexSender::NextDraw(std::size_t left, std::size_t unit) {
  // Up to the bound, so that a flush comes after whole parts of it.
  std::size_t room = (VerticesPerFlush - Held) / unit * unit;
  if (room == 0) {
    Flush();
    room = VerticesPerFlush;
  }
  const std::size_t count = std::min(room, left);
  Held += count;
  return count;
}

void TVertexSender::SendQuads(const std::vector<TVertex>& corners, std::size_t first) {
  while (first < corners.size()) {
    const std::size_t count = NextDraw(corners.size() - first, 4);
    glVertexPointer(3, GL_FLOAT, 0, corners.data() + first);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count / 4 * 6), GL_UNSIGNED_SHORT,
                   QuadTriangles().data());
    first += count;
  }
}

void TVertexSender::SendLines(const std::vector<TVertex>& ends) {
  glVertexPointer(3, GL_FLOAT, 0, ends.data());
  for (std::size_t first = 0; first < ends.size();) {
    const std::size_t count = NextDraw(ends.size() - first, 2);
    glDrawArrays(GL_LINES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    first += count;
  }
}

void TVertexSender::Flush() {
  if (Held == 0) return;
  Holds.Flush();
  Held = 0;
}
