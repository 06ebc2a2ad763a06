#pragma once

#include <array>

// A point of the sponge's model space, x, y, z in single precision as OpenGL
// receives it.
using TVertex = std::array<float, 3>;

// The corners of an axis-aligned box are numbered 0..7 by bits: bit 0 set
// for the high side along x, bit 1 along y, bit 2 along z.
inline TVertex BoxCorner(const TVertex& low, const TVertex& high, int corner) {
  return {corner & 1 ? high[0] : low[0], corner & 2 ? high[1] : low[1],
          corner & 4 ? high[2] : low[2]};
}

// The corners of the box's face on its side `direction` (+1 or -1) along
// `axis`, in order around it: from its lowest corner along the plane's first
// axis (axis + 1 mod 3), then along its second.
inline std::array<int, 4> BoxFaceCorners(int axis, int direction) {
  const int side = direction > 0 ? 1 << axis : 0;
  const int u = 1 << (axis + 1) % 3;
  const int v = 1 << (axis + 2) % 3;
  return {side, side | u, side | u | v, side | v};
}
