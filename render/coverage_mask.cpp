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

// The edges of a convex polygon as functions A x + B y + C, positive inside,
// each shifted by a margin in pixels (positive inwards).
class TCoverageMask::TEdges {
 public:
  TEdges(const TPolygon& polygon, double margin) {
    double area = 0.0;
    for (int i = 0; i < polygon.Count; ++i) {
      const auto& a = polygon.Corners[i];
      const auto& b = polygon.Corners[(i + 1) % polygon.Count];
      area += double{a.X} * b.Y - double{b.X} * a.Y;
    }
    Flat = !(std::fabs(area) > 0.0);
    const double turn = area > 0.0 ? 1.0 : -1.0;
    Low = High = polygon.Corners[0].Y;
    for (int i = 0; i < polygon.Count; ++i) {
      const auto& a = polygon.Corners[i];
      const auto& b = polygon.Corners[(i + 1) % polygon.Count];
      const double along = -turn * (double{b.Y} - a.Y);
      const double up = turn * (double{b.X} - a.X);
      const double shift = margin * (std::fabs(along) + std::fabs(up));
      // Solved for x once here rather than in every row.
      if (along != 0.0) {
        Lines[Count++] = {along > 0.0, -up / along, (along * a.X + up * a.Y + shift) / along};
      } else if (up != 0.0) {
        // Level edges bound the rows instead.
        const double y = a.Y + shift / up;
        if (up > 0.0) LevelLow = std::max(LevelLow, y);
        else LevelHigh = std::min(LevelHigh, y);
      }
      Low = std::min(Low, double{a.Y});
      High = std::max(High, double{a.Y});
    }
  }

  bool Flat = false;

  // The rows whose centres can lie inside, within 0..height - 1.
  std::pair<int, int> Rows(int height, double reach) const {
    const double low = std::max(Low - reach, LevelLow);
    const double high = std::min(High + reach, LevelHigh);
    if (!(low <= high)) return {1, 0};
    const double top = std::min(high, height + 1.0);
    const double bottom = std::max(low, -1.0);
    return {std::max(-Floor(-(bottom - 0.5)), 0), std::min(Floor(top - 0.5), height - 1)};
  }

  // The pixel centres of row y inside every edge, within columns 0..width - 1;
  // first > last when there are none.
  std::pair<int, int> Row(int y, int width) const {
    const double centreY = y + 0.5;
    double left = 0.0;
    double right = width;
    for (int i = 0; i < Count; ++i) {
      const double x = Lines[i].Slope * centreY + Lines[i].Offset;
      if (Lines[i].LeftSide) left = std::max(left, x);
      else right = std::min(right, x);
    }
    if (!(left <= right)) return {1, 0};
    // Centres x + 0.5 from left to right.
    return {std::max(-Floor(-(left - 0.5)), 0), std::min(Floor(right - 0.5), width - 1)};
  }

 private:
  // Inside means x >= Slope y + Offset on a left side, <= on a right one.
  struct TLine {
    bool LeftSide;
    double Slope, Offset;
  };
  std::array<TLine, MostCorners> Lines{};
  int Count = 0;
  double Low = 0.0;
  double High = 0.0;
  double LevelLow = -1e30;
  double LevelHigh = 1e30;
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

bool TCoverageMask::Hidden(const TPolygon& polygon, double reach) const {
  if (polygon.Count < 3) return true;
  const TEdges edges(polygon, -reach);
  const auto [firstRow, lastRow] = edges.Rows(Height, reach);
  for (int y = firstRow; y <= lastRow; ++y) {
    const auto [first, last] = edges.Row(y, Width);
    if (first > last) continue;
    const std::uint64_t* row = &Bits[static_cast<std::size_t>(y) * WordsPerRow];
    const int firstWord = first / 64;
    const int lastWord = last / 64;
    for (int word = firstWord; word <= lastWord; ++word) {
      const std::uint64_t wanted =
          BitRange(word == firstWord ? first % 64 : 0, word == lastWord ? last % 64 : 63);
      if ((row[word] & wanted) != wanted) return false;
    }
  }
  return true;
}

void TCoverageMask::Cover(const TPolygon& polygon) {
  if (polygon.Count < 3) return;
  const TEdges edges(polygon, EdgeMargin);
  if (edges.Flat) return;
  const auto [firstRow, lastRow] = edges.Rows(Height, 0.0);
  for (int y = firstRow; y <= lastRow; ++y) {
    const auto [first, last] = edges.Row(y, Width);
    if (first > last) continue;
    std::uint64_t* row = &Bits[static_cast<std::size_t>(y) * WordsPerRow];
    const int firstWord = first / 64;
    const int lastWord = last / 64;
    for (int word = firstWord; word <= lastWord; ++word)
      row[word] |= BitRange(word == firstWord ? first % 64 : 0, word == lastWord ? last % 64 : 63);
  }
}
