#include "coverage_mask.h"

#include <algorithm>
#include <cmath>

namespace {

// How far inside a polygon's edges a pixel centre must lie to count as
// covered, in pixels: the renderer snaps vertices to a grid of 1/256 pixel, so
// a centre nearer an edge than that may fall outside the polygon it draws.
constexpr double EdgeMargin = 1.0 / 256;

// floor() without a library call, for values of either sign whose size stays
// far below the shift, as clamped window coordinates do.
int Floor(double value) {
  const int shift = 1 << 20;
  return static_cast<int>(value + shift) - shift;
}

std::size_t WordCount(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>((width + 63) / 64) * height;
}

// `value` within -1 .. count + 1, and NaN taken as `nan`: a corner far
// outside the window must not overflow the conversion to a pixel.
double IntoWindow(double value, int count, double nan) {
  if (std::isnan(value)) return nan;
  return std::clamp(value, -1.0, count + 1.0);
}

// The first of `count` pixels whose centre lies at or after `low`, and the
// last whose centre lies at or before `high`; where either is NaN, the ends
// of the row.
int FirstCentre(double low, int count) {
  return std::max(-Floor(-(IntoWindow(low, count, -1.0) - 0.5)), 0);
}
int LastCentre(double high, int count) {
  return std::min(Floor(IntoWindow(high, count, count + 1.0) - 0.5), count - 1);
}

// The bits first..last of a word, 0 <= first <= last <= 63.
std::uint64_t BitRange(unsigned first, unsigned last) {
  return ~std::uint64_t{0} >> (63 - last) & ~std::uint64_t{0} << first;
}

}  // namespace

TCoverageMask::TShape::TShape(const TPolygon& polygon) {
  const int count = polygon.Count;
  for (int i = 0; i < count; ++i)
    Representable = Representable && TCoverageMask::Representable(polygon.Corners[i]);
  double area = 0.0;
  for (int i = 0, previous = count - 1; i < count; previous = i++) {
    const auto& a = polygon.Corners[previous];
    const auto& b = polygon.Corners[i];
    area += double{a.X} * b.Y - double{b.X} * a.Y;
  }
  Flat = count < 3 || !(std::fabs(area) > 0.0);
  const double turn = area > 0.0 ? 1.0 : -1.0;
  Low = High = count > 0 ? polygon.Corners[0].Y : 0.0;
  for (int i = 0, previous = count - 1; i < count; previous = i++) {
    const auto& a = polygon.Corners[previous];
    const auto& b = polygon.Corners[i];
    // The side as along x + up y + constant >= 0, inside positive.
    const double along = -turn * (double{b.Y} - a.Y);
    const double up = turn * (double{b.X} - a.X);
    if (along != 0.0) {
      // Solved for x once here rather than in every row.
      const double slope = -up / along;
      const TSide side = {slope, a.X + slope * (0.5 - a.Y), 1.0 + std::fabs(slope)};
      if (along > 0.0) {
        LeftSides[LeftCount++] = side;
      } else {
        RightSides[RightCount++] = side;
      }
    } else if (up > 0.0) {
      LevelLow = std::max(LevelLow, double{a.Y});
    } else if (up < 0.0) {
      LevelHigh = std::min(LevelHigh, double{a.Y});
    }
    Low = std::min(Low, double{a.Y});
    High = std::max(High, double{a.Y});
  }
}

std::pair<int, int> TCoverageMask::TShape::Rows(int height, double reach) const {
  const double low = std::max(Low, LevelLow) - reach;
  const double high = std::min(High, LevelHigh) + reach;
  if (!(low <= high)) return {1, 0};
  return {FirstCentre(low, height), LastCentre(high, height)};
}

// The pixel centres of each row of a shape within its sides moved outwards
// by a given distance (inwards where it is negative), clipped to the window.
class TCoverageMask::TRowSpans {
 public:
  TRowSpans(const TShape& shape, double outwards, int width) : Shape(shape), Right(width - 0.5) {
    // Half a pixel off, so that rounding finds the centres x + 0.5.
    for (int i = 0; i < shape.LeftCount; ++i) {
      const TShape::TSide& side = shape.LeftSides[i];
      LeftOffset[i] = side.Offset - outwards * side.Spread - 0.5;
    }
    for (int i = 0; i < shape.RightCount; ++i) {
      const TShape::TSide& side = shape.RightSides[i];
      RightOffset[i] = side.Offset + outwards * side.Spread - 0.5;
    }
  }

  // Columns first..last of row y; false when there are none.
  bool Row(int y, int& first, int& last) const {
    const double row = y;
    double left = -0.5;
    double right = Right;
    for (int i = 0; i < Shape.LeftCount; ++i)
      left = std::max(left, Shape.LeftSides[i].Slope * row + LeftOffset[i]);
    for (int i = 0; i < Shape.RightCount; ++i)
      right = std::min(right, Shape.RightSides[i].Slope * row + RightOffset[i]);
    // Both lie within -0.5..width - 0.5 when the span is not empty.
    if (!(left <= right)) return false;
    first = -Floor(-left);
    last = Floor(right);
    return first <= last;
  }

 private:
  const TShape& Shape;
  double Right;
  std::array<double, MostCorners> LeftOffset;
  std::array<double, MostCorners> RightOffset;
};

void TCoverageMask::Reserve(int width, int height) { Bits.reserve(WordCount(width, height)); }

bool TCoverageMask::Fits(int width, int height) const {
  return WordCount(width, height) <= Bits.capacity();
}

void TCoverageMask::Clear(int width, int height) {
  Width = width;
  Height = height;
  WordsPerRow = (width + 63) / 64;
  Bits.assign(WordCount(width, height), 0);
}

bool TCoverageMask::RowCovered(int y, int firstColumn, int lastColumn) const {
  // Columns are never negative: unsigned, they divide by shifts.
  const unsigned first = firstColumn;
  const unsigned last = lastColumn;
  const std::uint64_t* row = &Bits[static_cast<std::size_t>(y) * WordsPerRow];
  const unsigned firstWord = first / 64;
  const unsigned lastWord = last / 64;
  // Most spans lie within one word.
  if (firstWord == lastWord) {
    const std::uint64_t wanted = BitRange(first % 64, last % 64);
    return (row[firstWord] & wanted) == wanted;
  }
  for (unsigned word = firstWord; word <= lastWord; ++word) {
    const std::uint64_t wanted =
        BitRange(word == firstWord ? first % 64 : 0, word == lastWord ? last % 64 : 63);
    if ((row[word] & wanted) != wanted) return false;
  }
  return true;
}

bool TCoverageMask::Hidden(const TShape& shape, double reach) const {
  if (!shape.Representable) return false;
  if (shape.Flat) return true;
  const auto [firstRow, lastRow] = shape.Rows(Height, reach);
  const TRowSpans spans(shape, reach, Width);
  for (int y = firstRow; y <= lastRow; ++y) {
    int first = 0, last = 0;
    if (spans.Row(y, first, last) && !RowCovered(y, first, last)) return false;
  }
  return true;
}

bool TCoverageMask::BoxHidden(const TBox& box, double reach) const {
  if (!box.Representable) return false;
  const int firstColumn = FirstCentre(box.Left - reach, Width);
  const int lastColumn = LastCentre(box.Right + reach, Width);
  if (firstColumn > lastColumn) return true;
  const int lastRow = LastCentre(box.Top + reach, Height);
  for (int y = FirstCentre(box.Bottom - reach, Height); y <= lastRow; ++y)
    if (!RowCovered(y, firstColumn, lastColumn)) return false;
  return true;
}

bool TCoverageMask::Cover(const TShape& shape, double reach) {
  // Tested before it records: the shape's own pixels do not hide it.
  const bool shows = !Hidden(shape, reach);
  Record(shape);
  return shows;
}

void TCoverageMask::Record(const TShape& shape) {
  if (shape.Flat || !shape.Representable) return;
  const auto [firstRow, lastRow] = shape.Rows(Height, -EdgeMargin);
  const TRowSpans inner(shape, -EdgeMargin, Width);
  for (int y = firstRow; y <= lastRow; ++y) {
    int first = 0, last = 0;
    if (inner.Row(y, first, last)) CoverRow(y, first, last);
  }
}

void TCoverageMask::CoverRow(int y, int firstColumn, int lastColumn) {
  // Columns are never negative: unsigned, they divide by shifts.
  const unsigned first = firstColumn;
  const unsigned last = lastColumn;
  std::uint64_t* row = &Bits[static_cast<std::size_t>(y) * WordsPerRow];
  const unsigned firstWord = first / 64;
  const unsigned lastWord = last / 64;
  if (firstWord == lastWord) {
    row[firstWord] |= BitRange(first % 64, last % 64);
    return;
  }
  for (unsigned word = firstWord; word <= lastWord; ++word)
    row[word] |= BitRange(word == firstWord ? first % 64 : 0, word == lastWord ? last % 64 : 63);
}
