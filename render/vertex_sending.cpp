#include "vertex_sending.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>

namespace {

// The software renderer holds on to what every draw call sends until it next
// flushes, and keeps that storage for later frames: sent in one go, the
// rectangles and edges of the largest sponge raised the viewer's peak memory
// by about 12 MB. Parts of this many vertices (whole quads and whole lines,
// in the same order) bound that at no measurable cost in time.
constexpr std::size_t VerticesPerDrawCall = 8192;

// The corners of the quads of a part, from its first, as two triangles each:
// the software renderer draws indexed triangles with less work than quads.
using TQuadTriangles = std::array<GLushort, VerticesPerDrawCall / 4 * 6>;
const TQuadTriangles& QuadTriangles() {
  static const TQuadTriangles indices = [] {
    constexpr int Corners[6] = {0, 1, 2, 0, 2, 3};
    TQuadTriangles made{};
    for (std::size_t quad = 0; quad < VerticesPerDrawCall / 4; ++quad)
      for (int i = 0; i < 6; ++i) made[quad * 6 + i] = static_cast<GLushort>(quad * 4 + Corners[i]);
    return made;
  }();
  return indices;
}

}  // namespace

void SendQuadsInParts(const std::vector<TVertex>& corners, std::size_t first) {
  for (; first < corners.size(); first += VerticesPerDrawCall) {
    glVertexPointer(3, GL_FLOAT, 0, corners.data() + first);
    const std::size_t count = std::min(VerticesPerDrawCall, corners.size() - first);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count / 4 * 6), GL_UNSIGNED_SHORT,
                   QuadTriangles().data());
    glFlush();
  }
}

void SendLinesInParts(const std::vector<TVertex>& ends) {
  glVertexPointer(3, GL_FLOAT, 0, ends.data());
  for (std::size_t first = 0; first < ends.size(); first += VerticesPerDrawCall) {
    glDrawArrays(GL_LINES, static_cast<GLint>(first),
                 static_cast<GLsizei>(std::min(VerticesPerDrawCall, ends.size() - first)));
    glFlush();
  }
}
