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

// The bits first..last of a word, 0 <= first <= last <= 63.
std::uint64_t BitRange(int first, int last) {
  const std::uint64_t upTo = last == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << last) - 1;
  return upTo & (~std::uint64_t{0} << first);
}

}  // namespace

TCoverageMask::TShape::TShape(const TPolygon& polygon) {
  double area = 0.0;
  for (int i = 0; i < polygon.Count; ++i) {
    const auto& a = polygon.Corners[i];
    const auto& b = polygon.Corners[(i + 1) % polygon.Count];
    area += double{a.X} * b.Y - double{b.X} * a.Y;
  }
  Flat = polygon.Count < 3 || !(std::fabs(area) > 0.0);
  const double turn = area > 0.0 ? 1.0 : -1.0;
  Low = High = polygon.Count > 0 ? polygon.Corners[0].Y : 0.0;
  for (int i = 0; i < polygon.Count; ++i) {
    const auto& a = polygon.Corners[i];
    const auto& b = polygon.Corners[(i + 1) % polygon.Count];
    // The side as along x + up y + constant >= 0, inside positive.
    const double along = -turn * (double{b.Y} - a.Y);
    const double up = turn * (double{b.X} - a.X);
    if (along != 0.0) {
      // Solved for x once here rather than in every row.
      Sides[Count++] = {along > 0.0, -up / along, (along * a.X + up * a.Y) / along,
                        (std::fabs(along) + std::fabs(up)) / std::fabs(along)};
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
  const double bottom = std::max(low, -1.0);
  const double top = std::min(high, height + 1.0);
  // Centres y + 0.5 from bottom to top.
  return {std::max(-Floor(-(bottom - 0.5)), 0), std::min(Floor(top - 0.5), height - 1)};
}

TCoverageMask::TShape::TRowSpans TCoverageMask::TShape::Row(int y, int width, double outwards,
                                                            double inwards) const {
  const double centreY = y + 0.5;
  double outerLeft = 0.0, outerRight = width, innerLeft = 0.0, innerRight = width;
  for (int i = 0; i < Count; ++i) {
    const TSide& side = Sides[i];
    const double x = side.Slope * centreY + side.Offset;
    if (side.Left) {
      outerLeft = std::max(outerLeft, x - outwards * side.Spread);
      innerLeft = std::max(innerLeft, x + inwards * side.Spread);
    } else {
      outerRight = std::min(outerRight, x + outwards * side.Spread);
      innerRight = std::min(innerRight, x - inwards * side.Spread);
    }
  }
  // Centres x + 0.5 from left to right.
  const auto first = [](double left) { return std::max(-Floor(-(left - 0.5)), 0); };
  const auto last = [width](double right) { return std::min(Floor(right - 0.5), width - 1); };
  TRowSpans spans{1, 0, 1, 0};
  if (outerLeft <= outerRight) spans = {first(outerLeft), last(outerRight), 1, 0};
  if (innerLeft <= innerRight) {
    spans.InnerFirst = first(innerLeft);
    spans.InnerLast = last(innerRight);
  }
  return spans;
}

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

bool TCoverageMask::RowCovered(int y, int first, int last) const {
  const std::uint64_t* row = &Bits[static_cast<std::size_t>(y) * WordsPerRow];
  const int firstWord = first / 64;
  const int lastWord = last / 64;
  for (int word = firstWord; word <= lastWord; ++word) {
    const std::uint64_t wanted =
        BitRange(word == firstWord ? first % 64 : 0, word == lastWord ? last % 64 : 63);
    if ((row[word] & wanted) != wanted) return false;
  }
  return true;
}

bool TCoverageMask::Hidden(const TShape& shape, double reach) const {
  if (shape.Flat) return true;
  const auto [firstRow, lastRow] = shape.Rows(Height, reach);
  for (int y = firstRow; y <= lastRow; ++y) {
    const auto spans = shape.Row(y, Width, reach, 0.0);
    if (spans.OuterFirst <= spans.OuterLast && !RowCovered(y, spans.OuterFirst, spans.OuterLast))
      return false;
  }
  return true;
}

bool TCoverageMask::BoxHidden(float left, float right, float bottom, float top,
                              double reach) const {
  // Clamped in floating point first: a corner far outside the window must not
  // overflow the conversion.
  const auto first = [&](double low) {
    return std::max(-Floor(-(std::max(low - reach, -1.0) - 0.5)), 0);
  };
  const auto last = [&](double high, int limit) {
    return std::min(Floor(std::min(high + reach, limit + 1.0) - 0.5), limit - 1);
  };
  const int firstColumn = first(left);
  const int lastColumn = last(right, Width);
  if (firstColumn > lastColumn) return true;
  const int lastRow = last(top, Height);
  for (int y = first(bottom); y <= lastRow; ++y)
    if (!RowCovered(y, firstColumn, lastColumn)) return false;
  return true;
}

bool TCoverageMask::Cover(const TShape& shape, double reach) {
  if (shape.Flat) return false;
  const auto [firstRow, lastRow] = shape.Rows(Height, reach);
  const auto [firstInner, lastInner] = shape.Rows(Height, -EdgeMargin);
  bool shows = false;
  for (int y = firstRow; y <= lastRow; ++y) {
    const auto spans = shape.Row(y, Width, reach, EdgeMargin);
    shows = shows || (spans.OuterFirst <= spans.OuterLast &&
                      !RowCovered(y, spans.OuterFirst, spans.OuterLast));
    if (y >= firstInner && y <= lastInner && spans.InnerFirst <= spans.InnerLast)
      CoverRow(y, spans.InnerFirst, spans.InnerLast);
  }
  return shows;
}

void TCoverageMask::CoverRow(int y, int first, int last) {
  std::uint64_t* row = &Bits[static_cast<std::size_t>(y) * WordsPerRow];
  const int firstWord = first / 64;
  const int lastWord = last / 64;
  for (int word = firstWord; word <= lastWord; ++word)
    row[word] |= BitRange(word == firstWord ? first % 64 : 0, word == lastWord ? last % 64 : 63);
}
