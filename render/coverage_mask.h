#pragma once

#include <algorithm>
#include <array>
#include <cmath>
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

  // True for a window point whose coordinates are finite and lie within
  // LargestCoordinate of the window, where their single precision is fine
  // enough for the mask. Shapes and boxes with any other point are taken to
  // show everywhere: never hidden, never recorded.
  static constexpr float LargestCoordinate = 1 << 22;
  static bool Representable(const TScreenProjection::TWindowPoint& point) {
    return std::fabs(point.X) <= LargestCoordinate && std::fabs(point.Y) <= LargestCoordinate;
  }

  // A polygon's edges, worked out once for tests and covering.
  class TShape {
   public:
    explicit TShape(const TPolygon& polygon);

   private:
    friend class TCoverageMask;
    // Inside means x >= Slope y + Offset on a left side, <= on a right one,
    // for the centres (x, y + 0.5) of row y; moving the side by a pixel along
    // both axes moves it by Spread along x.
    struct TSide {
      double Slope, Offset, Spread;
    };
    // The rows whose centres lie within `reach` of the corners' heights.
    std::pair<int, int> Rows(int height, double reach) const;

    // Only the first LeftCount and RightCount are set: a shape is made for
    // every face offered, and clearing the rest would cost more than the rest
    // of the shape's work.
    std::array<TSide, MostCorners> LeftSides;
    std::array<TSide, MostCorners> RightSides;
    int LeftCount = 0;
    int RightCount = 0;
    bool Representable = true;
    bool Flat = false;
    double Low = 0.0;
    double High = 0.0;
    // Level sides bound the rows: inside means y >= LevelLow and y <= LevelHigh.
    double LevelLow = -1e30;
    double LevelHigh = 1e30;
  };

  // True when every pixel whose centre lies within `reach` pixels of the
  // shape is covered, or the shape lies outside the window.
  bool Hidden(const TShape& shape, double reach) const;
  // The rectangle around window points; empty until a point is added.
  struct TBox {
    float Left = 1e30f, Right = -1e30f, Bottom = 1e30f, Top = -1e30f;
    bool Representable = true;
    void Add(const TScreenProjection::TWindowPoint& point) {
      Representable = Representable && TCoverageMask::Representable(point);
      Left = std::min(Left, point.X);
      Right = std::max(Right, point.X);
      Bottom = std::min(Bottom, point.Y);
      Top = std::max(Top, point.Y);
    }
  };
  // True when every pixel whose centre lies within `reach` pixels of the box
  // is covered.
  bool BoxHidden(const TBox& box, double reach) const;

  // Records the pixels whose centres lie inside the shape as covered. True
  // when some pixel whose centre lies within `reach` pixels of it was not
  // covered before: the shape may show there.
  bool Cover(const TShape& shape, double reach);
  // Records the pixels whose centres lie inside the shape as covered, for a
  // shape whose showing is known already.
  void Record(const TShape& shape);

 private:
  class TRowSpans;

  // True when bits first..last of the row are all set.
  bool RowCovered(int y, int firstColumn, int lastColumn) const;
  void CoverRow(int y, int firstColumn, int lastColumn);

  int Width = 0;
  int Height = 0;
  int WordsPerRow = 0;
  std::vector<std::uint64_t> Bits;  // row by row; bit x % 64 of word x / 64
};
