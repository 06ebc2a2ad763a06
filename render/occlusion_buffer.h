#pragma once

#include <cstdint>
#include <vector>

#include "screen_projection.h"

// A coarse record, kept on the CPU, of the window pixels a frame has already
// covered and how far away what covers them lies, so that faces behind it need
// not be sent at all. The window is cut into 8 x 8 pixel blocks; each keeps one
// bit per pixel and the farthest depth of whatever covers its pixels. It errs
// only one way: what it calls hidden is hidden.
class TOcclusionBuffer {
 public:
  using TQuad = TScreenProjection::TWindowPoint[4];

  // Makes room for frames of up to width x height pixels, so that Clear and
  // Cover for them never allocate. Storage only grows.
  void Reserve(int width, int height);
  // True when frames of width x height pixels fit in the room made.
  bool Fits(int width, int height) const;

  // Empties the record for a frame of width x height pixels; allocates unless
  // it Fits.
  void Clear(int width, int height);

  // True when every pixel the convex quad could touch is already covered by
  // something nearer than the quad's nearest corner, or the quad lies outside
  // the window.
  bool Hidden(const TQuad& quad) const;

  // Records the pixels whose centres lie inside the convex quad as covered.
  void Cover(const TQuad& quad);

 private:
  struct TBlock {
    std::uint64_t Covered;  // bit 8 * row + column
    float FarDepth;         // no covered pixel lies farther than this
  };
  struct TPixelBounds {
    int Left, Bottom, Right, Top;  // inclusive
  };

  TPixelBounds Bounds(const TQuad& quad, int margin) const;
  TBlock& BlockAt(int blockX, int blockY) { return Blocks[blockY * BlocksAcross + blockX]; }

  int Width = 0;
  int Height = 0;
  int BlocksAcross = 0;
  int BlocksUp = 0;
  std::vector<TBlock> Blocks;
  std::vector<std::uint64_t> NewCover;  // per block of the quad being covered
};
