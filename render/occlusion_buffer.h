#pragma once

#include <array>
#include <vector>

#include "screen_projection.h"

// A record, kept on the CPU, of the window pixels a frame has already covered
// and how far away what covers each of them lies, so that faces behind it
// need not be sent at all. Each pixel keeps the farthest depth of the face
// covering it (as far as its farthest corner); 8 x 8 pixel blocks keep the
// farthest depth of their pixels, so that most tests settle a block at once.
// It errs only one way: what it calls hidden is hidden.
class TOcclusionBuffer {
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

  // True when every pixel the polygon could touch is already covered by
  // something nearer than the polygon's nearest corner, or the polygon lies
  // outside the window.
  bool Hidden(const TPolygon& polygon) const;

  // Records the pixels whose centres lie inside the polygon as covered, no
  // farther than its farthest corner.
  void Cover(const TPolygon& polygon);

 private:
  // Pixels from First to Last along a row or a column; none when First >
  // Last.
  struct TSpan {
    int First, Last;
  };
  class TEdges;
  using TWindowPoint = TScreenProjection::TWindowPoint;

  // The pixels from 0 to limit - 1 that the corners reach along one
  // coordinate, widened by `margin`; First > Last when there are none.
  static TSpan Reach(const TPolygon& polygon, float TWindowPoint::*along, int limit, int margin);
  // True when every block the columns and rows reach is covered whole by
  // faces nearer than `nearest`.
  bool BlocksNearer(TSpan columns, TSpan rows, float nearest) const;
  bool RowHidden(int y, TSpan span, float nearest) const;
  void CoverRow(int y, TSpan span, float farthest);
  void RefreshBlocks(TSpan columns, TSpan rows, float farthest);

  int Width = 0;
  int Height = 0;
  int BlocksAcross = 0;
  int BlocksUp = 0;
  std::vector<float> Depth;          // per pixel, row by row; infinite where uncovered
  std::vector<float> BlockFarthest;  // per block, the farthest Depth of its pixels
};
