#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "screen_projection.h"

// A record, kept on the CPU, of the window pixels a frame has already
// covered: one bit a pixel. It needs no depth because the frame offers faces
// strictly from near to far, so whatever covered a pixel first lies in front
// of every face offered after it. It errs only one way: what it calls hidden
// is hidden.
class TCoverageMask {
 public:
  // A convex polygon in window pixels: a face's four corners, or fewer or
  // more where the near plane cuts it.
  static constexpr int MostCorners = 8;
  struct TPolygon {
    std::array<TScreenProjection::TWindowPoint, MostCorners> Corners;
    int Count = 0;
  };

  // Makes room for frames of up to width x height pixels, so that Clear and
  // Cover for them never allocate. Storage only grows.
  void Reserve(int width, int height);
  // True when frames of width x height pixels fit in the room made.
  bool Fits(int width, int height) const;

  // Empties the record for a frame of width x height pixels; allocates unless
  // it Fits.
  void Clear(int width, int height);

  // True when every pixel whose centre lies within `reach` pixels of the
  // polygon is covered, or the polygon lies outside the window.
  bool Hidden(const TPolygon& polygon, double reach) const;

  // Records the pixels whose centres lie inside the polygon as covered.
  void Cover(const TPolygon& polygon);

 private:
  class TEdges;

  int Width = 0;
  int Height = 0;
  int WordsPerRow = 0;
  std::vector<std::uint64_t> Bits;  // row by row; bit x % 64 of word x / 64
};
